/*
 * Holds the command table to literal expectations and to the menus, toolbars and accelerators that
 * refer to it by number. Commands() is walked as a list, while FindCommand, FindCommandByKey and
 * FindToolbar look up single entries and give null when nothing matches. Menus are trees, so two
 * helpers flatten them to lists of command ids before they are compared. The tests share no state
 * and can run in any order. Most expectations are order-sensitive lists, so moving a menu item, a
 * button or a key fails a test just as removing one does.
 */
#include "res/CommandTable.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <string>

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

// Walks the tree depth first and appends ids in display order, so a submenu's commands land where
// the submenu stands among its siblings. Entries of other kinds, such as separators, add nothing.
// The caller's list is extended, not cleared, which is what lets the recursion share one list.
void collectIds(const QList<MenuEntry> &entries, QList<int> &ids)
{
    for (const MenuEntry &e : entries) {
        if (e.kind == MenuEntry::Kind::Command)
            ids.append(e.id);
        else if (e.kind == MenuEntry::Kind::Popup)
            collectIds(e.items, ids);
    }
}

// An id that appears twice in the menu appears twice in the result, and separators leave no trace,
// so a test that cares about separators has to look at the entries themselves.
QList<int> commandIds(const QList<MenuEntry> &entries)
{
    QList<int> ids;
    collectIds(entries, ids);
    return ids;
}

TEST(CommandTable, EveryReferencedIdHasOneEntry)
{
    QSet<int> seen;
    for (const CommandInfo &c : Commands())
        EXPECT_FALSE(seen.contains(c.id)) << "listed twice: " << c.id;
    for (const CommandInfo &c : Commands())
        seen.insert(c.id);

    // Gathers the ids that the main menu, the two context menus, the toolbars and the accelerators
    // mention, then looks each one up. A button or menu item without a table entry shows up here
    // with its number.
    QList<int> referenced = commandIds(MainMenu());
    referenced += commandIds(ContextMenu(MenuId::TreeContext));
    referenced += commandIds(ContextMenu(MenuId::PlaylistContext));
    for (const ToolbarInfo &t : Toolbars()) {
        for (int id : t.buttons) {
            // A 0 in a button list is a gap between groups of buttons, not a command, so it must
            // not be looked up.
            if (id != 0)
                referenced.append(id);
        }
    }
    for (const Accelerator &a : Accelerators())
        referenced.append(a.id);
    for (int id : referenced)
        EXPECT_NE(FindCommand(id), nullptr) << id;
    // An id outside the table has to give null. Without that, the lookups above would prove
    // nothing.
    EXPECT_EQ(FindCommand(12345), nullptr);
}

TEST(CommandTable, NoKeySequenceBelongsToTwoCommands)
{
    // Maps a key to the command that last claimed it. A key listed twice fails even when both
    // listings belong to the same command, and the message names the earlier owner and the current
    // one.
    QHash<QKeySequence, int> owner;
    for (const CommandInfo &c : Commands()) {
        for (const QKeySequence &k : c.keys) {
            EXPECT_FALSE(owner.contains(k))
                << str(k.toString()) << " on " << owner.value(k) << " and " << c.id;
            owner.insert(k, c.id);
        }
    }
    // Every key of the accelerator table reaches some command.
    for (const Accelerator &a : Accelerators())
        EXPECT_TRUE(owner.contains(a.key)) << str(a.key.toString());
}

// Looks up commands by key, the opposite direction to the key lists in the table. Modifiers are
// part of the key: M alone selects a song to move, Shift+M moves it up and Ctrl+M moves it down.
// Return and Enter are separate keys in Qt, so both need a row.
TEST(CommandTable, KeysFollowTheFirstAcceleratorEntry)
{
    const struct
    {
        QKeySequence key;
        int id;
    } cases[] = {
        {QKeySequence(Qt::Key_Return), Cmd::LoadSong},
        {QKeySequence(Qt::Key_Enter), Cmd::LoadSong},
        {QKeySequence(Qt::CTRL | Qt::Key_G), Cmd::NewGroupFolder},
        {QKeySequence(Qt::Key_L), Cmd::PriorPlaylist},
        {QKeySequence(Qt::Key_N), Cmd::SongLatency},
        {QKeySequence(Qt::Key_M), Cmd::SelectSongToMove},
        {QKeySequence(Qt::SHIFT | Qt::Key_M), Cmd::MoveSongUp},
        {QKeySequence(Qt::CTRL | Qt::Key_M), Cmd::MoveSongDown},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), Cmd::EditPaste},
        {QKeySequence(Qt::Key_2), Cmd::FocusManager},
        {QKeySequence(Qt::Key_VolumeUp), Cmd::VolumeUpKey},
        {QKeySequence(Qt::Key_VolumeDown), Cmd::VolumeDownKey},
        {QKeySequence(Qt::Key_Home), Cmd::LiveViewMode},
        {QKeySequence(Qt::CTRL | Qt::Key_H), Cmd::FoldersSaveFormat},
    };
    for (const auto &c : cases) {
        const CommandInfo *command = FindCommandByKey(c.key);
        // Fatal, because the next line dereferences the result.
        ASSERT_NE(command, nullptr) << str(c.key.toString());
        EXPECT_EQ(command->id, c.id) << str(c.key.toString());
    }

    // The list comparison respects order, so P has to come before F5, and Ctrl+V before
    // Shift+Insert.
    EXPECT_EQ(FindCommand(Cmd::Play)->keys,
              (QList<QKeySequence>{QKeySequence(Qt::Key_P), QKeySequence(Qt::Key_F5)}));
    EXPECT_EQ(FindCommand(Cmd::EditPaste)->keys,
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_V),
                                   QKeySequence(Qt::SHIFT | Qt::Key_Insert)}));
    // Menu hints that the accelerator table does not back, or backs for another command.
    for (int id : {Cmd::LoadLastFile, Cmd::LyricsFontSize, Cmd::NumberLyricLines,
                   Cmd::ManagerImmediatePlay, Cmd::DisableEditing, Cmd::ResetGigdeck})
        EXPECT_TRUE(FindCommand(id)->keys.isEmpty()) << id;
}

TEST(CommandTable, ToolbarsInCreationOrder)
{
    const QList<ToolbarInfo> &bars = Toolbars();
    // Fatal, because the loop and the area check below index the list up to 4.
    ASSERT_EQ(bars.size(), 5);
    const int ids[] = {128, 140, 142, 151, 154};
    const char *captions[] = {"Standard toolbar", "Play controls", "Create", "Commands", "Options"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bars[i].id, ids[i]);
        EXPECT_EQ(str(bars[i].caption), captions[i]);
    }
    EXPECT_EQ(bars[4].area, Qt::RightToolBarArea);

    // The whole button row in order, with each 0 marking a gap. Adding a button to this toolbar or
    // regrouping it means changing this list too.
    EXPECT_EQ(FindToolbar(140)->buttons,
              (QList<int>{32831, 32853, 0,     32779, 32772, 32774, 32773, Cmd::FadeOutAndStop,
                          32776, 0,     32852, 32832, 0,     32912, 32913, 0,
                          32935, 32933, 0,     32936, 32934, 32937}));
    // These two ids sit in the row above but are controls, not plain buttons, which is why the
    // icon test below passes over entries of this kind.
    EXPECT_EQ(FindCommand(32933)->kind, CommandKind::Control);
    EXPECT_EQ(FindCommand(32934)->kind, CommandKind::Control);
    EXPECT_EQ(FindToolbar(999), nullptr);
}

TEST(CommandTable, ToolbarButtonsHaveDistinctIcons)
{
    for (const ToolbarInfo &bar : Toolbars()) {
        // Starts empty for each toolbar, so two toolbars may use the same icon, but one toolbar
        // may not repeat it.
        QSet<QString> icons;
        for (int id : bar.buttons) {
            const CommandInfo *c = FindCommand(id);
            // The test for 0 must come first: a gap has no command, and the short circuit keeps c
            // from being dereferenced for it.
            if (id == 0 || c->kind == CommandKind::Control)
                continue;
            EXPECT_FALSE(c->iconName.isEmpty()) << id;
            EXPECT_FALSE(icons.contains(c->iconName)) << bar.id << " repeats for " << id;
            icons.insert(c->iconName);
        }
    }
}

// Checks the raw tree and not the flattened ids, because separators and nesting matter here.
// Titles are compared with their ampersands, so a changed mnemonic fails too; "Options" has none.
TEST(CommandTable, MainMenuStructure)
{
    const QList<MenuEntry> &menu = MainMenu();
    QStringList titles;
    for (const MenuEntry &popup : menu) {
        EXPECT_EQ(popup.kind, MenuEntry::Kind::Popup);
        titles << popup.text;
    }
    EXPECT_EQ(titles,
              (QStringList{"&File", "&Edit", "&Play", "&Commands", "Options", "&View", "&Help"}));

    // File: the two print commands, then separators around the recent-file placeholder.
    const QList<MenuEntry> &file = menu[0].items;
    // Fatal, because fixed positions are read below. Positions 0 to 3 and 10 are covered only by
    // this count.
    ASSERT_EQ(file.size(), 11);
    EXPECT_EQ(file[4].kind, MenuEntry::Kind::Separator);
    EXPECT_EQ(file[5].id, Cmd::PrintSetList);
    EXPECT_EQ(file[6].id, Cmd::PrintLyricSheets);
    EXPECT_EQ(file[7].kind, MenuEntry::Kind::Separator);
    EXPECT_EQ(file[8].id, Cmd::RecentFile);
    EXPECT_EQ(file[9].kind, MenuEntry::Kind::Separator);
    EXPECT_EQ(FindCommand(Cmd::RecentFile)->kind, CommandKind::Placeholder);

    // View starts with the Toolbars submenu: the toolbar list, a separator, Customize.
    const MenuEntry &toolbars = menu[5].items.first();
    ASSERT_EQ(toolbars.kind, MenuEntry::Kind::Popup);
    EXPECT_EQ(str(toolbars.text), "&Toolbars");
    ASSERT_EQ(toolbars.items.size(), 3);
    EXPECT_EQ(toolbars.items[0].id, Cmd::ViewToolbars);
    EXPECT_EQ(toolbars.items[1].kind, MenuEntry::Kind::Separator);
    EXPECT_EQ(toolbars.items[2].id, Cmd::Customize);

    // Flattened, so this fixes which Help commands there are and their order, but would not notice
    // a separator between them.
    EXPECT_EQ(commandIds(menu[6].items), (QList<int>{Cmd::HelpTopics, Cmd::AppAbout}));
}

// The playlist menu is the tree menu without 32862, 32920, 32904 and 32905, with the remaining ids
// in the same order. A command meant for both menus has to be added to both lists.
TEST(CommandTable, ContextMenus)
{
    EXPECT_EQ(commandIds(ContextMenu(MenuId::TreeContext)),
              (QList<int>{57634, 57637, 32862, 32799, 32920, 32904, 32905, 32796, 32797, 32798,
                          32861, 32793, 32825, 32829, 32826}));
    EXPECT_EQ(
        commandIds(ContextMenu(MenuId::PlaylistContext)),
        (QList<int>{57634, 57637, 32799, 32796, 32797, 32798, 32861, 32793, 32825, 32829, 32826}));
    // 128 is a toolbar's id, not a context menu's; an unknown menu gives an empty list.
    EXPECT_TRUE(ContextMenu(128).isEmpty());
}

// The menu text is kept raw, with its ampersand, tab and key hint, while the label is the readable
// form: "Create Play&list\tCtrl+L" becomes "Create Playlist", and the blank before the tab in
// "Reduce Volume \tF8" goes as well. Commands with an empty menu text still have a label. Odd
// spellings such as "Dublicate" are expected as they stand.
TEST(CommandTable, TextsAsWritten)
{
    const struct
    {
        int id;
        const char *menuText;
        const char *label;
        const char *category;
    } cases[] = {
        {Cmd::Duplicate, "Dublicate\tCtrl-D", "Dublicate", "Edit"},
        {Cmd::VolumeDown, "Reduce Volume \tF8", "Reduce Volume", "Play"},
        {Cmd::PauseContinue, "Pause - Continue\t Spacebar", "Pause - Continue", "Play"},
        {Cmd::CreatePlayList, "Create Play&list\tCtrl+L", "Create Playlist", "Edit"},
        {Cmd::NextPlaylist, "Next PlayList\t->, &Right", "Next PlayList", "Play"},
        {Cmd::Customize, "&Customize...", "Customize...", "View"},
        {Cmd::PaneProperties, "Properties", "Properties", "View"},
        {Cmd::RefreshSongTime, "Refresh &Song Time", "Refresh Song Time", "Context"},
        {Cmd::LoadSong, "", "Load the song into the player", "Other"},
        {Cmd::FoldersSaveFormat, "", "Save files in a hierarchical format", "Other"},
    };
    for (const auto &c : cases) {
        const CommandInfo *command = FindCommand(c.id);
        ASSERT_NE(command, nullptr) << c.id;
        EXPECT_EQ(str(command->menuText), c.menuText);
        EXPECT_EQ(str(command->label()), c.label);
        EXPECT_EQ(str(command->category), c.category);
    }
    // The hint is what follows the tab, untrimmed, so the leading blank stays.
    EXPECT_EQ(str(FindCommand(Cmd::PauseContinue)->keyHint()), " Spacebar");
    // A doubled ampersand stands for a real one and becomes a single "&"; a lone one only marks
    // the mnemonic and is dropped.
    EXPECT_EQ(str(PlainMenuText("R&&B &Songs")), "R&B Songs");

    // Status prompts come from the string table; the two panes named elsewhere use their titles.
    EXPECT_EQ(FindCommand(Cmd::VolumeStep)->statusText, LoadString(Cmd::VolumeStep));
    EXPECT_EQ(str(FindCommand(Cmd::PaneMediaPlayer)->statusText), "Media Player");
    EXPECT_EQ(str(FindCommand(Cmd::PaneInformation)->statusText), "Gigdeck Information & Lyrics");
    EXPECT_TRUE(FindCommand(Cmd::LyricsFontSize)->statusText.isEmpty());
}

// Compares sets, so table order is irrelevant, but a command that gains or loses its check mark
// fails either way. A new checkable command must be added to the expected set.
TEST(CommandTable, CheckableCommands)
{
    QSet<int> checkable;
    for (const CommandInfo &c : Commands()) {
        if (c.checkable)
            checkable.insert(c.id);
    }
    const QSet<int> expected = {32838,
                                32870,
                                32954,
                                32847,
                                32841,
                                32844,
                                32851,
                                32843,
                                32959,
                                32842,
                                32846,
                                32845,
                                32921,
                                32878,
                                4000,
                                4002,
                                4003,
                                4004,
                                Cmd::ViewStatusBar,
                                Cmd::FadeOnStop,
                                Cmd::LiveViewFullScreen,
                                Cmd::FitTypeToWindow,
                                Cmd::LiveShowSongClock,
                                Cmd::LiveShowTimeOfDay,
                                Cmd::LiveShowSetTimeLeft,
                                Cmd::LiveShowLyrics,
                                Cmd::LiveShowNext,
                                Cmd::ShowSongNumberColumn,
                                Cmd::ShowStatusColumn};
    EXPECT_EQ(checkable, expected);
}

} // namespace
