/*
 * Ties each live view command to one bool in g_Options: running it flips the bool and applies the
 * change, and its update handler reads the same bool for the check mark. Full screen is applied
 * through the chrome, the other toggles through the stage.
 */
#include "app/TCLiveViewCommands.h"

#include "app/LiveViewChrome.h"
#include "commands/CommandTarget.h"
#include "model/TCOptions.h"
#include "res/CommandTable.h"
#include "views/TCLiveStage.h"

namespace {

void ApplyStage()
{
    // Without a stage the option still changes; there is just nothing to refresh.
    if (TCLiveStage *stage = TCLiveStage::Instance())
        stage->ApplyOptions();
}

void OnToggle(CommandMap &map, int id, bool TCOptions::*member, std::function<void()> after)
{
    map.On(id, [member, after] {
        g_Options.*member = !(g_Options.*member);
        after();
    });
    map.OnUpdate(id, [member](CommandUI &ui) { ui.SetCheck(g_Options.*member); });
}

} // namespace

void InstallLiveViewCommands(CommandMap &map, LiveViewChrome &chrome)
{
    OnToggle(map, Cmd::LiveViewFullScreen, &TCOptions::m_bLiveViewFullScreen,
             [&chrome] { chrome.Apply(); });
    const struct
    {
        int id;
        bool TCOptions::*member;
    } stageToggles[] = {
        {Cmd::FitTypeToWindow, &TCOptions::m_bFitTypeToWindow},
        {Cmd::LiveShowSongClock, &TCOptions::m_bLiveShowSongClock},
        {Cmd::LiveShowTimeOfDay, &TCOptions::m_bLiveShowTimeOfDay},
        {Cmd::LiveShowSetTimeLeft, &TCOptions::m_bLiveShowSetTimeLeft},
        {Cmd::LiveShowLyrics, &TCOptions::m_bLiveShowLyrics},
        {Cmd::LiveShowNext, &TCOptions::m_bLiveShowNext},
        {Cmd::ShowSongNumberColumn, &TCOptions::m_bShowSongNumberColumn},
        {Cmd::ShowStatusColumn, &TCOptions::m_bShowStatusColumn},
    };
    // The handlers copy the member pointer, not a reference to the table entry, so the local table
    // may go away.
    for (const auto &toggle : stageToggles)
        OnToggle(map, toggle.id, toggle.member, ApplyStage);
}
