#pragma once

// Names for the string-table ids the code uses. The texts live in StringTable.cpp; a command's
// status prompt is the string whose id is the command id (see CommandTable.h).
namespace Ids {

// Start-up and document
constexpr int OleInitFailed = 100; // kept for completeness; this build never shows it
constexpr int BadFileType = 101;
constexpr int PlayListsMustBeGdkpl = 104;
constexpr int UnableToProcessFile = 105;
constexpr int ProgramName = 106; // "Gigdeck"
constexpr int UnableToSaveFile = 121;
constexpr int DocTemplate = 128; // seven newline-separated parts of the document template

// Show file readers
constexpr int BadGroupListType = 102;
constexpr int GroupListNotText = 103;
constexpr int GroupListUnreadable = 112;
constexpr int PlayListUnreadable = 113;

// Song statuses
constexpr int Pending = 117;
constexpr int Ok = 118; // not used as a status
constexpr int NotFound = 119;
constexpr int Found = 124;
constexpr int NotFoundAlt = 125; // second "Not found", not used as a status

// File extensions and folders
constexpr int PlayListExtension = 139;  // "gdkpl"
constexpr int GroupListExtension = 140; // "gdkgl"
constexpr int DocumentExtension = 151;  // "gdk"
constexpr int DataSubFolder = 152;      // "Corvane\Gigdeck\" (backslashes as written)

// Prompts of the enter-text dialog
constexpr int GroupNamePrompt = 131;
constexpr int GroupNameExample = 132;
constexpr int PlayListNamePrompt = 133;
constexpr int PlayListNameExample = 134;
constexpr int LatencyPromptLine2 = 175;
constexpr int SongLatencyTitle = 179;
constexpr int LatencyPromptLine1 = 180;
constexpr int PlayListFontSizePrompt = 186;
constexpr int MediaTypesPromptLine1 = 196;
constexpr int MediaTypesPromptLine2 = 197;
constexpr int FFFRPromptLine1 = 220;
constexpr int FFFRPromptLine2 = 221;
constexpr int RenamePrompt = 222;
constexpr int VolumeStepPromptLine1 = 227;
constexpr int VolumeStepPromptLine2 = 228;
constexpr int LyricsFontSizePrompt = 251;
constexpr int LyricLinesPrompt = 253;

// Create set lists dialog and media file pickers
constexpr int AddSongsLine1 = 135;
constexpr int AddSongsLine2 = 136;
constexpr int DefaultMediaFilter = 143;
constexpr int MediaFiles = 198;

// Editing
constexpr int ConfirmRemove = 137;
constexpr int InvalidMediaType = 195;
constexpr int CommandCanceled = 209;
constexpr int NewGroupFolder = 217;
constexpr int NewPlayListFolder = 218;

// Playback and song times
constexpr int CalculatingTimes = 155;
constexpr int UnableToPlay = 171;

// Main frame: pane titles and the status bar's key summary
constexpr int MediaPlayerPaneTitle = 4000;
constexpr int ManagerPaneTitle = 4002;
constexpr int InformationPaneTitle = 150;
constexpr int PropertiesPaneTitle = 160;
constexpr int StatusBarKeys = 182;

// Properties pane captions
constexpr int DocFileName = 161;
constexpr int GroupName = 162;
constexpr int PlayListName = 163;
constexpr int SongFileName = 164;
constexpr int SongFolder = 165;
constexpr int DocFolder = 166;
constexpr int Latency = 173;
constexpr int ProgramPath = 189;
constexpr int DataPath = 190;
constexpr int CatPlaylistManager = 229;
constexpr int CatProgram = 230;
constexpr int CatOptions = 231;
constexpr int VolumeStep = 232;
constexpr int FFFRStep = 233;
constexpr int FontSize = 234;
constexpr int CatLyrics = 238;
constexpr int Artist = 239;
constexpr int Album = 240;
constexpr int Title = 241;
constexpr int SongCreator = 242;
constexpr int LyricLength = 243;
constexpr int LyricWriter = 244;
constexpr int Editor = 245;
constexpr int Version = 246;
constexpr int LyricDelay = 247;

// Further texts the program shows, numbered from 300 on to stay clear of the ids above.
constexpr int ColumnIcon = 300;       // " ", header of the note column
constexpr int ColumnSongNumber = 301; // "Song #"
constexpr int ColumnPlayList = 302;   // "Play List"
constexpr int ColumnSongTime = 303;   // "Song Time"
constexpr int ColumnStatus = 304;     // "Status"
constexpr int TotalPlaylistTime = 305;
constexpr int InfoBanner = 306;       // "...Gigdeck...", written into the cleared information pane
constexpr int TitleCreateGroup = 307; // enter-text dialog, mode 0 (trailing blank included)
constexpr int TitleCreateSetList = 308; // mode 1; mode 2 is SongLatencyTitle
constexpr int TitleEnterProperty = 309; // any other mode
constexpr int AboutNoteLine1 = 310;     // the About box's framed note
constexpr int AboutNoteLine2 = 311;
// Playback's own texts, from 340 on.
constexpr int AudioOutputFailed = 340;  // "The audio output failed:", then its reason
constexpr int AudioOutputMissing = 341; // then the stored output's name
constexpr int AudioOutputLost = 342;    // then the lost output's name

// On stage: fades, the double-start guard, autosave and recovery, printed set lists.
// Numbered from 33150 on, clear of the command ids 33101 and up whose prompts they are not.
constexpr int PlayIgnored = 33150; // %1: milliseconds since the start
constexpr int FadeTimePromptLine1 = 33151;
constexpr int FadeTimePromptLine2 = 33152;
constexpr int StartGuardPromptLine1 = 33153;
constexpr int StartGuardPromptLine2 = 33154;
constexpr int AutosaveFailed = 33160;
constexpr int RecoveryQuestion = 33161; // %1: the show, %2: when its copy was saved
constexpr int RecoveryRestore = 33162;
constexpr int RecoveryDiscard = 33163;
constexpr int RecoveryKeep = 33164;
constexpr int RecoveryRestored = 33165; // %1: when the copy was saved
constexpr int PrintTotal = 33170;
constexpr int PrintWithGaps = 33171; // %1: seconds between songs, %2: the running time
constexpr int PrintNoSongs = 33172;
constexpr int PrintNoLyrics = 33173;

} // namespace Ids
