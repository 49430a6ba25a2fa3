#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The program's command resources as plain data: every command id with its menu text, status
// prompt, keys and icon; the main menu, the two context menus, the accelerator table and the five
// toolbars. The main frame makes one QAction per command from this and the router dispatches by
// id; nothing here creates or owns a widget.
//
// The tables are built on first use and live until the program ends; the returned references and
// pointers stay valid for that long. Call from the UI thread.

// Command ids. The string with the same id is the command's status prompt.
namespace Cmd {
// File, Edit and Help commands the framework knows by these ids
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int RecentFile = 57616; // placeholder for the recent-file list
constexpr int AppExit = 57665;
constexpr int EditCopy = 57634;
constexpr int EditCut = 57635; // bound to Ctrl+X, no handler
constexpr int EditPaste = 57637;
constexpr int EditUndo = 57643; // Ctrl+Z and Alt+Backspace
constexpr int EditRedo = 57644; // Ctrl+Shift+Z
constexpr int AppAbout = 57664;
constexpr int HelpTopics = 57667;
constexpr int ContextHelp = 57669;
constexpr int Help = 57670;
constexpr int ViewToolbars = 59392; // placeholder for the list of toolbars
constexpr int ViewStatusBar = 59393;
constexpr int Customize = 35001;

// Docking panes; the View menu toggles them by the same ids
constexpr int PaneMediaPlayer = 4000;
constexpr int PaneManager = 4002;
constexpr int PaneInformation = 4003;
constexpr int PaneProperties = 4004;

// Playback
constexpr int LoadSong = 32790; // Enter: make the current song current again (and play it)
constexpr int Play = 32772;
constexpr int Stop = 32773;
constexpr int PauseContinue = 32774;
constexpr int FastForward = 32776;
constexpr int FastReverse = 32779;
constexpr int NextSong = 32852;
constexpr int PriorSong = 32853;
constexpr int PriorPlaylist = 32831;
constexpr int NextPlaylist = 32832;
constexpr int VolumeUp = 32913;
constexpr int VolumeUpKey = 32915; // the keyboard's volume key, same handler as VolumeUp
constexpr int VolumeDown = 32912;
constexpr int VolumeDownKey = 32914;
constexpr int SetRepeatStart = 32935;
constexpr int SetRepeatEnd = 32936;
constexpr int ClearRepeatMarks = 32937;   // both marks back to 00:00: the loop is off
constexpr int RepeatStartControl = 32933; // time control in the Play controls toolbar
constexpr int RepeatEndControl = 32934;
constexpr int SongLatency = 32868;
constexpr int FFFRTimeStep = 32906;
constexpr int VolumeStep = 32922;

// Song times and the information pane
constexpr int RefreshSongTime = 32825;
constexpr int RefreshPlaylistTimes = 32829;
constexpr int RefreshAllTimes = 32826;
constexpr int ClearInformation = 32827;

// Editing and views
constexpr int CreateGroupList = 32796;
constexpr int CreatePlayList = 32797;
constexpr int AddSongs = 32798;
constexpr int NewGroupFolder = 32904;
constexpr int NewPlayListFolder = 32905;
constexpr int Rename = 32920;
constexpr int Duplicate = 32862;
constexpr int Remove = 32799;
constexpr int Cancel = 32793;
constexpr int Properties = 32861;
constexpr int MoveSongUp = 32946;
constexpr int MoveSongDown = 32947;
constexpr int SelectSongToMove = 32949;
constexpr int ShowSelectedPlayList = 32911;
constexpr int FocusManager = 32907;
constexpr int FocusPlaylist = 32908;
constexpr int KeyF4 = 32909;     // taken by empty handlers
constexpr int SelectAll = 32901; // taken by an empty handler

// Options
constexpr int AutoSongAdvance = 32838;
constexpr int AutoPlay = 32870;
constexpr int AutoRecycle = 32954;
constexpr int WhiteOnBlack = 32847;
constexpr int DynamicColours = 32841;
constexpr int LiveViewMode = 32878;
constexpr int ImmediatePlay = 32844;
constexpr int ManagerImmediatePlay = 32851;
constexpr int ConfirmFileRemove = 32843;
constexpr int DisableEditing = 32959;
constexpr int LoadLastFile = 32842;
constexpr int LoadLastWindowState = 32846;
constexpr int FoldersSaveFormat = 32845;
constexpr int ResetGigdeck = 32921;
constexpr int MediaFileTypes = 32880;
constexpr int PlayListFontSize = 32877;
constexpr int LyricsFontSize = 32960;
constexpr int NumberLyricLines = 32961;

// On stage: fades, the double-start guard and printed set lists
constexpr int FadeOutAndStop = 33101;
constexpr int FadeOnStop = 33102;
constexpr int FadeTime = 33103;
constexpr int StartGuardTime = 33104;
constexpr int PrintSetList = 33105;
constexpr int PrintLyricSheets = 33106;
// The stage screen (View > Live View)
constexpr int LiveViewFullScreen = 33201;
constexpr int FitTypeToWindow = 33202;
constexpr int LiveShowSongClock = 33203;
constexpr int LiveShowTimeOfDay = 33204;
constexpr int LiveShowSetTimeLeft = 33205;
constexpr int LiveShowLyrics = 33206;
constexpr int LiveShowNext = 33207;
constexpr int ShowSongNumberColumn = 33208;
constexpr int ShowStatusColumn = 33209;
} // namespace Cmd

// Menu resources other than the main menu.
namespace MenuId {
constexpr int Main = 128;
constexpr int TreeContext = 4001;     // the playlist manager tree's right-click menu
constexpr int PlaylistContext = 4002; // the playlist view's right-click menu
} // namespace MenuId

enum class CommandKind {
    Action,      // an ordinary command: one QAction
    Placeholder, // a menu position the frame fills at run time (recent files, toolbar list)
    Control,     // a widget placed in a toolbar (the two repeat-mark time controls)
};

struct CommandInfo
{
    int id = 0;
    CommandKind kind = CommandKind::Action;
    // "&" marks the mnemonic; a tab separates the key hint exactly as the menu shows it (the hint
    // may name keys the command does not have). Empty for a command in no menu.
    QString menuText;
    // Status bar prompt and tooltip: the string-table text with the command's id; may be empty.
    QString statusText;
    // Keys from the accelerator table in table order. A key listed for several commands belongs
    // only to the first, so no key sequence appears in two commands.
    QList<QKeySequence> keys;
    bool checkable = false; // shows a check mark that follows an on/off state
    // The main-menu popup it sits in, without "&"; "Context" when only a context menu has it,
    // "Other" when no menu does. Groups the commands in the customisation dialog.
    QString category;
    QString iconName; // freedesktop theme icon name; empty for none
    QString name;     // plain name for lists, set where no menu text exists

    // The menu text without mnemonics and key hint; else the name, else the status prompt.
    QString label() const;
    // The key hint after the tab of the menu text; empty when there is none.
    QString keyHint() const;
};

struct MenuEntry
{
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    int id = 0;             // Kind::Command: the command id (texts come from its CommandInfo)
    QString text;           // Kind::Popup: the popup's title with its mnemonic
    QList<MenuEntry> items; // Kind::Popup: its entries in order
};

struct Accelerator
{
    QKeySequence key;
    int id = 0;
};

struct ToolbarInfo
{
    int id = 0;      // also the resource id of its button images
    QString caption; // window title, shown in the toolbar list
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    QList<int> buttons; // command ids in order; 0 is a separator
};

// Every command, in the order of the main menu followed by the commands in no menu.
const QList<CommandInfo> &Commands();
// The command with that id, or null.
const CommandInfo *FindCommand(int id);
// The command a key sequence sends, or null (after the first-entry-wins rule).
const CommandInfo *FindCommandByKey(const QKeySequence &key);

// The accelerator table as written, later duplicates included; CommandInfo::keys is derived
// from it. The customisation dialog's reset goes back to these.
const QList<Accelerator> &Accelerators();

// The popups of the main menu in order.
const QList<MenuEntry> &MainMenu();
// Caption of the menu bar.
QString MenuBarCaption();
// The entries of a context menu (MenuId::TreeContext, MenuId::PlaylistContext); empty otherwise.
const QList<MenuEntry> &ContextMenu(int menuId);

// The five toolbars in creation order; each docks right of the one before it on the same edge.
const QList<ToolbarInfo> &Toolbars();
// The toolbar with that id, or null.
const ToolbarInfo *FindToolbar(int id);

// A menu text without its mnemonic marks ("&&" stays a literal "&") and without its key hint.
QString PlainMenuText(const QString &menuText);
