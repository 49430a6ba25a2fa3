/*
 * Builds the program's commands, menus, accelerators and toolbars as constant data from
 * hand-written tables, and answers lookups on them. The main path is buildCommands(), which takes
 * each row of commandDefs() and joins to it the category derived from the menus, the keys derived
 * from the accelerator table and the prompt from the string table. The public accessors each hold
 * their table in a function-local static, so it is built on the first call and the finders can
 * hand out pointers into it. Building the commands calls MainMenu(), ContextMenu() and
 * Accelerators(), so the builders behind those must not call Commands() or FindCommand():
 * re-entering a static that is still being initialised is undefined behaviour.
 */
#include "res/CommandTable.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QHash>
#include <QSet>

namespace {

using Kind = MenuEntry::Kind;

// The braces fill MenuEntry's fields by position: kind, id, text, items. Reordering the fields of
// that struct would silently or noisily break these three helpers.
MenuEntry item(int id)
{
    return {Kind::Command, id, {}, {}};
}

// The id is 0, which is no command's id; code that walks a menu has to test the kind before it
// uses the id.
MenuEntry separator()
{
    return {Kind::Separator, 0, {}, {}};
}

// A popup has no id of its own, so a category or a lookup can reach it only through its title and
// the commands inside it.
MenuEntry popup(const QString &title, const QList<MenuEntry> &items)
{
    return {Kind::Popup, 0, title, items};
}

// What a command's row holds beyond what the menus, the accelerator table and the string table
// give it.
struct CommandDef
{
    // Not explicit, so that a table row can be a plain braced list. The arguments are positional:
    // a row that needs only a name must still spell out the four before it, as the Volume Up Key
    // row does with {}, {}, false and CommandKind::Action.
    CommandDef(int id, const QString &menuText, const QString &iconName = {},
               bool checkable = false, CommandKind kind = CommandKind::Action,
               const QString &name = {})
        : id(id), menuText(menuText), iconName(iconName), checkable(checkable), kind(kind),
          name(name)
    {
    }

    int id;
    // Left empty for a command without a menu text; CommandInfo::label() then falls back to the
    // name.
    QString menuText;
    QString iconName;
    bool checkable;
    CommandKind kind;
    // Has an effect on the label only when menuText is empty, because label() tries the menu text
    // first.
    QString name;
};

// Reads the literal's bytes as UTF-8, so a caption with non-ASCII characters needs a source file
// and compiler setting that keep UTF-8.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Main-menu order first, then the commands that no main-menu popup holds.
QList<CommandDef> commandDefs()
{
    // Names the fourth argument of a row, so that a checkable command reads as "toggle" instead of
    // a bare true.
    const bool toggle = true;
    // The row order becomes the order of Commands(). A new command needs a row here even if it
    // already stands in a menu, a toolbar or the accelerator table: those hold only ids, and
    // FindCommand() returns null for an id without a row. Its keys, prompt and category are not
    // written here but joined on in buildCommands().
    return {
        // File
        {Cmd::FileNew, s("&New\tCtrl+N"), s("document-new")},
        {Cmd::FileOpen, s("&Open...\tCtrl+O"), s("document-open")},
        {Cmd::FileSave, s("&Save\tCtrl+S"), s("document-save")},
        {Cmd::FileSaveAs, s("Save &As..."), s("document-save-as")},
        {Cmd::PrintSetList, s("&Print Set List..."), s("document-print")},
        {Cmd::PrintLyricSheets, s("Print &Lyric Sheets..."), s("document-print-preview")},
        {Cmd::RecentFile, s("Recent File"), {}, false, CommandKind::Placeholder},
        {Cmd::AppExit, s("E&xit"), s("application-exit")},
        // Edit
        {Cmd::EditUndo, s("&Undo\tCtrl+Z"), s("edit-undo")},
        {Cmd::EditRedo, s("&Redo\tCtrl+Shift+Z"), s("edit-redo")},
        {Cmd::EditCopy, s("&Copy Song\tCtrl+C"), s("edit-copy")},
        {Cmd::EditPaste, s("&Paste\tCtrl+V"), s("edit-paste")},
        {Cmd::Duplicate, s("Dublicate\tCtrl-D"), s("edit-copy")},
        {Cmd::Remove, s("&Remove\tDEL"), s("edit-delete")},
        {Cmd::Rename, s("Rename\tCtrl+R"), s("document-edit")},
        {Cmd::SelectSongToMove, s("Select Song To Move\tM"), s("edit-select")},
        {Cmd::MoveSongUp, s("Move Song Up\tAlt+M"), s("view-sort-ascending")},
        {Cmd::MoveSongDown, s("Move Song Down\tShift+M"), s("view-sort-descending")},
        {Cmd::NewGroupFolder, s("New Grouplist Folder\tCtrl+G"), s("folder-new")},
        {Cmd::NewPlayListFolder, s("New Playlist Folder\tAlt+L"), s("folder-new")},
        {Cmd::CreateGroupList, s("Create &Group List\tG"), s("folder-new")},
        {Cmd::CreatePlayList, s("Create Play&list\tCtrl+L"), s("view-list-ordered")},
        {Cmd::AddSongs, s("Add &Song(s)\tA"), s("list-add")},
        {Cmd::Properties, s("Properties\tQ"), s("document-properties")},
        {Cmd::Cancel, s("Cance&l\tESC"), s("process-stop")},
        // Play
        {Cmd::Play, s("&Play\tENTER, P, F5, 5"), s("media-playback-start")},
        {Cmd::Stop, s("&Stop\tS, F6, 6"), s("media-playback-stop")},
        {Cmd::FadeOutAndStop, s("Fade &Out and Stop\tEnd"), s("audio-volume-muted")},
        {Cmd::PauseContinue, s("Pause - Continue\t Spacebar"), s("media-playback-pause")},
        {Cmd::FastForward, s("Fast &Foward\tCtrl+Right Arrow"), s("media-seek-forward")},
        {Cmd::FastReverse, s("Fast &Reverse\tCtrl+Left Arrow"), s("media-seek-backward")},
        {Cmd::NextSong, s("Next Song\t&Down Arrow"), s("go-down")},
        {Cmd::PriorSong, s("Prior Song\t&Up Arrow"), s("go-up")},
        {Cmd::PriorPlaylist, s("Prior Playlist\t<-, &Left"), s("go-previous")},
        {Cmd::NextPlaylist, s("Next PlayList\t->, &Right"), s("go-next")},
        {Cmd::VolumeUp, s("Increase Volume\tF9"), s("audio-volume-high")},
        {Cmd::VolumeDown, s("Reduce Volume \tF8"), s("audio-volume-low")},
        {Cmd::SetRepeatStart, s("Set Repeat Start Time\tZ"), s("go-first")},
        {Cmd::SetRepeatEnd, s("Set Repeat Stop Time\tX"), s("go-last")},
        {Cmd::ClearRepeatMarks, s("Clear Repeat Marks\tB"), s("edit-clear-all")},
        // Commands
        {Cmd::RefreshPlaylistTimes, s("Refresh &Playlist Song Times\tT"), s("appointment-soon")},
        {Cmd::RefreshAllTimes, s("Refresh All Song &Times\tAlt-R"), s("view-refresh")},
        {Cmd::PlayListFontSize, s("Set Playlist Font Size\tF"), s("preferences-desktop-font")},
        {Cmd::LyricsFontSize, s("Set &Lyrics Font Size\tL"), s("insert-text")},
        {Cmd::NumberLyricLines, s("Set Number Lyric Lines\tN"), s("format-justify-fill")},
        {Cmd::ClearInformation, s("Clear &Information\tI"), s("edit-clear")},
        {Cmd::ResetGigdeck, s("Reset Gigdeck"), s("system-reboot"), toggle},
        // Options
        {Cmd::AutoSongAdvance, s("&Auto Song Advance\tK"), s("media-skip-forward"), toggle},
        {Cmd::AutoPlay, s("Auto Play\tU"), s("media-playlist-consecutive"), toggle},
        {Cmd::AutoRecycle, s("Auto Recycle\tF"), s("media-playlist-repeat"), toggle},
        {Cmd::WhiteOnBlack, s("&White On Black\tW"), s("preferences-desktop-appearance"), toggle},
        {Cmd::DynamicColours, s("Dynamic Colours\tC"), s("preferences-color"), toggle},
        {Cmd::LiveViewMode, s("Live View Mode\tHOME"), s("view-fullscreen"), toggle},
        {Cmd::ImmediatePlay, s("Playlist Immediate Play\tE"), s("input-keyboard"), toggle},
        {Cmd::ManagerImmediatePlay, s("Playlist Manager Immediate Play\tM"), s("emblem-music"),
         toggle},
        {Cmd::SongLatency, s("Song Latency Time...\tN"), s("preferences-system-time")},
        {Cmd::FFFRTimeStep, s("FF FR Time Step...\tO"), s("go-jump")},
        {Cmd::VolumeStep, s("Volume Step\tV"), s("audio-volume-medium")},
        {Cmd::FadeTime, s("Fade Time..."), s("media-playlist-shuffle")},
        {Cmd::FadeOnStop, s("Fade On Stop"), s("audio-volume-low"), toggle},
        {Cmd::StartGuardTime, s("Double Start Guard..."), s("security-medium")},
        {Cmd::ConfirmFileRemove, s("Confirm File Remove\tB"), s("dialog-question"), toggle},
        {Cmd::DisableEditing, s("&Disable Editing\tD"), s("emblem-readonly"), toggle},
        {Cmd::MediaFileTypes, s("Media File Types...\tY"), s("audio-x-generic")},
        {Cmd::LoadLastFile, s("Load Last File On Start\tG"), s("document-open-recent"), toggle},
        {Cmd::LoadLastWindowState, s("Load Last Window State\tJ"), s("window-restore"), toggle},
        // View
        {Cmd::ViewToolbars, s("&Toolbar"), {}, false, CommandKind::Placeholder},
        {Cmd::Customize, s("&Customize..."), s("preferences-desktop-keyboard-shortcuts")},
        {Cmd::ViewStatusBar, s("&Status Bar"), {}, toggle},
        {Cmd::PaneManager, s("&Playlist Manager"), {}, toggle},
        {Cmd::PaneMediaPlayer, s("Song &Player"), {}, toggle},
        {Cmd::PaneInformation, s("&Message Display"), {}, toggle},
        {Cmd::PaneProperties, s("Properties"), {}, toggle},
        {Cmd::FocusManager, s("Focus Playlist Manager\tF2/2")},
        {Cmd::FocusPlaylist, s("Focus Playlist\tF3/3")},
        {Cmd::LiveViewFullScreen, s("Live View &Full Screen\tF11"), s("view-fullscreen"), toggle},
        {Cmd::FitTypeToWindow, s("Fit &Type To The Window"), s("zoom-fit-best"), toggle},
        {Cmd::LiveShowSongClock, s("Show Song &Clock"), {}, toggle},
        {Cmd::LiveShowTimeOfDay, s("Show Time Of &Day"), {}, toggle},
        {Cmd::LiveShowSetTimeLeft, s("Show &Set Time Left"), {}, toggle},
        {Cmd::LiveShowLyrics, s("Show &Lyrics"), {}, toggle},
        {Cmd::LiveShowNext, s("Show &Next Song"), {}, toggle},
        {Cmd::ShowSongNumberColumn, s("Show Song &# Column"), {}, toggle},
        {Cmd::ShowStatusColumn, s("Show St&atus Column"), {}, toggle},
        // Help
        {Cmd::HelpTopics, s("&Help Topics"), s("help-contents")},
        {Cmd::AppAbout, s("&About Gigdeck..."), s("help-about")},

        // In a context menu only
        {Cmd::RefreshSongTime, s("Refresh &Song Time"), s("view-refresh")},
        // In no menu
        {Cmd::LoadSong, {}},
        {Cmd::FoldersSaveFormat, {}, s("folder"), toggle},
        {Cmd::VolumeUpKey, {}, {}, false, CommandKind::Action, s("Volume Up Key")},
        {Cmd::VolumeDownKey, {}, {}, false, CommandKind::Action, s("Volume Down Key")},
        {Cmd::RepeatStartControl, {}, {}, false, CommandKind::Control, s("Repeat Start Time")},
        {Cmd::RepeatEndControl, {}, {}, false, CommandKind::Control, s("Repeat Stop Time")},
        {Cmd::ShowSelectedPlayList,
         {},
         {},
         false,
         CommandKind::Action,
         s("Copy playlist into the playlist window")},
        {Cmd::SelectAll, {}, {}, false, CommandKind::Action, s("Select All")},
        {Cmd::KeyF4, {}, {}, false, CommandKind::Action, s("Reserved (F4)")},
        {Cmd::EditCut, {}, s("edit-cut"), false, CommandKind::Action, s("Cut")},
        {Cmd::Help, {}, s("help-browser"), false, CommandKind::Action, s("Help")},
        {Cmd::ContextHelp, {}, {}, false, CommandKind::Action, s("Context Help")},
    };
}

// The pane toggles' prompts are the pane titles; two panes take theirs from other ids.
QString statusTextFor(int id)
{
    // PaneProperties (4004) is the toggle of the pane, while Cmd::Properties (32861) is the Edit
    // command with the same caption. The latter goes through the default branch and takes the
    // string with its own id.
    switch (id) {
    case Cmd::PaneInformation:
        return LoadString(Ids::InformationPaneTitle);
    case Cmd::PaneProperties:
        return LoadString(Ids::PropertiesPaneTitle);
    default:
        return LoadString(id);
    }
}

// Adds to the set without clearing it, so several menus can be gathered into one set by repeated
// calls. An id met twice is kept once.
void collectIds(const QList<MenuEntry> &entries, QSet<int> &ids)
{
    for (const MenuEntry &e : entries) {
        // Separators match neither branch, which keeps their id 0 out of the set. A popup adds no
        // id itself, but the recursion brings in its entries at any depth, such as those of View >
        // Live View.
        if (e.kind == Kind::Command)
            ids.insert(e.id);
        else if (e.kind == Kind::Popup)
            collectIds(e.items, ids);
    }
}

// Maps a command id to the title of the top-level popup that holds it. Nested popups do not count:
// Customize sits in View > Toolbars and gets "View". Commands outside the main menu are absent
// from the result.
QHash<int, QString> mainMenuCategories()
{
    QHash<int, QString> categories;
    for (const MenuEntry &top : MainMenu()) {
        QSet<int> ids;
        // Only the items are searched, so a bare command placed directly on the menu bar would get
        // no category here.
        collectIds(top.items, ids);
        // The category text comes from the menu title, "&File" giving "File", so renaming a popup
        // also renames its category.
        const QString category = PlainMenuText(top.text);
        // If a command stood in two top-level popups, the later popup would win, because insert()
        // replaces the value already stored.
        for (int id : ids)
            categories.insert(id, category);
    }
    return categories;
}

// The union of both context menus, including commands that are in the main menu as well. The
// caller uses it only for ids without a main-menu category, so the overlap does no harm.
QSet<int> contextMenuIds()
{
    QSet<int> ids;
    collectIds(ContextMenu(MenuId::TreeContext), ids);
    collectIds(ContextMenu(MenuId::PlaylistContext), ids);
    return ids;
}

// Only the first entry of a key counts, as with the original accelerator table; Qt would treat
// a key held by two actions as ambiguous and fire neither.
QHash<int, QList<QKeySequence>> keysByCommand()
{
    QHash<int, QList<QKeySequence>> keys;
    QSet<QKeySequence> taken;
    for (const Accelerator &a : Accelerators()) {
        // Return and Enter are listed for LoadSong and again for Play. The LoadSong rows come
        // first, so the Play rows are skipped here and Play keeps only P and F5.
        if (taken.contains(a.key))
            continue;
        taken.insert(a.key);
        // operator[] creates the empty list when a command gets its first key. Appending keeps the
        // table order: EditPaste ends up with Ctrl+V, then Shift+Insert.
        keys[a.id].append(a.key);
    }
    return keys;
}

// Joins the tables into the final list, one CommandInfo per row of commandDefs() and in the same
// order. The prompt is read from the string table at this moment and stored, so it is not looked
// up again later.
QList<CommandInfo> buildCommands()
{
    // The three lookups are built once before the loop, since each walks whole menus or the whole
    // accelerator table.
    const QHash<int, QString> categories = mainMenuCategories();
    const QSet<int> inContextMenus = contextMenuIds();
    const QHash<int, QList<QKeySequence>> keys = keysByCommand();

    QList<CommandInfo> commands;
    for (const CommandDef &def : commandDefs()) {
        CommandInfo info;
        info.id = def.id;
        info.kind = def.kind;
        info.menuText = def.menuText;
        info.statusText = statusTextFor(def.id);
        // A command that the accelerator table does not mention gets an empty list.
        info.keys = keys.value(def.id);
        info.checkable = def.checkable;
        // The main menu takes precedence over the context menus. EditCopy is in both and gets
        // "Edit"; RefreshSongTime is only in the context menus and gets "Context"; EditCut is in
        // neither and gets "Other".
        info.category =
            categories.value(def.id, inContextMenus.contains(def.id) ? QStringLiteral("Context")
                                                                     : QStringLiteral("Other"));
        info.iconName = def.iconName;
        info.name = def.name;
        commands.append(info);
    }
    return commands;
}

// Entries carry ids only; their captions, icons and keys are in the command rows. Moving a command
// to another top-level popup here also changes its category, while the order of Commands() stays
// that of commandDefs() and has to be changed there.
QList<MenuEntry> buildMainMenu()
{
    // RecentFile and ViewToolbars are ordinary entries at this level; what marks them as positions
    // to be filled at run time is the Placeholder kind in their command rows.
    return {
        popup(s("&File"),
              {item(Cmd::FileNew), item(Cmd::FileOpen), item(Cmd::FileSave), item(Cmd::FileSaveAs),
               separator(), item(Cmd::PrintSetList), item(Cmd::PrintLyricSheets), separator(),
               item(Cmd::RecentFile), separator(), item(Cmd::AppExit)}),
        popup(s("&Edit"), {item(Cmd::EditUndo),
                           item(Cmd::EditRedo),
                           separator(),
                           item(Cmd::EditCopy),
                           item(Cmd::EditPaste),
                           item(Cmd::Duplicate),
                           item(Cmd::Remove),
                           item(Cmd::Rename),
                           separator(),
                           item(Cmd::SelectSongToMove),
                           item(Cmd::MoveSongUp),
                           item(Cmd::MoveSongDown),
                           separator(),
                           item(Cmd::NewGroupFolder),
                           item(Cmd::NewPlayListFolder),
                           item(Cmd::CreateGroupList),
                           item(Cmd::CreatePlayList),
                           item(Cmd::AddSongs),
                           separator(),
                           item(Cmd::Properties),
                           separator(),
                           item(Cmd::Cancel)}),
        popup(s("&Play"),
              {item(Cmd::Play), item(Cmd::Stop), item(Cmd::FadeOutAndStop),
               item(Cmd::PauseContinue), item(Cmd::FastForward), item(Cmd::FastReverse),
               separator(), item(Cmd::NextSong), item(Cmd::PriorSong), separator(),
               item(Cmd::PriorPlaylist), item(Cmd::NextPlaylist), separator(), item(Cmd::VolumeUp),
               item(Cmd::VolumeDown), separator(), item(Cmd::SetRepeatStart),
               item(Cmd::SetRepeatEnd), item(Cmd::ClearRepeatMarks)}),
        popup(s("&Commands"),
              {item(Cmd::RefreshPlaylistTimes), item(Cmd::RefreshAllTimes), separator(),
               item(Cmd::PlayListFontSize), item(Cmd::LyricsFontSize), item(Cmd::NumberLyricLines),
               separator(), item(Cmd::ClearInformation), separator(), item(Cmd::ResetGigdeck)}),
        popup(s("Options"), {item(Cmd::AutoSongAdvance),
                             item(Cmd::AutoPlay),
                             item(Cmd::AutoRecycle),
                             separator(),
                             item(Cmd::WhiteOnBlack),
                             item(Cmd::DynamicColours),
                             item(Cmd::LiveViewMode),
                             separator(),
                             item(Cmd::ImmediatePlay),
                             item(Cmd::ManagerImmediatePlay),
                             separator(),
                             item(Cmd::SongLatency),
                             item(Cmd::FFFRTimeStep),
                             item(Cmd::VolumeStep),
                             separator(),
                             item(Cmd::FadeTime),
                             item(Cmd::FadeOnStop),
                             item(Cmd::StartGuardTime),
                             separator(),
                             item(Cmd::ConfirmFileRemove),
                             separator(),
                             item(Cmd::DisableEditing),
                             separator(),
                             item(Cmd::MediaFileTypes),
                             separator(),
                             item(Cmd::LoadLastFile),
                             item(Cmd::LoadLastWindowState)}),
        popup(s("&View"),
              {popup(s("&Toolbars"), {item(Cmd::ViewToolbars), separator(), item(Cmd::Customize)}),
               item(Cmd::ViewStatusBar), separator(), item(Cmd::PaneManager),
               item(Cmd::PaneMediaPlayer), item(Cmd::PaneInformation), item(Cmd::PaneProperties),
               separator(), item(Cmd::FocusManager), item(Cmd::FocusPlaylist), separator(),
               popup(s("&Live View"),
                     {item(Cmd::LiveViewFullScreen), item(Cmd::FitTypeToWindow), separator(),
                      item(Cmd::LiveShowSongClock), item(Cmd::LiveShowTimeOfDay),
                      item(Cmd::LiveShowSetTimeLeft), item(Cmd::LiveShowLyrics),
                      item(Cmd::LiveShowNext), separator(), item(Cmd::ShowSongNumberColumn),
                      item(Cmd::ShowStatusColumn)})}),
        popup(s("&Help"), {item(Cmd::HelpTopics), separator(), item(Cmd::AppAbout)}),
    };
}

// Both context menus end with the song-time refreshes in a Commands submenu.
MenuEntry songTimesSubmenu()
{
    // This popup's title does not become a category: contextMenuIds() keeps the ids and drops the
    // titles. RefreshSongTime therefore lands under "Context", and the other two under the main
    // menu's "Commands".
    return popup(s("&Commands"), {item(Cmd::RefreshSongTime), item(Cmd::RefreshPlaylistTimes),
                                  item(Cmd::RefreshAllTimes)});
}

// Offers more than the playlist's context menu: Duplicate, Rename and the two new-folder commands
// appear only in this one.
QList<MenuEntry> buildTreeContextMenu()
{
    return {item(Cmd::EditCopy),
            item(Cmd::EditPaste),
            item(Cmd::Duplicate),
            item(Cmd::Remove),
            item(Cmd::Rename),
            item(Cmd::NewGroupFolder),
            item(Cmd::NewPlayListFolder),
            item(Cmd::CreateGroupList),
            item(Cmd::CreatePlayList),
            item(Cmd::AddSongs),
            item(Cmd::Properties),
            item(Cmd::Cancel),
            separator(),
            songTimesSubmenu()};
}

QList<MenuEntry> buildPlaylistContextMenu()
{
    // An id added here that is not in the main menu, and has a command row, is categorised as
    // "Context" without further work.
    return {item(Cmd::EditCopy),        item(Cmd::EditPaste),      item(Cmd::Remove),
            item(Cmd::CreateGroupList), item(Cmd::CreatePlayList), item(Cmd::AddSongs),
            item(Cmd::Properties),      item(Cmd::Cancel),         separator(),
            songTimesSubmenu()};
}

// A bare key and a modifier joined to a key both convert to QKeyCombination, so one helper serves
// both forms in the table. The result is a sequence of a single key press, not a chain of several.
QKeySequence key(QKeyCombination combination)
{
    return QKeySequence(combination);
}

// The order of the rows matters twice. Between commands, the first row with a key owns it, so
// moving Play's Return row above LoadSong's would hand Return to Play. Within a command, it sets
// the order of CommandInfo::keys. A modifier makes a different key: Z, Ctrl+Z and Ctrl+Shift+Z are
// three entries that do not compete.
QList<Accelerator> buildAccelerators()
{
    // Typed as Qt::Modifier, so that "ctrl | Qt::Key_L" uses Qt's operators and yields a key
    // combination rather than an int.
    constexpr Qt::Modifier ctrl = Qt::CTRL;
    constexpr Qt::Modifier alt = Qt::ALT;
    constexpr Qt::Modifier shift = Qt::SHIFT;
    // "Enter" stands for both Enter keys, as the Windows key code does.
    return {
        {key(Qt::Key_I), Cmd::ClearInformation},
        {key(alt | Qt::Key_R), Cmd::RefreshAllTimes},
        {key(Qt::Key_T), Cmd::RefreshPlaylistTimes},
        {key(Qt::Key_F), Cmd::PlayListFontSize},
        {key(shift | Qt::Key_F1), Cmd::ContextHelp},
        {key(ctrl | Qt::Key_L), Cmd::CreatePlayList},
        {key(Qt::Key_G), Cmd::CreateGroupList},
        {key(Qt::Key_A), Cmd::AddSongs},
        {key(Qt::Key_Escape), Cmd::Cancel},
        {key(ctrl | Qt::Key_C), Cmd::EditCopy},
        {key(ctrl | Qt::Key_D), Cmd::Duplicate},
        {key(ctrl | Qt::Key_X), Cmd::EditCut},
        {key(ctrl | Qt::Key_M), Cmd::MoveSongDown},
        {key(shift | Qt::Key_M), Cmd::MoveSongUp},
        {key(ctrl | Qt::Key_G), Cmd::NewGroupFolder},
        {key(alt | Qt::Key_L), Cmd::NewPlayListFolder},
        {key(ctrl | Qt::Key_V), Cmd::EditPaste},
        {key(shift | Qt::Key_Insert), Cmd::EditPaste},
        {key(Qt::Key_Q), Cmd::Properties},
        {key(Qt::Key_Delete), Cmd::Remove},
        {key(ctrl | Qt::Key_R), Cmd::Rename},
        {key(ctrl | Qt::Key_A), Cmd::SelectAll},
        {key(Qt::Key_M), Cmd::SelectSongToMove},
        {key(alt | Qt::Key_Backspace), Cmd::EditUndo},
        {key(Qt::Key_Return), Cmd::LoadSong},
        {key(Qt::Key_Enter), Cmd::LoadSong},
        {key(ctrl | Qt::Key_N), Cmd::FileNew},
        {key(ctrl | Qt::Key_O), Cmd::FileOpen},
        {key(ctrl | Qt::Key_S), Cmd::FileSave},
        {key(Qt::Key_X), Cmd::SetRepeatEnd},
        {key(Qt::Key_F1), Cmd::Help},
        {key(ctrl | Qt::Key_U), Cmd::AutoPlay},
        {key(ctrl | Qt::Key_F), Cmd::AutoRecycle},
        {key(ctrl | Qt::Key_K), Cmd::AutoSongAdvance},
        {key(ctrl | Qt::Key_B), Cmd::ConfirmFileRemove},
        {key(Qt::Key_C), Cmd::DynamicColours},
        {key(Qt::Key_O), Cmd::FFFRTimeStep},
        {key(ctrl | Qt::Key_H), Cmd::FoldersSaveFormat},
        {key(ctrl | Qt::Key_E), Cmd::ImmediatePlay},
        {key(Qt::Key_Home), Cmd::LiveViewMode},
        {key(ctrl | Qt::Key_G), Cmd::LoadLastFile},
        {key(ctrl | Qt::Key_J), Cmd::LoadLastWindowState},
        {key(ctrl | Qt::Key_Y), Cmd::MediaFileTypes},
        {key(Qt::Key_N), Cmd::SongLatency},
        {key(Qt::Key_V), Cmd::VolumeStep},
        {key(Qt::Key_W), Cmd::WhiteOnBlack},
        {key(Qt::Key_F9), Cmd::VolumeUp},
        {key(Qt::Key_VolumeUp), Cmd::VolumeUpKey},
        {key(Qt::Key_Right), Cmd::NextPlaylist},
        {key(Qt::Key_Left), Cmd::PriorPlaylist},
        {key(Qt::Key_L), Cmd::PriorPlaylist},
        {key(Qt::Key_R), Cmd::NextPlaylist},
        {key(Qt::Key_Down), Cmd::NextSong},
        {key(Qt::Key_D), Cmd::NextSong},
        {key(Qt::Key_Up), Cmd::PriorSong},
        {key(Qt::Key_U), Cmd::PriorSong},
        {key(Qt::Key_F8), Cmd::VolumeDown},
        {key(Qt::Key_VolumeDown), Cmd::VolumeDownKey},
        {key(ctrl | Qt::Key_Right), Cmd::FastForward},
        {key(ctrl | Qt::Key_Left), Cmd::FastReverse},
        {key(Qt::Key_Space), Cmd::PauseContinue},
        {key(Qt::Key_P), Cmd::Play},
        {key(Qt::Key_F5), Cmd::Play},
        {key(Qt::Key_Return), Cmd::Play},
        {key(Qt::Key_Enter), Cmd::Play},
        {key(Qt::Key_S), Cmd::Stop},
        {key(Qt::Key_F6), Cmd::Stop},
        {key(Qt::Key_F4), Cmd::KeyF4},
        {key(Qt::Key_3), Cmd::FocusPlaylist},
        {key(Qt::Key_F3), Cmd::FocusPlaylist},
        {key(Qt::Key_2), Cmd::FocusManager},
        {key(Qt::Key_F2), Cmd::FocusManager},
        {key(Qt::Key_Z), Cmd::SetRepeatStart},
        {key(Qt::Key_F7), Cmd::FadeOutAndStop},
        // Undo and redo of edits; Z alone stays the repeat start mark.
        {key(ctrl | Qt::Key_Z), Cmd::EditUndo},
        {key(ctrl | shift | Qt::Key_Z), Cmd::EditRedo},
        // Beside Z and X on the bottom row, which set the marks.
        {key(Qt::Key_B), Cmd::ClearRepeatMarks},
        {key(Qt::Key_F11), Cmd::LiveViewFullScreen},
    };
}

// The button lists hold command ids, and 0 stands for a separator, so no command may ever be given
// the id 0. The using directive below lets the lists name the commands without the Cmd prefix.
QList<ToolbarInfo> buildToolbars()
{
    using namespace Cmd;
    // Each row gives the id, caption, docking area and buttons by position. A toolbar can hold
    // commands that no menu has: FoldersSaveFormat is a button under Options yet has the category
    // "Other". RepeatStartControl and RepeatEndControl have the Control kind, so they stand for
    // widgets among the ordinary buttons.
    return {
        {128, s("Standard toolbar"), Qt::TopToolBarArea, {FileNew, FileOpen, FileSave}},
        {140,
         s("Play controls"),
         Qt::TopToolBarArea,
         {PriorPlaylist,
          PriorSong,
          0,
          FastReverse,
          Play,
          PauseContinue,
          Stop,
          FadeOutAndStop,
          FastForward,
          0,
          NextSong,
          NextPlaylist,
          0,
          VolumeDown,
          VolumeUp,
          0,
          SetRepeatStart,
          RepeatStartControl,
          0,
          SetRepeatEnd,
          RepeatEndControl,
          ClearRepeatMarks}},
        {142,
         s("Create"),
         Qt::TopToolBarArea,
         {CreateGroupList, CreatePlayList, AddSongs, Duplicate, Remove, 0, MoveSongUp,
          MoveSongDown}},
        {151,
         s("Commands"),
         Qt::TopToolBarArea,
         {RefreshAllTimes, RefreshPlaylistTimes, SongLatency, 0, PlayListFontSize, LyricsFontSize,
          0, ClearInformation, ResetGigdeck}},
        {154,
         s("Options"),
         Qt::RightToolBarArea,
         {AutoSongAdvance,
          AutoPlay,
          AutoRecycle,
          0,
          LiveViewMode,
          WhiteOnBlack,
          DynamicColours,
          0,
          ImmediatePlay,
          ManagerImmediatePlay,
          0,
          ConfirmFileRemove,
          FoldersSaveFormat,
          LoadLastFile,
          LoadLastWindowState,
          0,
          MediaFileTypes,
          0,
          FFFRTimeStep,
          VolumeStep,
          DisableEditing}},
    };
}

} // namespace

// LoadSong has neither a menu text nor a name, so its label is the status prompt, which may itself
// be empty.
QString CommandInfo::label() const
{
    if (!menuText.isEmpty())
        return PlainMenuText(menuText);
    return name.isEmpty() ? statusText : name;
}

QString CommandInfo::keyHint() const
{
    // The hint is display text and is not derived from the keys. It is returned untouched: "Prior
    // Song\t&Up Arrow" gives "&Up Arrow" with its mark, and "Pause - Continue\t Spacebar" keeps
    // the leading space.
    const qsizetype tab = menuText.indexOf(QLatin1Char('\t'));
    // indexOf() gives -1 when there is no tab, as in "Save &As...", and the result is then an
    // empty string.
    return tab < 0 ? QString() : menuText.mid(tab + 1);
}

// Cuts the text at the first tab, then copies it character by character without the mnemonic
// marks. For example, "R&&B &List\tCtrl+L" is cut to "R&&B &List" and comes out as "R&B List".
// Category names and labels both pass through here.
QString PlainMenuText(const QString &menuText)
{
    // Without a tab, section 0 is the whole string, so popup titles work as well as command texts.
    const QString text = menuText.section(QLatin1Char('\t'), 0, 0);
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The bounds test has to come first, because a lone "&" at the end of the text has no
            // next character; it is simply dropped. For "&&", the ++i steps onto the second mark
            // and copies it, so that the next round does not take it for the start of a mnemonic.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    // Removes blanks left in front of the tab: "Reduce Volume \tF8" becomes "Reduce Volume".
    return plain.trimmed();
}

const QList<CommandInfo> &Commands()
{
    // The first call also builds the menus and the accelerator table if nothing has asked for them
    // yet.
    static const QList<CommandInfo> commands = buildCommands();
    return commands;
}

// Goes through a hash from id to position in Commands(), built on the first call. The positions
// stay right because the list is not changed once built.
const CommandInfo *FindCommand(int id)
{
    static const QHash<int, qsizetype> index = [] {
        QHash<int, qsizetype> byId;
        const QList<CommandInfo> &commands = Commands();
        for (qsizetype i = 0; i < commands.size(); ++i)
            byId.insert(commands[i].id, i);
        return byId;
    }();
    // A plain value() lookup would give 0 for an unknown id, which is also the position of
    // FileNew; comparing with constEnd() keeps the two apart.
    const auto it = index.constFind(id);
    return it == index.constEnd() ? nullptr : &Commands()[*it];
}

// Scans the commands in order and compares whole sequences. As keysByCommand() leaves a key with
// one command, at most one can match: Return finds LoadSong, not Play. An empty sequence finds
// nothing.
const CommandInfo *FindCommandByKey(const QKeySequence &key)
{
    for (const CommandInfo &command : Commands()) {
        if (command.keys.contains(key))
            return &command;
    }
    return nullptr;
}

// Still holds the repeated Return and Enter rows, so a caller that wants the effective keys should
// use CommandInfo::keys or FindCommandByKey() instead.
const QList<Accelerator> &Accelerators()
{
    static const QList<Accelerator> accelerators = buildAccelerators();
    return accelerators;
}

const QList<MenuEntry> &MainMenu()
{
    static const QList<MenuEntry> menu = buildMainMenu();
    return menu;
}

QString MenuBarCaption()
{
    return QStringLiteral("Main toolbar");
}

// Takes a menu id, not a command id, and the two number ranges overlap: 4002 is both
// MenuId::PlaylistContext and Cmd::PaneManager.
const QList<MenuEntry> &ContextMenu(int menuId)
{
    static const QList<MenuEntry> tree = buildTreeContextMenu();
    static const QList<MenuEntry> playlist = buildPlaylistContextMenu();
    // Gives the default branch a list that outlives the call, since the function returns a
    // reference. MenuId::Main ends up there too; the main menu is reached through MainMenu().
    static const QList<MenuEntry> none;
    switch (menuId) {
    case MenuId::TreeContext:
        return tree;
    case MenuId::PlaylistContext:
        return playlist;
    default:
        return none;
    }
}

const QList<ToolbarInfo> &Toolbars()
{
    static const QList<ToolbarInfo> toolbars = buildToolbars();
    return toolbars;
}

const ToolbarInfo *FindToolbar(int id)
{
    // Iterates by reference over the static list, so the address returned points into that list
    // and not to a temporary copy.
    for (const ToolbarInfo &toolbar : Toolbars()) {
        if (toolbar.id == id)
            return &toolbar;
    }
    return nullptr;
}
