// The option commands: toggles with their check marks, the value prompts, White On Black and
// the reset on next start.

#include "AppTestSupport.h"
#include "app/TCOptionCommands.h"
#include "commands/CommandTarget.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/TCOptions.h"
#include "res/CommandTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <variant>

namespace {

using BoolMember = bool TCOptions::*;
using IntMember = int TCOptions::*;

// Some options are bool and others int, and an int counts as on for any value but 0. In `**b`, the
// inner star gets the member pointer out of the variant and `.*` applies it to g_Options.
bool IsOn(std::variant<BoolMember, IntMember> member)
{
    if (auto *b = std::get_if<BoolMember>(&member))
        return g_Options.**b;
    return g_Options.*std::get<IntMember>(member) != 0;
}

// What the last prompt showed, and the answer to give it.
struct PromptSeen
{
    QString title, line1, line2, text;
};

// Prepares the answer to the next prompt, so it has to be called before the command is invoked:
// the command does not return until its prompt closes. With `ok` false the prompt is cancelled
// although the text was typed. `seen` must live until the command has returned.
void Answer(const QString &answer, PromptSeen *seen = nullptr, bool ok = true)
{
    testsupport::answerNextModal(
        [answer, seen](QDialog *dialog) {
            const auto field = [dialog](const char *name) {
                return dialog->findChild<QLineEdit *>(QLatin1String(name));
            };
            // The fields are read before the answer is typed, so `text` holds the value the prompt
            // offered.
            if (seen)
                *seen = {dialog->windowTitle(), field("line1")->text(), field("line2")->text(),
                         field("text")->text()};
            field("text")->setText(answer);
        },
        ok);
}

// The options these tests change.
void CopyOptions(const TCOptions &from, TCOptions &to)
{
    // Only the members listed here are saved and restored. An option that a new test changes has
    // to be added, or its value leaks into the tests that run later.
    for (BoolMember m : {&TCOptions::m_bAutoSongAdvance, &TCOptions::m_bAutoPlayPlayList,
                         &TCOptions::m_bAutoRecycle, &TCOptions::m_bWhiteOnBlack,
                         &TCOptions::m_bDynamicPlayColours, &TCOptions::m_bImmediatePlay,
                         &TCOptions::m_bPlaylistManagerImmediatePlay,
                         &TCOptions::m_bConfirmFileRemove, &TCOptions::m_bLoadLastFileOnProgramRun,
                         &TCOptions::m_bLoadLastWindowState, &TCOptions::m_bFoldersSaveFormat})
        to.*m = from.*m;
    for (IntMember m : {&TCOptions::m_nDisableEditing, &TCOptions::m_nResetOnNextStart,
                        &TCOptions::m_nPlayListFontSize, &TCOptions::m_nLyricsFontSize,
                        &TCOptions::m_nNumberLyricLines})
        to.*m = from.*m;
    // White On Black changes these two colours together with its flag, so restoring the flag alone
    // would leave them out of step.
    to.m_crBackground = from.m_crBackground;
    to.m_crText = from.m_crText;
    to.m_strValidMediaFileExtensions = from.m_strValidMediaFileExtensions;
    to.m_strPlayListFontTypeName = from.m_strPlayListFontTypeName;
    to.m_strLyricsFontTypeName = from.m_strLyricsFontTypeName;
}

// The commands run from a bare command map, without the program or its main window. The view and
// the information pane exist only in tests that call MakeViewAndPane(), so the others also show
// that the commands work without them.
class OptionCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::IsolateUserFolders();
        // The copy is taken before the lines below change the options, so TearDown can put back
        // what was there before the test.
        saved = std::make_unique<TCOptions>();
        CopyOptions(g_Options, *saved);
        g_Options.ClearShow();
        // The tests count on this start: white text on black, with the play marks coloured.
        g_Options.SetWhiteOnBlack(true);
        g_Options.m_bDynamicPlayColours = true;
        g_Options.m_strPlayListFontTypeName = "Times New Roman";
        g_Options.m_strLyricsFontTypeName = "Times New Roman";
        InstallOptionCommands(map);
    }
    void TearDown() override
    {
        // The host is the parent of the view and the pane and deletes both. It goes before
        // ClearShow(), so no widget is left displaying a playlist that is being removed.
        host.reset();
        g_Options.ClearShow();
        CopyOptions(*saved, g_Options);
    }

    // A playlist of three songs in the view, song 1 current, and the information pane.
    void MakeViewAndPane()
    {
        TCPlayGroups group;
        group.m_strName = "Rock";
        TCPlayList set;
        set.m_strName = "Set 1";
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3"}) {
            TCPlayListItem song;
            song.m_strFileName = name;
            set.m_Songs << song;
        }
        group.m_PlayLists << set;
        g_Options.m_Groups << group;
        // The group must be in place first, as the current song belongs to a playlist. Index 1
        // makes row 1 the current song and row 2 the next, which the colour tests rely on.
        g_Options.SetCurrentSongIndex(1);
        host = std::make_unique<QWidget>();
        view = new TCGigdeckView(host.get());
        pane = TCGeneralReportsTab::Create(host.get());
        ASSERT_NE(pane, nullptr);
        view->ShowPlaylist(0, 0);
    }

    bool Checked(int id) const
    {
        // The mark is asked for through the update handler, as a menu would do it. If Update
        // reports failure the test fails, so a missing handler cannot pass for an unchecked item.
        CommandUI ui(id);
        EXPECT_TRUE(map.Update(ui)) << id;
        return ui.m_bChecked;
    }

    Colour RowText(int row) const
    {
        // RowColourOf fills `colour` and reports whether it could, so a row without a colour fails
        // here and not in the caller's comparison.
        PlaylistTableModel::RowColour colour;
        EXPECT_TRUE(view->TableModel()->RowColourOf(row, colour));
        return colour.text;
    }
    Colour RowBack(int row) const
    {
        PlaylistTableModel::RowColour colour;
        EXPECT_TRUE(view->TableModel()->RowColourOf(row, colour));
        return colour.background;
    }

    CommandMap map;
    std::unique_ptr<TCOptions> saved;
    std::unique_ptr<QWidget> host;
    TCGigdeckView *view = nullptr;
    TCGeneralReportsTab *pane = nullptr;
};

// Pairs a command with the option it inverts. The variant lets bool and int options share one
// table.
struct Toggle
{
    int id;
    std::variant<BoolMember, IntMember> member;
};

// Both the bare command tests and the main window test run through this table. A new entry also
// needs its option in CopyOptions(), and in the main window it needs exactly one toolbar button.
const Toggle kToggles[] = {
    {Cmd::AutoSongAdvance, &TCOptions::m_bAutoSongAdvance},
    {Cmd::AutoPlay, &TCOptions::m_bAutoPlayPlayList},
    {Cmd::AutoRecycle, &TCOptions::m_bAutoRecycle},
    {Cmd::WhiteOnBlack, &TCOptions::m_bWhiteOnBlack},
    {Cmd::DynamicColours, &TCOptions::m_bDynamicPlayColours},
    {Cmd::ImmediatePlay, &TCOptions::m_bImmediatePlay},
    {Cmd::ManagerImmediatePlay, &TCOptions::m_bPlaylistManagerImmediatePlay},
    {Cmd::ConfirmFileRemove, &TCOptions::m_bConfirmFileRemove},
    {Cmd::DisableEditing, &TCOptions::m_nDisableEditing},
    {Cmd::LoadLastFile, &TCOptions::m_bLoadLastFileOnProgramRun},
    {Cmd::LoadLastWindowState, &TCOptions::m_bLoadLastWindowState},
    {Cmd::FoldersSaveFormat, &TCOptions::m_bFoldersSaveFormat},
    {Cmd::ResetGigdeck, &TCOptions::m_nResetOnNextStart},
};

} // namespace

TEST_F(OptionCommandsTest, EveryToggleInvertsItsOptionAndShowsItInTheCheckMark)
{
    for (const Toggle &t : kToggles) {
        SCOPED_TRACE(t.id);
        const bool before = IsOn(t.member);
        // The mark is compared with the option before the first toggle as well, so a mark that is
        // merely inverted cannot pass.
        EXPECT_EQ(Checked(t.id), before);
        ASSERT_TRUE(map.Invoke(t.id));
        EXPECT_EQ(IsOn(t.member), !before);
        EXPECT_EQ(Checked(t.id), !before);
        // The second toggle returns the option to its start, which also keeps the reset flag from
        // staying set while later entries run.
        ASSERT_TRUE(map.Invoke(t.id));
        EXPECT_EQ(IsOn(t.member), before);
        EXPECT_EQ(Checked(t.id), before);
    }
}

TEST_F(OptionCommandsTest, FlagsReadFromTheFileAsOtherNumbersCountAsOnAndToggleOff)
{
    // The int is treated as a flag, not counted or inverted bit by bit: 5 is on and toggles to 0,
    // and the next toggle gives 1, not 5 again.
    g_Options.m_nDisableEditing = 5;
    EXPECT_TRUE(Checked(Cmd::DisableEditing));
    map.Invoke(Cmd::DisableEditing);
    EXPECT_EQ(g_Options.m_nDisableEditing, 0);
    map.Invoke(Cmd::DisableEditing);
    EXPECT_EQ(g_Options.m_nDisableEditing, 1);
}

TEST_F(OptionCommandsTest, NotTheCommandsOfTheFrameOrOfPlayback)
{
    // These commands belong to other handlers. A second handler in this map would compete with
    // them.
    for (int id : {Cmd::LiveViewMode, Cmd::SongLatency, Cmd::FFFRTimeStep, Cmd::VolumeStep})
        EXPECT_FALSE(map.HasHandler(id)) << id;
}

TEST_F(OptionCommandsTest, WhiteOnBlackTwiceRestoresTheViewAndTheInformationPane)
{
    MakeViewAndPane();
    const Colour black = Rgb(0, 0, 0), white = Rgb(255, 255, 255);
    // Checks the start first, so that the changes below are known to come from the command.
    ASSERT_EQ(RowBack(0), black);
    ASSERT_EQ(pane->m_crBackColour, black);
    ASSERT_EQ(pane->m_crTextColour, white);

    map.Invoke(Cmd::WhiteOnBlack);
    EXPECT_FALSE(g_Options.m_bWhiteOnBlack);
    EXPECT_EQ(g_Options.m_crBackground, white);
    EXPECT_EQ(g_Options.m_crText, black);
    EXPECT_EQ(RowBack(0), white);
    // Row 2 is the next song. Its text comes from the play mark, not from the general text colour,
    // so only its background follows the switch.
    EXPECT_EQ(RowText(2), g_Options.m_crNextSong) << "the play marks keep their colours";
    EXPECT_EQ(pane->m_crBackColour, white);
    EXPECT_EQ(pane->m_crTextColour, black);
    // Row colours come from the model, while the area without rows is painted with the view's Base
    // colour, so the two are checked separately.
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor(Qt::white));

    map.Invoke(Cmd::WhiteOnBlack);
    EXPECT_EQ(RowBack(0), black);
    EXPECT_EQ(RowBack(2), black);
    EXPECT_EQ(pane->m_crBackColour, black);
    EXPECT_EQ(pane->m_crTextColour, white);
    EXPECT_EQ(pane->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor(Qt::black));
}

TEST_F(OptionCommandsTest, WhiteOnBlackWithoutViewOrPaneChangesOnlyTheOptions)
{
    // No view or pane has been made here, so the command has nothing to repaint and must still
    // swap the two colours.
    map.Invoke(Cmd::WhiteOnBlack);
    EXPECT_EQ(g_Options.m_crBackground, Rgb(255, 255, 255));
    EXPECT_EQ(g_Options.m_crText, Rgb(0, 0, 0));
}

TEST_F(OptionCommandsTest, DynamicColoursRecoloursTheRows)
{
    MakeViewAndPane();
    ASSERT_EQ(RowText(1), g_Options.m_crCurrentSong);
    map.Invoke(Cmd::DynamicColours);
    // With the marks off, the current and the next song take the plain text colour. Switching them
    // on again brings the marks back, so the current position was not lost meanwhile.
    EXPECT_EQ(RowText(1), g_Options.m_crText);
    EXPECT_EQ(RowText(2), g_Options.m_crText);
    map.Invoke(Cmd::DynamicColours);
    EXPECT_EQ(RowText(1), g_Options.m_crCurrentSong);
    EXPECT_EQ(RowText(2), g_Options.m_crNextSong);
}

struct SizeCase
{
    // The text typed into the prompt. `expected` is the option afterwards, starting from 14.
    const char *answer;
    int expected;
};

class PlayListFontSizeTest : public OptionCommandsTest,
                             public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(PlayListFontSizeTest, ReadsTheLeadingNumberAndAlwaysAppliesTheFont)
{
    MakeViewAndPane();
    g_Options.m_nPlayListFontSize = 14;
    // The view shows 30 while the option says 14. An answer without a number keeps 14, yet the
    // view must then change from 30 to 14, which proves that the font is applied in that case too.
    view->SetListFont("Times New Roman", 30); // shown differently from the option
    PromptSeen seen;
    // The prompt has to offer the option's 14, not the 30 on display.
    Answer(GetParam().answer, &seen);
    map.Invoke(Cmd::PlayListFontSize);
    EXPECT_EQ(seen.title, "Enter property");
    EXPECT_EQ(seen.line1, "Enter the font size of the Playlist display e.g. 18");
    EXPECT_EQ(seen.line2, "");
    EXPECT_EQ(seen.text, "14");
    EXPECT_EQ(g_Options.m_nPlayListFontSize, GetParam().expected);
    // 0 and -3 are stored in the option but are not usable point sizes, so the font is compared
    // only for positive values.
    if (GetParam().expected > 0) {
        EXPECT_EQ(view->ListFont().pointSize(), GetParam().expected);
    }
}

// "20 words" gives 20 and "  22" gives 22, as reading skips leading blanks and stops after the
// digits. Text without a leading number, or no text, keeps 14. "0" is a number and is stored,
// unlike "letters only".
INSTANTIATE_TEST_SUITE_P(Answers, PlayListFontSizeTest,
                         ::testing::Values(SizeCase{"20 words", 20}, SizeCase{"  22", 22},
                                           SizeCase{"letters only", 14}, SizeCase{"", 14},
                                           SizeCase{"-3", -3}, SizeCase{"0", 0}));

TEST_F(OptionCommandsTest, CancelledFontSizeLeavesSizeAndFont)
{
    MakeViewAndPane();
    // As above, the view differs from the option, so applying the font by mistake after a cancel
    // would show.
    view->SetListFont("Times New Roman", 30);
    Answer("20", nullptr, false);
    map.Invoke(Cmd::PlayListFontSize);
    EXPECT_EQ(g_Options.m_nPlayListFontSize, saved->m_nPlayListFontSize);
    EXPECT_EQ(view->ListFont().pointSize(), 30);
}

TEST_F(OptionCommandsTest, LyricsFontSizeRestylesTheInformationPane)
{
    MakeViewAndPane();
    PromptSeen seen;
    // Reading stops at the first character that is not a digit, so "24pt" gives 24.
    Answer("24pt", &seen);
    map.Invoke(Cmd::LyricsFontSize);
    EXPECT_EQ(seen.line1, "Enter the font size of the Lyrics display e.g. 18");
    EXPECT_EQ(seen.text, QString::number(saved->m_nLyricsFontSize));
    EXPECT_EQ(g_Options.m_nLyricsFontSize, 24);
    EXPECT_EQ(pane->font().pointSize(), 24);
    // Restyling sets the colours along with the font, so the pane must still match the options
    // afterwards.
    EXPECT_EQ(pane->m_crBackColour, g_Options.m_crBackground);
}

TEST_F(OptionCommandsTest, NumberOfLyricLinesChangesOnlyTheOption)
{
    PromptSeen seen;
    Answer("3 lines", &seen);
    map.Invoke(Cmd::NumberLyricLines);
    EXPECT_EQ(seen.line1, "Enter the number of Lyric lines to display e.g. 3");
    EXPECT_EQ(g_Options.m_nNumberLyricLines, 3);
    // An answer without a number keeps the 3 set by the answer before, where a plain conversion
    // would have given 0.
    Answer("none");
    map.Invoke(Cmd::NumberLyricLines);
    EXPECT_EQ(g_Options.m_nNumberLyricLines, 3);
}

TEST_F(OptionCommandsTest, MediaFileTypesKeepsTheListForBlanksAndCancel)
{
    g_Options.m_strValidMediaFileExtensions = "mid mp3 wav wma";
    PromptSeen seen;
    // An answer of blanks counts as no answer. An empty list would leave no file type to accept.
    Answer("   ", &seen);
    map.Invoke(Cmd::MediaFileTypes);
    EXPECT_EQ(seen.title, "Enter property");
    EXPECT_EQ(seen.line1, "Set the list of valid media file types (.xxx) ");
    EXPECT_EQ(seen.line2, "This list is to prevent Gigdeck from processing files the media "
                          "player does not recognise");
    EXPECT_EQ(seen.text, "mid mp3 wav wma");
    EXPECT_EQ(g_Options.m_strValidMediaFileExtensions, "mid mp3 wav wma");

    // The text is typed before the prompt is cancelled, so this shows that a cancelled answer is
    // dropped and not merely that none was given.
    Answer("ogg flac", nullptr, false);
    map.Invoke(Cmd::MediaFileTypes);
    EXPECT_EQ(g_Options.m_strValidMediaFileExtensions, "mid mp3 wav wma");

    // Blanks at both ends are removed. The quotes stay, since they hold an extension that contains
    // a space together.
    Answer("  mp3 \"my ext\" ogg ");
    map.Invoke(Cmd::MediaFileTypes);
    EXPECT_EQ(g_Options.m_strValidMediaFileExtensions, "mp3 \"my ext\" ogg");
}

TEST_F(OptionCommandsTest, ResetDeletesTheOptionsFileAtCloseAndTwiceCancelsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Gigdeck.ini");
    // The file must exist before the reset is chosen, so that its deletion can be seen.
    ASSERT_TRUE(SaveOptions(g_Options, path));
    ASSERT_TRUE(QFile::exists(path));

    map.Invoke(Cmd::ResetGigdeck);
    EXPECT_TRUE(Checked(Cmd::ResetGigdeck));
    // While the reset flag is set, saving deletes the file and returns false. False therefore does
    // not always mean a failed write.
    EXPECT_FALSE(SaveOptions(g_Options, path));
    EXPECT_FALSE(QFile::exists(path));

    map.Invoke(Cmd::ResetGigdeck); // cancels the reset chosen above
    // With the flag off again the save writes the file, so choosing the reset and saving once did
    // not make it permanent.
    ASSERT_TRUE(SaveOptions(g_Options, path));
    map.Invoke(Cmd::ResetGigdeck);
    map.Invoke(Cmd::ResetGigdeck);
    EXPECT_FALSE(Checked(Cmd::ResetGigdeck));
    EXPECT_EQ(g_Options.m_nResetOnNextStart, 0);
    // Removing the file first makes sure that the one found at the end was written by the last
    // save.
    QFile::remove(path);
    EXPECT_TRUE(SaveOptions(g_Options, path));
    EXPECT_TRUE(QFile::exists(path));
}

namespace {

// The running program: the toggles as the performer reaches them, on the main window's menus
// and toolbars.
class OptionsInTheMainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        // Saved before the program starts, because starting it and clicking its toggles both work
        // on the same global options.
        saved = std::make_unique<TCOptions>();
        CopyOptions(g_Options, *saved);
        TCMainFrame::playerPaneFactory = [](QWidget *parent) { return new QLabel(parent); };
        app = apptest::StartProgram();
        frame = app->MainFrame();
        // In a narrow window a toolbar moves buttons into its extension menu, where they are
        // hidden. The test below needs each button visible so it can click it.
        frame->resize(1400, 1000);
        // Mouse events need a window that is really on screen, so the fixture waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override
    {
        // The program ends before the options are restored, so nothing on screen is still
        // following them.
        app.reset();
        TCMainFrame::playerPaneFactory = nullptr;
        CopyOptions(*saved, g_Options);
        apptest::FreshStart();
    }

    QList<QMenu *> MenusWith(QAction *action) const
    {
        QList<QMenu *> menus;
        // findChildren also goes into submenus, so an action is found at whatever depth it sits.
        for (QMenu *menu : frame->menuBar()->findChildren<QMenu *>()) {
            if (menu->actions().contains(action))
                menus << menu;
        }
        return menus;
    }
    QList<QToolButton *> ButtonsFor(QAction *action) const
    {
        QList<QToolButton *> buttons;
        for (QToolBar *bar : frame->findChildren<QToolBar *>()) {
            // widgetForAction gives null on a bar without the action, and the cast passes null
            // through, so such bars add nothing.
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                buttons << button;
        }
        return buttons;
    }

    // The mark a menu item shows when its menu opens.
    static bool MenuMark(QMenu *menu, QAction *action)
    {
        // popup() returns at once, unlike exec(). The mark is brought up to date as the menu
        // opens, so it is read after that and before the menu is hidden.
        menu->popup(QPoint(10, 10));
        QCoreApplication::processEvents();
        const bool checked = action->isChecked();
        menu->hide();
        return checked;
    }
    static void ClickMenuItem(QMenu *menu, QAction *action)
    {
        menu->popup(QPoint(10, 10));
        // An item's place is known only once the menu is laid out and shown, so the click waits
        // for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible());
    }

    static void Set(std::variant<BoolMember, IntMember> member, bool on)
    {
        // Changes an option without its command. White On Black needs its setter here so that the
        // two colours follow the flag.
        if (auto *b = std::get_if<BoolMember>(&member)) {
            if (*b == &TCOptions::m_bWhiteOnBlack)
                g_Options.SetWhiteOnBlack(on);
            else
                g_Options.**b = on;
        } else {
            g_Options.*std::get<IntMember>(member) = on ? 1 : 0;
        }
    }

    std::unique_ptr<TCOptions> saved;
    std::unique_ptr<TCGigdeckApp> app;
    TCMainFrame *frame = nullptr;
};

} // namespace

TEST_F(OptionsInTheMainWindowTest, EveryToggleShowsItsOptionOnItsMenuItemAndToolbarButton)
{
    struct Places
    {
        // The toggle and the places where the main window shows it, looked up once before any
        // option is changed.
        Toggle toggle;
        QAction *action;
        QToolButton *button;
        QMenu *menu; // null: toolbar only
    };
    QList<Places> toggles;
    for (const Toggle &t : kToggles) {
        SCOPED_TRACE(t.id);
        QAction *action = app->Router()->Action(t.id);
        ASSERT_NE(action, nullptr);
        const QList<QToolButton *> buttons = ButtonsFor(action);
        const QList<QMenu *> menus = MenusWith(action);
        // Exactly one button is required because the test clicks the first and takes it to stand
        // for the command.
        ASSERT_EQ(buttons.size(), 1);
        ASSERT_TRUE(buttons.first()->isVisible());
        // Save in a hierarchical format has no menu item.
        ASSERT_EQ(menus.size(), t.id == Cmd::FoldersSaveFormat ? 0 : 1);
        // value(0) gives null for an empty list, where first() would be an error. The null marks
        // the command that is on the toolbar only.
        toggles.append({t, action, buttons.first(), menus.value(0)});
    }
    // Toolbar buttons follow on the router's idle update, menu items as their menu opens.
    const auto expectMarks = [](const Places &p, bool on) {
        // The button changes on a later idle update, so its mark is waited for, up to 3 seconds.
        // The menu needs no wait because MenuMark() opens it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.button->isChecked() == on; }, 3000));
        if (p.menu) {
            EXPECT_EQ(MenuMark(p.menu, p.action), on);
        }
    };

    for (const Places &p : toggles) {
        SCOPED_TRACE(p.toggle.id);
        const bool before = IsOn(p.toggle.member);
        expectMarks(p, before);
        QTest::mouseClick(p.button, Qt::LeftButton);
        EXPECT_EQ(IsOn(p.toggle.member), !before);
        expectMarks(p, !before);
        // The way back goes through the menu where there is one, so both routes to the command are
        // exercised. Otherwise the button is clicked a second time.
        if (p.menu)
            ClickMenuItem(p.menu, p.action);
        else
            QTest::mouseClick(p.button, Qt::LeftButton);
        EXPECT_EQ(IsOn(p.toggle.member), before);
        expectMarks(p, before);
    }

    // Options changed elsewhere (not through the command) show all the same.
    QList<bool> before;
    for (const Places &p : toggles) {
        before << IsOn(p.toggle.member);
        // The options are changed together before any mark is checked, and no command runs, so a
        // mark can be right only if it is read from the option itself.
        Set(p.toggle.member, !before.last());
    }
    for (qsizetype i = 0; i < toggles.size(); ++i) {
        SCOPED_TRACE(toggles[i].toggle.id);
        expectMarks(toggles[i], !before[i]);
        // Each option is put back after its own check. The later entries are still changed when
        // their turn comes.
        Set(toggles[i].toggle.member, before[i]);
    }
}
