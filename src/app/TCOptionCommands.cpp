#include "app/TCOptionCommands.h"

#include "commands/CommandTarget.h"
#include "dialogs/TCDialogEnterUserText.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/TCGigdeckView.h"

#include <QApplication>
#include <QWidget>

namespace {

// The enter-text dialog's title for a property prompt.
constexpr int kPropertyMode = 3;

// `then` runs after the inversion, for options whose change must show at once.
void OnBool(CommandMap &map, int id, bool TCOptions::*member, void (*then)() = nullptr)
{
    map.On(id, [member, then] {
        g_Options.*member = !(g_Options.*member);
        if (then)
            then();
    });
    map.OnUpdate(id, [member](CommandUI &ui) { ui.SetCheck(g_Options.*member); });
}

// Options stored as 0 or 1; anything else read from the file counts as on.
void OnFlag(CommandMap &map, int id, int TCOptions::*member)
{
    map.On(id, [member] { g_Options.*member = g_Options.*member ? 0 : 1; });
    map.OnUpdate(id, [member](CommandUI &ui) { ui.SetCheck(g_Options.*member != 0); });
}

QWidget *DialogParent()
{
    if (g_pView)
        return g_pView->window();
    return QApplication::activeWindow();
}

// True on OK, with `text` holding the answer.
bool Prompt(const QString &line1, const QString &line2, QString &text)
{
    return TCDialogEnterUserText::Ask(DialogParent(), kPropertyMode, line1, line2, text);
}

// Asks for a whole number; an answer that does not begin with one keeps the value. False on
// Cancel.
bool PromptNumber(int lineId, int &value)
{
    QString text = QString::number(value);
    if (!Prompt(LoadString(lineId), QString(), text))
        return false;
    bool ok = false;
    const int typed = ScanInt(text, &ok);
    if (ok)
        value = typed;
    return true;
}

void ApplyLyricsStyle()
{
    TCGeneralReportsTab::ApplyStyle(g_Options.m_strLyricsFontTypeName, g_Options.m_nLyricsFontSize,
                                    g_Options.m_crText, g_Options.m_crBackground);
}

void RefreshPlayMarks()
{
    if (g_pView)
        g_pView->RefreshPlayMarks();
}

// After m_bWhiteOnBlack changed: the colours that follow it, in the pane and the rows.
void ApplyWhiteOnBlack()
{
    g_Options.SetWhiteOnBlack(g_Options.m_bWhiteOnBlack);
    ApplyLyricsStyle();
    RefreshPlayMarks();
}

} // namespace

void ToggleWhiteOnBlack()
{
    g_Options.m_bWhiteOnBlack = !g_Options.m_bWhiteOnBlack;
    ApplyWhiteOnBlack();
}

void PromptMediaFileTypes()
{
    QString text = g_Options.m_strValidMediaFileExtensions;
    if (!Prompt(LoadString(Ids::MediaTypesPromptLine1), LoadString(Ids::MediaTypesPromptLine2),
                text))
        return;
    text = text.trimmed();
    if (!text.isEmpty())
        g_Options.m_strValidMediaFileExtensions = text;
}

void PromptPlayListFontSize()
{
    if (!PromptNumber(Ids::PlayListFontSizePrompt, g_Options.m_nPlayListFontSize))
        return;
    // A size typed in live view is meant to be seen: it replaces the fitted one.
    if (g_Options.m_bLiveViewMode)
        g_Options.m_bFitTypeToWindow = false;
    // Applied also when the answer kept the size, so the prompt always leaves the list in
    // the font the option names.
    if (g_pView)
        g_pView->SetListFont(g_Options.m_strPlayListFontTypeName, g_Options.m_nPlayListFontSize);
}

void PromptLyricsFontSize()
{
    if (PromptNumber(Ids::LyricsFontSizePrompt, g_Options.m_nLyricsFontSize))
        ApplyLyricsStyle();
}

void PromptNumberLyricLines()
{
    // The lyric display reads the member on its next update.
    PromptNumber(Ids::LyricLinesPrompt, g_Options.m_nNumberLyricLines);
}

void InstallOptionCommands(CommandMap &map)
{
    OnBool(map, Cmd::AutoSongAdvance, &TCOptions::m_bAutoSongAdvance);
    OnBool(map, Cmd::AutoPlay, &TCOptions::m_bAutoPlayPlayList);
    OnBool(map, Cmd::AutoRecycle, &TCOptions::m_bAutoRecycle);
    OnBool(map, Cmd::ImmediatePlay, &TCOptions::m_bImmediatePlay);
    OnBool(map, Cmd::ManagerImmediatePlay, &TCOptions::m_bPlaylistManagerImmediatePlay);
    OnBool(map, Cmd::ConfirmFileRemove, &TCOptions::m_bConfirmFileRemove);
    OnBool(map, Cmd::LoadLastFile, &TCOptions::m_bLoadLastFileOnProgramRun);
    OnBool(map, Cmd::LoadLastWindowState, &TCOptions::m_bLoadLastWindowState);
    OnBool(map, Cmd::FoldersSaveFormat, &TCOptions::m_bFoldersSaveFormat);
    OnFlag(map, Cmd::DisableEditing, &TCOptions::m_nDisableEditing);
    // The reset happens when the program closes: SaveOptions deletes the options file.
    OnFlag(map, Cmd::ResetGigdeck, &TCOptions::m_nResetOnNextStart);

    OnBool(map, Cmd::WhiteOnBlack, &TCOptions::m_bWhiteOnBlack, ApplyWhiteOnBlack);
    OnBool(map, Cmd::DynamicColours, &TCOptions::m_bDynamicPlayColours, RefreshPlayMarks);

    map.On(Cmd::MediaFileTypes, PromptMediaFileTypes);
    map.On(Cmd::PlayListFontSize, PromptPlayListFontSize);
    map.On(Cmd::LyricsFontSize, PromptLyricsFontSize);
    map.On(Cmd::NumberLyricLines, PromptNumberLyricLines);
}
