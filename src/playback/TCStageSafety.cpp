/*
 * Carries out the stop, fade and guard commands by combining a fade controller with a start guard,
 * both built on the same clock. The playback reaches it through the listener interface:
 * SongStarting ends a fade and stamps the guard, and AllowPlayCommand later measures against that
 * stamp. Times and switches are read from g_Options at each command, so a changed setting counts
 * from the next one.
 */
#include "playback/TCStageSafety.h"

#include "commands/CommandTarget.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "playback/PlaybackHost.h"
#include "playback/TCPlayback.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <climits>

namespace {

// The enter-text dialog's title for a property prompt.
constexpr int kPropertyMode = 3;

int FadeMs()
{
    // Multiplied in 64 bits because the prompt sets no upper limit: 3,000,000 seconds give
    // 3,000,000,000 ms, which an int cannot hold, and are cut to INT_MAX. A negative option
    // becomes 0.
    const qint64 ms = qint64(g_Options.m_nFadeTimeSeconds) * 1000;
    return int(qBound<qint64>(0, ms, qint64(INT_MAX)));
}

} // namespace

TCStageSafety::TCStageSafety(TCPlayback &playback, PlaybackHost &host, Notice notice,
                             TCFadeController::Clock clock)
    : m_playback(playback), m_host(host), m_notice(std::move(notice)),
      m_fade(playback, host, clock), m_guard(clock)
{
    m_playback.SetStartListener(this);
}

TCStageSafety::~TCStageSafety()
{
    // Runs before the members are destroyed, so the playback cannot call into a fade or guard that
    // is already gone.
    m_playback.SetStartListener(nullptr);
}

bool TCStageSafety::AllowPlayCommand()
{
    // Only a song that still plays is guarded: Stop and Play again is meant.
    if (!m_playback.m_bPlaying || !m_guard.Guards(g_Options.m_nStartGuardMs))
        return true;
    // The clock is read again for the text, so the number shown can be slightly higher than the
    // one the guard compared.
    if (m_notice)
        m_notice(LoadString(Ids::PlayIgnored).arg(m_guard.SinceStartOfCurrentSong()));
    return false;
}

void TCStageSafety::SongStarting()
{
    m_fade.Cancel();
    m_guard.Started();
}

void TCStageSafety::FadeOutAndStop()
{
    m_fade.FadeOutAndStop(FadeMs());
}

void TCStageSafety::Stop()
{
    if (g_Options.m_bFadeOnStop && !m_fade.IsFading())
        m_fade.FadeOutAndStop(FadeMs());
    else
        m_fade.StopNow();
}

bool TCStageSafety::PromptNumber(int line1Id, int line2Id, int &option)
{
    QString text = QString::number(option);
    if (!m_host.PromptText(kPropertyMode, LoadString(line1Id), LoadString(line2Id), text))
        return false;
    bool isNumber = false;
    const int value = ScanInt(text.trimmed(), &isNumber);
    if (!isNumber || value < 0)
        return false; // a time cannot be negative; the option keeps its value
    // Written only after every check, so a cancelled or unreadable entry leaves the option as it
    // was. Zero is accepted; for the start guard it means no guarding.
    option = value;
    return true;
}

void TCStageSafety::PromptFadeTime()
{
    PromptNumber(Ids::FadeTimePromptLine1, Ids::FadeTimePromptLine2, g_Options.m_nFadeTimeSeconds);
}

void TCStageSafety::PromptStartGuard()
{
    PromptNumber(Ids::StartGuardPromptLine1, Ids::StartGuardPromptLine2, g_Options.m_nStartGuardMs);
}

void TCStageSafety::InstallCommands(CommandMap &map)
{
    // The handlers capture this object, so the map must not run them after it is destroyed.
    map.On(Cmd::FadeOutAndStop, [this] { FadeOutAndStop(); });
    map.On(Cmd::Stop, [this] { Stop(); });
    map.On(Cmd::FadeOnStop, [] { g_Options.m_bFadeOnStop = !g_Options.m_bFadeOnStop; });
    map.OnUpdate(Cmd::FadeOnStop, [](CommandUI &ui) { ui.SetCheck(g_Options.m_bFadeOnStop); });
    map.On(Cmd::FadeTime, [this] { PromptFadeTime(); });
    map.On(Cmd::StartGuardTime, [this] { PromptStartGuard(); });
}
