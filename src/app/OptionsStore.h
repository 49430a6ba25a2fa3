#pragma once

// Persistence of the user options: the options file (a private-profile file in the
// data folder, one section) and the main window placement in the program's
// QSettings profile. Everything here runs on the UI thread.

#include <QLatin1String>
#include <QString>
#include <functional>

class QWidget;
class TCOptions;

// The options file's section and keys, and the placement values, as stored. Other
// code that names an option key uses these.
namespace OptionKey {
inline constexpr QLatin1String Section("Gigdeck");
inline constexpr QLatin1String LoadLastWindowState("LoadLastWindowState");
inline constexpr QLatin1String LoadLastFileOnProgramRun("LoadLastFileOnProgramRun");
inline constexpr QLatin1String LastLoadedFileName("LastLoadedFileName");
inline constexpr QLatin1String WhiteOnBlack("WhiteOnBlack");
inline constexpr QLatin1String DynamicPlayColours("DynamicPlayColours");
inline constexpr QLatin1String ConfirmFileRemove("ConfirmFileRemove");
inline constexpr QLatin1String FoldersSaveFormat("FoldersSaveFormat");
inline constexpr QLatin1String ImmediatePlay("ImmediatePlay");
inline constexpr QLatin1String PlaylistManagerImmediatePlay("PlaylistManagerImmediatePlay");
inline constexpr QLatin1String AutoSongAdvance("AutoSongAdvance");
inline constexpr QLatin1String AutoRecycle("AutoRecycle");
inline constexpr QLatin1String AutoPlayPlayList("AutoPlayPlayList");
inline constexpr QLatin1String LiveViewMode("LiveViewMode");
inline constexpr QLatin1String ValidMediaFileExtensions("ValidMediaFileExtensions");
inline constexpr QLatin1String LastMediaFileName("LastMediaFileName");
inline constexpr QLatin1String LastMediaFileExtSpec("LastMediaFileExtSpec");
inline constexpr QLatin1String LastGroupListName("LastGroupListName");
inline constexpr QLatin1String LastPlayListName("LastPlayListName");
inline constexpr QLatin1String LastSongName("LastSongName");
inline constexpr QLatin1String PlayListFontTypeName("PlayListFontTypeName");
inline constexpr QLatin1String LyricsFontTypeName("LyricsFontTypeName");
inline constexpr QLatin1String SongLatencySeconds("SongLatencySeconds");
inline constexpr QLatin1String FFFRTimeStep("FastFowardFastReverseTimeStep");
inline constexpr QLatin1String VolumeStep("VolumeStep");
inline constexpr QLatin1String DisableEditing("Disable Editing");
inline constexpr QLatin1String PlayListFontSize("PlayListFontSize");
inline constexpr QLatin1String LyricsFontSize("LyricsFontSize");
inline constexpr QLatin1String NumberLyricLines("NumberLyricLines");
inline constexpr QLatin1String FadeTimeSeconds("FadeTimeSeconds");
inline constexpr QLatin1String FadeOnStop("FadeOnStop");
inline constexpr QLatin1String StartGuardMs("DoubleStartGuardMilliseconds");
inline constexpr QLatin1String LastSongIndex("LastSongIndex");
// The stage screen.
inline constexpr QLatin1String LiveViewFullScreen("LiveViewFullScreen");
inline constexpr QLatin1String FitTypeToWindow("FitTypeToWindow");
inline constexpr QLatin1String LiveShowSongClock("LiveViewShowSongClock");
inline constexpr QLatin1String LiveShowTimeOfDay("LiveViewShowTimeOfDay");
inline constexpr QLatin1String LiveShowSetTimeLeft("LiveViewShowSetTimeLeft");
inline constexpr QLatin1String LiveShowLyrics("LiveViewShowLyrics");
inline constexpr QLatin1String LiveShowNext("LiveViewShowNext");
inline constexpr QLatin1String ShowSongNumberColumn("ShowSongNumberColumn");
inline constexpr QLatin1String ShowStatusColumn("ShowStatusColumn");
inline constexpr QLatin1String AudioOutput("AudioOutput");
inline constexpr QLatin1String AudioOutputName("AudioOutputName");

inline constexpr QLatin1String MainWindowFrameLayout("MainWindowFrameLayout");
inline constexpr QLatin1String WindowShowCmd("WindowShowCmd1");
inline constexpr QLatin1String WindowTop("WindowTop1");
inline constexpr QLatin1String WindowLeft("WindowLeft1");
inline constexpr QLatin1String WindowBottom("WindowBottom1");
inline constexpr QLatin1String WindowRight("WindowRight1");
inline constexpr QLatin1String WindowXMinimised("WindowXMinimised1");
inline constexpr QLatin1String WindowYMinimised("WindowYMinimised1");
inline constexpr QLatin1String WindowXMaximised("WindowXMaximised1");
inline constexpr QLatin1String WindowYMaximised("WindowYMaximised1");
} // namespace OptionKey

// DataFolder() + "Gigdeck.ini".
QString OptionsFilePath();

// Reads the options file into g_Options. False, with m_bOptionsFileFound false and
// nothing else changed, when the file cannot be opened.
bool LoadOptions(); // also clears what killed saves of the options file left behind
// Removes the temporary files of atomic saves of `optionsPath` that are older than
// `minAgeSeconds` (younger ones may belong to a save under way).
void RemoveStaleSaveFiles(const QString &optionsPath, int minAgeSeconds = 10);
bool LoadOptions(TCOptions &options, const QString &path);

// The playlist view's columns and the two font faces (which always win over the file).
void InitDisplayDefaults();
void InitDisplayDefaults(TCOptions &options);

// Writes every option atomically, creating the folder when missing; the previous
// file stays when the write fails (false). After a reset the file is deleted
// instead and the result is false.
bool SaveOptions();
bool SaveOptions(const TCOptions &options, const QString &path);

// Reads "LastLoadedFileName" and, when that file opens, hands its path to the
// document-open hook. Nothing happens without a hook.
void OpenLastLoadedFile();
void OpenLastLoadedFile(const QString &optionsPath);
void SetDocumentOpenHook(std::function<void(const QString &path)> hook);

// The frame's normal geometry and state as nine integers in `section` of the
// QSettings("Corvane", "Gigdeck") profile. Restore applies them only when they pass
// the tests (show command set, top and left at least 1, bottom and right at least 10)
// and says whether it did.
bool SaveWindowPlacement(QWidget *frame, const QString &section);
bool RestoreWindowPlacement(QWidget *frame, const QString &section);
