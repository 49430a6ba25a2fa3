/*
 * Moves the program's options between a TCOptions object and an ini file, and a window's position
 * between a widget and QSettings. Several functions come in pairs: one works on g_Options or the
 * standard path, the other on what it is given. InitDisplayDefaults has to run after LoadOptions,
 * because it overwrites the font faces that were read. The last document's path is saved with the
 * options but read back by OpenLastLoadedFile, which passes it to the hook set through
 * SetDocumentOpenHook.
 */
#include "app/OptionsStore.h"

#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/ProfileFile.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QWidget>
#include <iterator>
#include <utility>

namespace {

const QString kDefaultFontFace = QStringLiteral("Times New Roman");

// Windows show commands, as the placement record stores them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
// This and the next value are accepted on restore as minimised, though SaveWindowPlacement writes
// only 1, 2 or 3.
constexpr int kMinimize = 6;
constexpr int kShowMinNoActive = 7;

// One shared hook behind a function, made on first use, so it does not depend on the order in
// which globals are set up. It is empty until SetDocumentOpenHook fills it.
std::function<void(const QString &)> &DocumentOpenHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// A read counts only when it yields at least one character; its first character,
// lower-cased, decides.
bool ReadFlag(const ProfileFile &file, QLatin1String key, const QString &defaultValue,
              QChar decides, bool whenDecides, bool &member)
{
    QString value;
    // An empty value leaves the member as it was, and the false return tells the caller that
    // nothing was read.
    if (file.readString(OptionKey::Section, key, defaultValue, value) == 0)
        return false;
    // With 'n' and whenDecides false, "No" gives true == false, so the member becomes false; "Yes"
    // or any other word gives false == false, so it becomes true. With 'y' and true, only a word
    // starting with "y" turns the member on.
    member = (value.at(0).toLower() == decides) == whenDecides;
    return true;
}

// True unless the value starts with "n"; a missing key reads as "Yes".
bool ReadYesUnlessNo(const ProfileFile &file, QLatin1String key, bool &member)
{
    return ReadFlag(file, key, QStringLiteral("Yes"), u'n', false, member);
}

// True only when the value starts with "y".
void ReadNoUnlessYes(const ProfileFile &file, QLatin1String key, const QString &defaultValue,
                     bool &member)
{
    ReadFlag(file, key, defaultValue, u'y', true, member);
}

// An empty result keeps the member's old text, so a key that is present but blank does not clear
// it.
void ReadText(const ProfileFile &file, QLatin1String key, const QString &defaultValue,
              QString &member)
{
    QString value;
    if (file.readString(OptionKey::Section, key, defaultValue, value) > 0)
        member = value;
}

void ReadInt(const ProfileFile &file, QLatin1String key, int &member)
{
    // The present value is handed in as the default, so the initial values in TCOptions serve as
    // the defaults for numbers.
    member = file.readInt(OptionKey::Section, key, member);
}

// The stage screen's switches, all on unless the file says "No".
struct StageFlag
{
    QLatin1String key;
    // A pointer to member, applied as o.*flag.member, lets one table serve any TCOptions object.
    bool TCOptions::*member;
};
// LoadOptions and SaveOptions both walk this table, so a switch added here is read and written
// under the same key without further code.
constexpr StageFlag kStageFlags[] = {
    {OptionKey::LiveViewFullScreen, &TCOptions::m_bLiveViewFullScreen},
    {OptionKey::FitTypeToWindow, &TCOptions::m_bFitTypeToWindow},
    {OptionKey::LiveShowSongClock, &TCOptions::m_bLiveShowSongClock},
    {OptionKey::LiveShowTimeOfDay, &TCOptions::m_bLiveShowTimeOfDay},
    {OptionKey::LiveShowSetTimeLeft, &TCOptions::m_bLiveShowSetTimeLeft},
    {OptionKey::LiveShowLyrics, &TCOptions::m_bLiveShowLyrics},
    {OptionKey::LiveShowNext, &TCOptions::m_bLiveShowNext},
    {OptionKey::ShowSongNumberColumn, &TCOptions::m_bShowSongNumberColumn},
    {OptionKey::ShowStatusColumn, &TCOptions::m_bShowStatusColumn},
};

void WriteFlag(ProfileFile &file, QLatin1String key, bool on)
{
    // Writes the words that ReadFlag judges by their first letter, so both kinds of flag read back
    // as they were saved.
    file.writeString(OptionKey::Section, key, on ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void WriteText(ProfileFile &file, QLatin1String key, const QString &value)
{
    file.writeString(OptionKey::Section, key, value);
}

void WriteInt(ProfileFile &file, QLatin1String key, int value)
{
    file.writeString(OptionKey::Section, key, QString::number(value));
}

} // namespace

QString OptionsFilePath()
{
    return DataFolder() + QStringLiteral("Gigdeck.ini");
}

void RemoveStaleSaveFiles(const QString &optionsPath, int minAgeSeconds)
{
    // An atomic save writes "<name>.XXXXXX" beside the file and renames it over; a save
    // killed in between leaves that behind. A young one may be a save under way.
    const QFileInfo options(optionsPath);
    // The name is escaped so that its dot is literal, and the whole file name must match. For
    // Gigdeck.ini, "Gigdeck.ini.aBcDeF" matches, while "Gigdeck.ini.old" and "Gigdeck.ini.abc123"
    // do not.
    const QRegularExpression ownTemporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(options.fileName()) + QStringLiteral("\\.[A-Za-z]{6}")));
    // The newest time a leftover may carry and still be removed. With minAgeSeconds at 60, a file
    // changed 30 seconds ago stays and one changed 90 seconds ago goes.
    const QDateTime youngest = QDateTime::currentDateTime().addSecs(-minAgeSeconds);
    // The wildcard only narrows the listing; the stricter pattern above decides in the loop.
    const QFileInfoList entries = options.dir().entryInfoList(
        {options.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (ownTemporary.match(entry.fileName()).hasMatch() && entry.lastModified() < youngest)
            QFile::remove(entry.filePath());
    }
}

bool LoadOptions()
{
    const QString path = OptionsFilePath();
    // Done here and not in the overload below, so loading from a given path deletes nothing.
    RemoveStaleSaveFiles(path);
    return LoadOptions(g_Options, path);
}

bool LoadOptions(TCOptions &o, const QString &path)
{
    ProfileFile file(path);
    // On failure the found flag is the only member that changes; the other options keep the values
    // they had.
    if (!file.load()) {
        o.m_bOptionsFileFound = false;
        return false;
    }
    o.m_bOptionsFileFound = true;

    using namespace OptionKey;
    ReadYesUnlessNo(file, LoadLastWindowState, o.m_bLoadLastWindowState);
    ReadYesUnlessNo(file, LoadLastFileOnProgramRun, o.m_bLoadLastFileOnProgramRun);
    // Read into a local first, because this option has to be changed through its setter, and only
    // when a value was read.
    bool whiteOnBlack = o.m_bWhiteOnBlack;
    if (ReadYesUnlessNo(file, WhiteOnBlack, whiteOnBlack))
        o.SetWhiteOnBlack(whiteOnBlack);
    ReadYesUnlessNo(file, DynamicPlayColours, o.m_bDynamicPlayColours);
    ReadYesUnlessNo(file, ConfirmFileRemove, o.m_bConfirmFileRemove);
    ReadYesUnlessNo(file, FoldersSaveFormat, o.m_bFoldersSaveFormat);
    ReadYesUnlessNo(file, AutoSongAdvance, o.m_bAutoSongAdvance);
    ReadYesUnlessNo(file, AutoRecycle, o.m_bAutoRecycle);
    ReadYesUnlessNo(file, ImmediatePlay, o.m_bImmediatePlay);
    // With an empty default, a missing key reads as nothing and the member keeps its value. The
    // flags further down that pass "No" are switched off by a missing key instead.
    ReadNoUnlessYes(file, AutoPlayPlayList, QString(), o.m_bAutoPlayPlayList);
    ReadNoUnlessYes(file, LiveViewMode, QString(), o.m_bLiveViewMode);

    ReadText(file, LastMediaFileName, QString(), o.m_strLastMediaFileName);
    ReadText(file, LastMediaFileExtSpec, QStringLiteral("*.mp3"), o.m_strLastMediaFileExtSpec);
    ReadText(file, LastGroupListName, QString(), o.m_strLastGroupListName);
    ReadText(file, LastPlayListName, QString(), o.m_strLastPlayListName);
    ReadText(file, LastSongName, QString(), o.m_strLastSongName);
    // The current list is its own default, so a missing key leaves the built-in extensions in
    // place.
    ReadText(file, ValidMediaFileExtensions, o.m_strValidMediaFileExtensions,
             o.m_strValidMediaFileExtensions);

    ReadInt(file, SongLatencySeconds, o.m_nSongLatencySeconds);
    ReadInt(file, FFFRTimeStep, o.m_nFFFRTimeStep);
    ReadInt(file, VolumeStep, o.m_nVolumeStep);
    ReadInt(file, DisableEditing, o.m_nDisableEditing);
    ReadInt(file, PlayListFontSize, o.m_nPlayListFontSize);
    ReadText(file, PlayListFontTypeName, kDefaultFontFace, o.m_strPlayListFontTypeName);
    ReadInt(file, LyricsFontSize, o.m_nLyricsFontSize);
    ReadInt(file, NumberLyricLines, o.m_nNumberLyricLines);
    ReadText(file, LyricsFontTypeName, kDefaultFontFace, o.m_strLyricsFontTypeName);
    ReadNoUnlessYes(file, PlaylistManagerImmediatePlay, QStringLiteral("No"),
                    o.m_bPlaylistManagerImmediatePlay);
    ReadInt(file, FadeTimeSeconds, o.m_nFadeTimeSeconds);
    ReadNoUnlessYes(file, FadeOnStop, QStringLiteral("No"), o.m_bFadeOnStop);
    ReadInt(file, StartGuardMs, o.m_nStartGuardMs);
    ReadInt(file, LastSongIndex, o.m_nLastSongIndex);
    for (const StageFlag &flag : kStageFlags)
        ReadYesUnlessNo(file, flag.key, o.*flag.member);
    ReadText(file, AudioOutput, QString(), o.m_strAudioOutput);
    ReadText(file, AudioOutputName, QString(), o.m_strAudioOutputName);
    return true;
}

void InitDisplayDefaults()
{
    InitDisplayDefaults(g_Options);
}

// Fills in what the options file does not decide: header texts, font faces and the column layout.
// The header members must be set before the loop below copies them.
void InitDisplayDefaults(TCOptions &o)
{
    o.m_strHeaderBlank = LoadString(Ids::ColumnIcon);
    o.m_strHeaderSongNo = LoadString(Ids::ColumnSongNumber);
    o.m_strHeaderPlayList = LoadString(Ids::ColumnPlayList);
    o.m_strHeaderSongTime = LoadString(Ids::ColumnSongTime);
    o.m_strHeaderStatus = LoadString(Ids::ColumnStatus);

    // The faces stored in the options file never take effect.
    o.m_strPlayListFontTypeName = kDefaultFontFace;
    o.m_strLyricsFontTypeName = kDefaultFontFace;

    const struct
    {
        // Refers to the member instead of copying it, which is enough because the table does not
        // outlive this call.
        const QString &header;
        int width;
    } columns[] = {
        {o.m_strHeaderBlank, 64},    {o.m_strHeaderSongNo, 64},     {o.m_strHeaderStatus, 96},
        {o.m_strHeaderSongTime, 96}, {o.m_strHeaderPlayList, 1024},
    };
    // The row count comes from the table, five at present. A further row also needs room in
    // m_strColumnHeaders and m_nColumnWidths.
    o.m_nColumns = int(std::size(columns));
    for (int i = 0; i < o.m_nColumns; ++i) {
        o.m_strColumnHeaders[i] = columns[i].header;
        o.m_nColumnWidths[i] = columns[i].width;
    }
}

bool SaveOptions()
{
    return SaveOptions(g_Options, OptionsFilePath());
}

bool SaveOptions(const TCOptions &o, const QString &path)
{
    // A requested reset deletes the file, so the next LoadOptions from this path finds none and
    // keeps the defaults. It returns false like a failed save, so false alone does not mean an
    // error.
    if (o.m_nResetOnNextStart != 0) {
        QFile::remove(path);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;

    // Start from the file as it is, so keys and sections of others survive.
    ProfileFile file(path);
    // The result is not needed: on a first save there is no file yet, and the keys are simply
    // written to an empty profile.
    file.load();

    using namespace OptionKey;
    WriteFlag(file, LoadLastWindowState, o.m_bLoadLastWindowState);
    WriteFlag(file, LoadLastFileOnProgramRun, o.m_bLoadLastFileOnProgramRun);
    // Folder and name are joined into one path. LoadOptions does not read this key;
    // OpenLastLoadedFile does. If both parts are empty, the saved text is empty and nothing is
    // reopened.
    WriteText(file, LastLoadedFileName, o.m_strDocFolder + o.m_strDocFileName);
    WriteFlag(file, WhiteOnBlack, o.m_bWhiteOnBlack);
    WriteFlag(file, DynamicPlayColours, o.m_bDynamicPlayColours);
    WriteFlag(file, ConfirmFileRemove, o.m_bConfirmFileRemove);
    WriteFlag(file, FoldersSaveFormat, o.m_bFoldersSaveFormat);
    WriteFlag(file, ImmediatePlay, o.m_bImmediatePlay);
    WriteFlag(file, PlaylistManagerImmediatePlay, o.m_bPlaylistManagerImmediatePlay);
    WriteFlag(file, AutoSongAdvance, o.m_bAutoSongAdvance);
    WriteFlag(file, AutoRecycle, o.m_bAutoRecycle);
    WriteFlag(file, AutoPlayPlayList, o.m_bAutoPlayPlayList);
    WriteFlag(file, LiveViewMode, o.m_bLiveViewMode);
    WriteText(file, ValidMediaFileExtensions, o.m_strValidMediaFileExtensions);
    WriteText(file, LastMediaFileName, o.m_strLastMediaFileName);
    WriteText(file, LastMediaFileExtSpec, o.m_strLastMediaFileExtSpec);
    WriteText(file, LastGroupListName, o.m_strLastGroupListName);
    WriteText(file, LastPlayListName, o.m_strLastPlayListName);
    WriteText(file, LastSongName, o.m_strLastSongName);
    WriteText(file, PlayListFontTypeName, o.m_strPlayListFontTypeName);
    WriteText(file, LyricsFontTypeName, o.m_strLyricsFontTypeName);
    WriteInt(file, SongLatencySeconds, o.m_nSongLatencySeconds);
    WriteInt(file, FFFRTimeStep, o.m_nFFFRTimeStep);
    WriteInt(file, VolumeStep, o.m_nVolumeStep);
    WriteInt(file, DisableEditing, o.m_nDisableEditing);
    WriteInt(file, PlayListFontSize, o.m_nPlayListFontSize);
    WriteInt(file, LyricsFontSize, o.m_nLyricsFontSize);
    WriteInt(file, NumberLyricLines, o.m_nNumberLyricLines);
    WriteInt(file, FadeTimeSeconds, o.m_nFadeTimeSeconds);
    WriteFlag(file, FadeOnStop, o.m_bFadeOnStop);
    WriteInt(file, StartGuardMs, o.m_nStartGuardMs);
    WriteInt(file, LastSongIndex, o.m_nLastSongIndex);
    // The same table as in LoadOptions, so the keys cannot drift apart.
    for (const StageFlag &flag : kStageFlags)
        WriteFlag(file, flag.key, o.*flag.member);
    WriteText(file, AudioOutput, o.m_strAudioOutput);
    WriteText(file, AudioOutputName, o.m_strAudioOutputName);
    // Up to here the keys were only set on the profile object; this call puts them on disk, and
    // its result is the function's.
    return file.save();
}

void SetDocumentOpenHook(std::function<void(const QString &path)> hook)
{
    // Replaces any earlier hook; an empty function switches reopening off.
    DocumentOpenHook() = std::move(hook);
}

void OpenLastLoadedFile()
{
    OpenLastLoadedFile(OptionsFilePath());
}

void OpenLastLoadedFile(const QString &optionsPath)
{
    ProfileFile file(optionsPath);
    // A file that cannot be loaded needs no check of its own: the key then reads as the empty
    // default and the function returns below. The option LoadLastFileOnProgramRun is not consulted
    // here, so a caller that wants to honour it must test it first.
    file.load();
    QString path;
    if (file.readString(OptionKey::Section, OptionKey::LastLoadedFileName, QString(), path) == 0)
        return;
    // Both tests are needed: the document may have been moved or deleted since the save, and
    // calling an empty std::function throws.
    if (FileExists(path) && DocumentOpenHook())
        DocumentOpenHook()(path);
}

bool SaveWindowPlacement(QWidget *frame, const QString &section)
{
    // The rectangle the window has when neither maximised nor full screen, so that leaving the
    // maximised state after a restore gives the old size. The current geometry stands in when Qt
    // has no such rectangle.
    QRect normal = frame->normalGeometry();
    if (!normal.isValid())
        normal = frame->geometry();
    // Full screen has no show command of its own here and is stored as maximised, so the window
    // comes back maximised. A minimised window is stored as minimised even if it is also
    // maximised.
    const bool maximized = frame->isMaximized() || frame->isFullScreen();
    const int showCmd = frame->isMinimized() ? kShowMinimized
                        : maximized          ? kShowMaximized
                                             : kShowNormal;
    // Windows rectangles end one past the last pixel. Qt keeps no minimised position.
    const QPoint maxPosition = maximized ? frame->geometry().topLeft() : QPoint(-1, -1);

    QSettings settings(QStringLiteral("Corvane"), QStringLiteral("Gigdeck"));
    settings.beginGroup(section);
    using namespace OptionKey;
    settings.setValue(WindowShowCmd, showCmd);
    settings.setValue(WindowTop, normal.top());
    settings.setValue(WindowLeft, normal.left());
    // Top 100 and height 600 store 700, where QRect::bottom() would give 699.
    // RestoreWindowPlacement subtracts again and gets 600 back.
    settings.setValue(WindowBottom, normal.top() + normal.height());
    settings.setValue(WindowRight, normal.left() + normal.width());
    settings.setValue(WindowXMinimised, -1);
    settings.setValue(WindowYMinimised, -1);
    settings.setValue(WindowXMaximised, maxPosition.x());
    settings.setValue(WindowYMaximised, maxPosition.y());
    settings.endGroup();
    return true;
}

bool RestoreWindowPlacement(QWidget *frame, const QString &section)
{
    // The names and the section must equal those in SaveWindowPlacement, or the record is not
    // found.
    QSettings settings(QStringLiteral("Corvane"), QStringLiteral("Gigdeck"));
    settings.beginGroup(section);
    const auto read = [&settings](QLatin1String key, int defaultValue) {
        return settings.value(key, defaultValue).toInt();
    };
    using namespace OptionKey;
    // -1 stands for a record that was never saved. Each check from here on returns before the
    // frame is touched, so after false the caller still has the window as it was.
    const int showCmd = read(WindowShowCmd, -1);
    if (showCmd == -1)
        return false;
    const int top = read(WindowTop, -1);
    const int left = read(WindowLeft, -1);
    // A missing edge reads as -1 and is turned away here too.
    if (top < 1 || left < 1)
        return false;
    const int bottom = read(WindowBottom, 400);
    const int right = read(WindowRight, 400);
    if (bottom < 10 || right < 10)
        return false;
    // The minimised and maximised positions are not applied: the window system places
    // a minimised or maximised Qt window itself.

    const Qt::WindowStates others =
        frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    // The window is put in its normal state before the rectangle is set, so that the rectangle
    // becomes its normal geometry. Minimised or maximised is added afterwards; in the other order
    // the size could be applied to a maximised window.
    frame->setWindowState(others);
    frame->setGeometry(QRect(left, top, right - left, bottom - top));
    // Any show command not named here, kShowNormal included, leaves the window in its normal
    // state.
    if (showCmd == kShowMaximized)
        frame->setWindowState(others | Qt::WindowMaximized);
    else if (showCmd == kShowMinimized || showCmd == kMinimize || showCmd == kShowMinNoActive)
        frame->setWindowState(others | Qt::WindowMinimized);
    return true;
}
