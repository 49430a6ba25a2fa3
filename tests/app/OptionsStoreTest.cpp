// The options file and the window placement.

#include "app/OptionsStore.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

namespace {

// A file that is absent or can't be opened gives an empty array, just as an empty file does, so a
// test must compare against text it expects to find and can't tell those two cases apart.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a new fixture object, and with it its own temporary folder and newly constructed
// options, so nothing a test saves or changes reaches the next one. The options sit behind a
// pointer so that a table-driven test can swap in a new set for each row.
class OptionsFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can take the folder for
    // granted. The path is only put together: neither the file nor its two folders exist yet,
    // which the first-run and folder-creating tests depend on.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Corvane/Gigdeck/Gigdeck.ini");
    }

    // Writes an options file with the given key lines and loads it.
    bool LoadWith(const QByteArray &keyLines)
    {
        // The section line is added here, so callers pass key lines alone, each with its own line
        // end.
        testsupport::writeFile(dir, "Corvane/Gigdeck/Gigdeck.ini", "[Gigdeck]\n" + keyLines);
        // Loads into the options as they stand rather than into a new object. Tests use this to
        // set a value first and then see whether the load replaces it or leaves it.
        return LoadOptions(*options, path);
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TCOptions> options = std::make_unique<TCOptions>();
};

} // namespace

// The file name is appended directly, so DataFolder() has to end in a slash. The base folder is
// asked of QStandardPaths instead of being spelled out, which lets the test hold wherever that
// location is on the machine.
TEST(OptionsFilePath, IsTheIniInTheDataFolder)
{
    const QString path = OptionsFilePath();
    EXPECT_EQ(path, DataFolder() + "Gigdeck.ini");
    EXPECT_TRUE(path.endsWith("/Corvane/Gigdeck/Gigdeck.ini"));
    EXPECT_TRUE(
        path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

// With no file at all, LoadOptions returns false and applies none of the missing-key fallbacks:
// the font face and extension spec stay empty and recycling stays off. A file that exists but
// lacks those keys gives "Times New Roman", "*.mp3" and on instead, as the next test shows.
TEST_F(OptionsFileTest, FirstRunKeepsEveryStaticValue)
{
    // An untouched object to compare the colours with, since the load must not alter what the
    // constructor set.
    const TCOptions fresh;
    EXPECT_FALSE(LoadOptions(*options, path));
    EXPECT_FALSE(options->m_bOptionsFileFound);
    EXPECT_TRUE(options->m_strLastMediaFileExtSpec.isEmpty());
    EXPECT_FALSE(options->m_bAutoRecycle);
    EXPECT_TRUE(options->m_bLoadLastWindowState);
    EXPECT_TRUE(options->m_strPlayListFontTypeName.isEmpty());
    EXPECT_EQ(options->m_strValidMediaFileExtensions, "mid mp3 wav wma");
    EXPECT_EQ(options->m_nSongLatencySeconds, 15);
    EXPECT_EQ(options->m_nLyricsFontSize, 18);
    EXPECT_EQ(options->m_crBackground, fresh.m_crBackground);
    EXPECT_EQ(options->m_crText, fresh.m_crText);
}

// Once a file exists, each missing key takes one of two kinds of fallback: a fixed value, such as
// on for AutoRecycle, or whatever the option held before the load, as AutoPlayPlayList shows.
TEST_F(OptionsFileTest, MissingKeysTakeTheirFallbacks)
{
    options->m_bAutoPlayPlayList = true; // "unchanged" means unchanged, not off
    // A single key is enough to count as a found file. Its 24 differs from the usual 14, so the
    // check below proves the line was read.
    ASSERT_TRUE(LoadWith("PlayListFontSize=24\n"));
    EXPECT_TRUE(options->m_bOptionsFileFound);
    EXPECT_TRUE(options->m_bAutoRecycle); // on when missing, although off on a first run
    EXPECT_TRUE(options->m_bAutoPlayPlayList);
    EXPECT_FALSE(options->m_bLiveViewMode);
    EXPECT_FALSE(options->m_bPlaylistManagerImmediatePlay);
    EXPECT_EQ(options->m_strLastMediaFileExtSpec, "*.mp3");
    EXPECT_EQ(options->m_nPlayListFontSize, 24);
    EXPECT_EQ(options->m_nLyricsFontSize, 18);
    EXPECT_EQ(options->m_nSongLatencySeconds, 15);
    EXPECT_EQ(options->m_strValidMediaFileExtensions, "mid mp3 wav wma");
    EXPECT_EQ(options->m_strPlayListFontTypeName, "Times New Roman");
    EXPECT_EQ(options->m_strLyricsFontTypeName, "Times New Roman");
}

// The keys don't share one rule for unclear values. "maybe" switches AutoSongAdvance on but
// PlaylistManagerImmediatePlay off, so the first goes off only for a no-like text and the second
// goes on only for a yes-like one. Under the second kind of rule "1" is not a yes, and
// AutoPlayPlayList goes off.
TEST_F(OptionsFileTest, YesNoValuesFollowTheirKeysRule)
{
    const struct
    {
        const char *line;
        // A pointer to member lets one loop set and check a different flag in each row.
        bool TCOptions::*member;
        // Where the text decides the result, the two values are opposites, so a line that was
        // never read can't pass. Only the empty-value rows have them equal, once for each state.
        bool before, after;
    } cases[] = {
        {"AutoSongAdvance=maybe", &TCOptions::m_bAutoSongAdvance, false, true},
        {"AutoSongAdvance=nope", &TCOptions::m_bAutoSongAdvance, true, false},
        {"AutoSongAdvance=NO", &TCOptions::m_bAutoSongAdvance, true, false},
        {"AutoRecycle=", &TCOptions::m_bAutoRecycle, false, false}, // empty: unchanged
        {"AutoRecycle=", &TCOptions::m_bAutoRecycle, true, true},
        {"AutoPlayPlayList=YES", &TCOptions::m_bAutoPlayPlayList, false, true},
        {"AutoPlayPlayList=1", &TCOptions::m_bAutoPlayPlayList, true, false},
        {"LiveViewMode=y", &TCOptions::m_bLiveViewMode, false, true},
        {"LiveViewMode=No", &TCOptions::m_bLiveViewMode, true, false},
        {"PlaylistManagerImmediatePlay=Yes", &TCOptions::m_bPlaylistManagerImmediatePlay, false,
         true},
        {"PlaylistManagerImmediatePlay=maybe", &TCOptions::m_bPlaylistManagerImmediatePlay, true,
         false},
    };
    for (const auto &c : cases) {
        // A new object for each row keeps flags loaded by earlier rows out of this one. The
        // starting value must be set after this and before the load.
        options = std::make_unique<TCOptions>();
        (*options).*c.member = c.before;
        ASSERT_TRUE(LoadWith(QByteArray(c.line) + "\n"));
        EXPECT_EQ((*options).*c.member, c.after) << c.line << " from " << c.before;
    }
}

// The flag and the two view colours must change together, because only the flag is stored in the
// file.
TEST_F(OptionsFileTest, WhiteOnBlackNoGivesBlackOnWhite)
{
    ASSERT_TRUE(LoadWith("WhiteOnBlack=no\n"));
    EXPECT_FALSE(options->m_bWhiteOnBlack);
    EXPECT_EQ(options->m_crBackground, Rgb(255, 255, 255));
    EXPECT_EQ(options->m_crText, Rgb(0, 0, 0));

    // Loads into the same object, which now holds black on white, so the colours really have to be
    // switched back and can't pass on their constructed values.
    ASSERT_TRUE(LoadWith("WhiteOnBlack=Yes\n"));
    EXPECT_TRUE(options->m_bWhiteOnBlack);
    EXPECT_EQ(options->m_crBackground, Rgb(0, 0, 0));
    EXPECT_EQ(options->m_crText, Rgb(255, 255, 255));
}

// Numbers are read from the front: "  12 steps" skips the blanks and stops after 12, while "abc"
// has no digits and gives 0, not the fallback of 15. Keys match in any letter case, texts lose
// their outer blanks, and an empty value leaves the option as it was.
TEST_F(OptionsFileTest, IntegersAndTextsFollowTheProfileRules)
{
    // Gives the empty LastGroupListName line something to preserve; starting from an empty name,
    // keeping and clearing would look the same.
    options->m_strLastGroupListName = "Kept";
    ASSERT_TRUE(LoadWith("SongLatencySeconds=abc\n"
                         "VolumeStep=  12 steps\n"
                         "FastFowardFastReverseTimeStep=-3\n"
                         "disable editing=1\n"
                         "NumberLyricLines=\n"
                         "LastGroupListName=\n"
                         "LastPlayListName=  Encore  \n"
                         "ValidMediaFileExtensions=flac ogg\n"));
    EXPECT_EQ(options->m_nSongLatencySeconds, 0); // not a number
    EXPECT_EQ(options->m_nVolumeStep, 12);
    EXPECT_EQ(options->m_nFFFRTimeStep, -3); // no range test
    EXPECT_EQ(options->m_nDisableEditing, 1);
    EXPECT_EQ(options->m_nNumberLyricLines, 2); // empty: the current value
    EXPECT_EQ(options->m_strLastGroupListName, "Kept");
    EXPECT_EQ(options->m_strLastPlayListName, "Encore");
    EXPECT_EQ(options->m_strValidMediaFileExtensions, "flac ogg");
}

// InitDisplayDefaults has the last word over the loaded font faces, so calling it after
// LoadOptions discards the user's stored names, and the next save writes the defaults over them in
// the file.
TEST_F(OptionsFileTest, DisplayDefaultsOverrideTheStoredFontFaces)
{
    ASSERT_TRUE(LoadWith("PlayListFontTypeName=Arial\nLyricsFontTypeName=Courier\n"));
    // Shows that the load did take the stored face, so the change after the next call can only
    // come from InitDisplayDefaults.
    EXPECT_EQ(options->m_strPlayListFontTypeName, "Arial");
    InitDisplayDefaults(*options);
    EXPECT_EQ(options->m_strPlayListFontTypeName, "Times New Roman");
    EXPECT_EQ(options->m_strLyricsFontTypeName, "Times New Roman");

    EXPECT_EQ(options->m_nColumns, 5);
    const QStringList headers = {" ", "Song #", "Status", "Song Time", "Play List"};
    const int widths[] = {64, 64, 96, 96, 1024};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(options->m_strColumnHeaders[i], headers.at(i));
        EXPECT_EQ(options->m_nColumnWidths[i], widths[i]);
    }

    ASSERT_TRUE(SaveOptions(*options, path));
    const QByteArray saved = ReadBytes(path);
    // The leading line break ties the match to the start of a line, so the key can't be matched as
    // the tail of a longer one.
    EXPECT_TRUE(saved.contains("\nPlayListFontTypeName=Times New Roman\n"));
    EXPECT_FALSE(saved.contains("Arial"));
}

// Comparing the whole file pins the key order, the spelling, the line ends and the absence of
// extra keys all at once. Adding, renaming or moving a key in SaveOptions means changing this text
// too.
TEST_F(OptionsFileTest, SaveWritesEveryKeyInOrderAndCreatesTheFolder)
{
    // Folder and file name are joined as they are to form LastLoadedFileName, so the folder brings
    // its own trailing slash: "/shows/" and "Friday.gdk" give "/shows/Friday.gdk".
    options->m_strDocFolder = "/shows/";
    options->m_strDocFileName = "Friday.gdk";
    options->m_bAutoPlayPlayList = true;
    options->m_nVolumeStep = -1;
    // Makes sure that neither folder level is there beforehand, so the save itself has to create
    // both.
    ASSERT_FALSE(QFile::exists(dir.filePath("Corvane")));
    ASSERT_TRUE(SaveOptions(*options, path));
    EXPECT_EQ(ReadBytes(path), "[Gigdeck]\n"
                               "LoadLastWindowState=Yes\n"
                               "LoadLastFileOnProgramRun=Yes\n"
                               "LastLoadedFileName=/shows/Friday.gdk\n"
                               "WhiteOnBlack=Yes\n"
                               "DynamicPlayColours=Yes\n"
                               "ConfirmFileRemove=Yes\n"
                               "FoldersSaveFormat=Yes\n"
                               "ImmediatePlay=Yes\n"
                               "PlaylistManagerImmediatePlay=No\n"
                               "AutoSongAdvance=Yes\n"
                               "AutoRecycle=No\n"
                               "AutoPlayPlayList=Yes\n"
                               "LiveViewMode=No\n"
                               "ValidMediaFileExtensions=mid mp3 wav wma\n"
                               "LastMediaFileName=\n"
                               "LastMediaFileExtSpec=\n"
                               "LastGroupListName=\n"
                               "LastPlayListName=\n"
                               "LastSongName=\n"
                               "PlayListFontTypeName=\n"
                               "LyricsFontTypeName=\n"
                               "SongLatencySeconds=15\n"
                               "FastFowardFastReverseTimeStep=2\n"
                               "VolumeStep=-1\n"
                               "Disable Editing=0\n"
                               "PlayListFontSize=14\n"
                               "LyricsFontSize=18\n"
                               "NumberLyricLines=2\n"
                               "FadeTimeSeconds=3\n"
                               "FadeOnStop=No\n"
                               "DoubleStartGuardMilliseconds=300\n"
                               "LastSongIndex=-1\n"
                               "LiveViewFullScreen=Yes\n"
                               "FitTypeToWindow=Yes\n"
                               "LiveViewShowSongClock=Yes\n"
                               "LiveViewShowTimeOfDay=Yes\n"
                               "LiveViewShowSetTimeLeft=Yes\n"
                               "LiveViewShowLyrics=Yes\n"
                               "LiveViewShowNext=Yes\n"
                               "ShowSongNumberColumn=Yes\n"
                               "ShowStatusColumn=Yes\n"
                               "AudioOutput=\n"
                               "AudioOutputName=\n");
}

// Covers the full cycle: save, load into a new object, compare, then save again. A new option
// needs a value here and an entry in the matching list below, or its round trip goes untested.
TEST_F(OptionsFileTest, RoundTripKeepsEveryOption)
{
    TCOptions &o = *options;
    // Uses the setter because the colours are compared below as well; assigning the flag alone
    // would leave them at their old pair.
    o.SetWhiteOnBlack(false);
    o.m_bLoadLastWindowState = o.m_bLoadLastFileOnProgramRun = o.m_bDynamicPlayColours = false;
    o.m_bConfirmFileRemove = o.m_bFoldersSaveFormat = o.m_bImmediatePlay = false;
    o.m_bAutoSongAdvance = false;
    o.m_bAutoRecycle = o.m_bAutoPlayPlayList = o.m_bLiveViewMode = true;
    o.m_bPlaylistManagerImmediatePlay = true;
    o.m_bLiveViewFullScreen = o.m_bFitTypeToWindow = o.m_bLiveShowSongClock = false;
    o.m_bLiveShowTimeOfDay = o.m_bLiveShowSetTimeLeft = o.m_bLiveShowLyrics = false;
    o.m_bLiveShowNext = o.m_bShowSongNumberColumn = o.m_bShowStatusColumn = false;
    // The reader strips quotes only when the same mark stands at both ends. This text merely ends
    // in one, so it must come back whole.
    o.m_strValidMediaFileExtensions = "mp3 \"my ext\"";
    // The equals sign inside the value checks that a line is split at its first "=" only, and the
    // accented letter checks that the text encoding survives.
    o.m_strLastMediaFileName = QString::fromUtf8("Caf\u00e9 = song.mp3");
    o.m_strLastMediaFileExtSpec = "*.wav";
    o.m_strLastGroupListName = "Group";
    o.m_strLastPlayListName = "List";
    o.m_strLastSongName = "Song.mid";
    o.m_strPlayListFontTypeName = o.m_strLyricsFontTypeName = "Times New Roman";
    o.m_nSongLatencySeconds = 30;
    o.m_nFFFRTimeStep = 4;
    o.m_nVolumeStep = 10;
    o.m_nDisableEditing = 1;
    o.m_nPlayListFontSize = 20;
    o.m_nLyricsFontSize = 22;
    o.m_nNumberLyricLines = 3;
    o.m_nFadeTimeSeconds = 7;
    o.m_bFadeOnStop = true;
    // Zero must come back as a real value and not be taken for a missing one, which a new object
    // would show as 300.
    o.m_nStartGuardMs = 0;
    o.m_nLastSongIndex = 4;
    o.m_strAudioOutput = "alsa_output.usb-Stage_Interface-00.analog-stereo";
    o.m_strAudioOutputName = "Stage Interface = Analog Stereo";
    ASSERT_TRUE(SaveOptions(o, path));
    const QByteArray first = ReadBytes(path);

    TCOptions back;
    ASSERT_TRUE(LoadOptions(back, path));
    EXPECT_EQ(back.m_bWhiteOnBlack, false);
    EXPECT_EQ(back.m_crBackground, o.m_crBackground);
    EXPECT_EQ(back.m_crText, o.m_crText);
    for (bool TCOptions::*flag : {&TCOptions::m_bLoadLastWindowState,
                                  &TCOptions::m_bLoadLastFileOnProgramRun,
                                  &TCOptions::m_bDynamicPlayColours,
                                  &TCOptions::m_bConfirmFileRemove,
                                  &TCOptions::m_bFoldersSaveFormat,
                                  &TCOptions::m_bImmediatePlay,
                                  &TCOptions::m_bAutoSongAdvance,
                                  &TCOptions::m_bAutoRecycle,
                                  &TCOptions::m_bAutoPlayPlayList,
                                  &TCOptions::m_bLiveViewMode,
                                  &TCOptions::m_bPlaylistManagerImmediatePlay,
                                  &TCOptions::m_bFadeOnStop,
                                  &TCOptions::m_bLiveViewFullScreen,
                                  &TCOptions::m_bFitTypeToWindow,
                                  &TCOptions::m_bLiveShowSongClock,
                                  &TCOptions::m_bLiveShowTimeOfDay,
                                  &TCOptions::m_bLiveShowSetTimeLeft,
                                  &TCOptions::m_bLiveShowLyrics,
                                  &TCOptions::m_bLiveShowNext,
                                  &TCOptions::m_bShowSongNumberColumn,
                                  &TCOptions::m_bShowStatusColumn})
        EXPECT_EQ(back.*flag, o.*flag);
    for (QString TCOptions::*text :
         {&TCOptions::m_strValidMediaFileExtensions, &TCOptions::m_strLastMediaFileName,
          &TCOptions::m_strLastMediaFileExtSpec, &TCOptions::m_strLastGroupListName,
          &TCOptions::m_strLastPlayListName, &TCOptions::m_strLastSongName,
          &TCOptions::m_strPlayListFontTypeName, &TCOptions::m_strLyricsFontTypeName,
          &TCOptions::m_strAudioOutput, &TCOptions::m_strAudioOutputName})
        EXPECT_EQ(back.*text, o.*text);
    for (int TCOptions::*number : {&TCOptions::m_nSongLatencySeconds, &TCOptions::m_nFFFRTimeStep,
                                   &TCOptions::m_nVolumeStep, &TCOptions::m_nDisableEditing,
                                   &TCOptions::m_nPlayListFontSize, &TCOptions::m_nLyricsFontSize,
                                   &TCOptions::m_nNumberLyricLines, &TCOptions::m_nFadeTimeSeconds,
                                   &TCOptions::m_nStartGuardMs, &TCOptions::m_nLastSongIndex})
        EXPECT_EQ(back.*number, o.*number);

    // Saves the reloaded options over the same file. Equal bytes mean that the load lost nothing
    // the save writes, and that existing keys are replaced where they stand instead of being added
    // again.
    ASSERT_TRUE(SaveOptions(back, path));
    EXPECT_EQ(ReadBytes(path), first);
}

// A save edits the file in place. The section is found in any letter case and keeps its own
// spelling and position, VolumeStep changes from 3 to 7 on its own line, and the unknown key
// Future stays.
TEST_F(OptionsFileTest, SaveKeepsKeysAndSectionsOfOthers)
{
    testsupport::writeFile(dir, "Corvane/Gigdeck/Gigdeck.ini",
                           "[Other]\nx=1\n\n[gigdeck]\nVolumeStep=3\nFuture=kept\n");
    options->m_nVolumeStep = 7;
    ASSERT_TRUE(SaveOptions(*options, path));
    const QByteArray saved = ReadBytes(path);
    // Only the start is compared, because the keys this file lacked are added after the ones it
    // had.
    EXPECT_TRUE(saved.startsWith("[Other]\nx=1\n\n[gigdeck]\nVolumeStep=7\nFuture=kept\n"));
    EXPECT_EQ(saved.count("VolumeStep="), 1);
}

// With the reset flag set, SaveOptions deletes the file and returns false, so a false result does
// not always mean that writing failed.
TEST_F(OptionsFileTest, ResetDeletesTheFileAndTheNextStartIsAFirstRun)
{
    // The file has to exist first, or its absence afterwards would prove nothing.
    ASSERT_TRUE(SaveOptions(*options, path));
    options->m_nResetOnNextStart = 1;
    EXPECT_FALSE(SaveOptions(*options, path));
    EXPECT_FALSE(QFile::exists(path));

    TCOptions next;
    EXPECT_FALSE(LoadOptions(next, path));
    EXPECT_FALSE(next.m_bOptionsFileFound);
}

// A save killed between writing and renaming leaves "Gigdeck.ini.XXXXXX" behind; the next
// start removes those, but not one young enough to belong to a save under way, nor
// anything else beside the file.
TEST_F(OptionsFileTest, StaleTemporaryFilesOfKilledSavesGoAtTheNextStart)
{
    ASSERT_TRUE(SaveOptions(*options, path));
    const QString folder = QFileInfo(path).path() + "/";
    // Creates a file beside the options file and sets its modification time back by the given
    // seconds, since the clean-up judges by age. The checks inside are EXPECT because ASSERT
    // returns without a value and won't compile in a lambda that returns one. The file must be
    // open for setFileTime to work.
    const auto make = [&](const QString &name, int ageSeconds) {
        const QString file = testsupport::writeFile(dir, "Corvane/Gigdeck/" + name, "[Gigdeck]\n");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                  QFileDevice::FileModificationTime));
        return file;
    };
    const QString stale = make("Gigdeck.ini.AbCdEf", 3600);
    const QString young = make("Gigdeck.ini.GhIjKl", 0);
    // All three are as old as the stale file, so only their names can save them: "bak" has three
    // characters instead of six, "AbCdEf1" has seven, and "Other.ini" is not this options file.
    const QString others[] = {make("Gigdeck.ini.bak", 3600), make("Other.ini.AbCdEf", 3600),
                              make("Gigdeck.ini.AbCdEf1", 3600)};
    RemoveStaleSaveFiles(path);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(young));
    for (const QString &other : others)
        EXPECT_TRUE(QFile::exists(other)) << other.toStdString();
    // The options file itself must survive the clean-up and still load.
    EXPECT_TRUE(LoadOptions(*options, path));
}

TEST_F(OptionsFileTest, FailedSaveReturnsFalseAndKeepsTheOldFile)
{
    ASSERT_TRUE(SaveOptions(*options, path));
    const QByteArray old = ReadBytes(path);

    // The file system refuses the new contents part way: a file size limit makes
    // every write past it fail, whoever runs the test.
    options->m_strLastSongName = QString(4000, u's');
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // The 4000-character song name alone is far past 256 bytes, so the write is sure to hit the
    // limit. Only the soft limit is lowered; the hard one stays, which lets the process raise it
    // again without special rights.
    limited.rlim_cur = 256;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it turns
    // into an ordinary write error that SaveOptions can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit covers every file the process writes, so the result is only stored here and
    // checked once the limit and the signal handler are back in place.
    const bool result = SaveOptions(*options, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir.filePath("Corvane/Gigdeck")).entryList(QDir::Files),
              QStringList({"Gigdeck.ini"})); // no temporary file left behind
}

// A plain file stands where a folder is needed, so creating the folder fails even for a user whom
// permissions would not stop.
TEST_F(OptionsFileTest, SaveIntoAFolderThatCannotExistFails)
{
    const QString blocker = testsupport::writeFile(dir, "blocker", "a file, not a folder");
    EXPECT_FALSE(SaveOptions(*options, blocker + "/Gigdeck/Gigdeck.ini"));
}

// The document is opened only if the stored name is that of an existing file. A missing file, an
// empty value, an absent key and an absent options file all pass without a call to the hook.
TEST_F(OptionsFileTest, OpenLastLoadedFileHandsAnExistingFileToTheDocument)
{
    const QString show = testsupport::writeFile(dir, "shows/Friday.gdk", "x");
    QStringList opened;
    // The hook stands in for the document and records each file it is given. It refers to a local
    // list, so it must not outlive this test.
    SetDocumentOpenHook([&opened](const QString &file) { opened.append(file); });

    const struct
    {
        QByteArray line;
        bool opens;
    } cases[] = {
        {"LastLoadedFileName=" + show.toUtf8() + "\n", true},
        {"LastLoadedFileName=" + dir.filePath("shows/Gone.gdk").toUtf8() + "\n", false},
        {"LastLoadedFileName=\n", false},
        {"", false},
    };
    for (const auto &c : cases) {
        opened.clear();
        testsupport::writeFile(dir, "Corvane/Gigdeck/Gigdeck.ini", "[Gigdeck]\n" + c.line);
        OpenLastLoadedFile(path);
        // Comparing the whole list also catches a file that is opened twice.
        EXPECT_EQ(opened, c.opens ? QStringList{show} : QStringList{}) << c.line.toStdString();
    }

    QFile::remove(path); // no options file at all
    OpenLastLoadedFile(path);
    EXPECT_TRUE(opened.isEmpty());
    // Takes the hook away before the list it refers to is destroyed; a later call would otherwise
    // write to a dead object.
    SetDocumentOpenHook(nullptr);
}

namespace {

// Placement values live in the test-mode QSettings profile, in a section of their own.
class WindowPlacementTest : public ::testing::Test
{
protected:
    // Runs even when a test stops at a fatal assertion, so no placement is left in the shared
    // profile to mislead the next test.
    void TearDown() override { Settings().remove(kSection); }

    static QSettings Settings() { return QSettings("Corvane", "Gigdeck"); }

    // Overwrites the listed keys and leaves the others in the section alone, so a test can store a
    // full placement and then spoil a single value with a second call.
    void Store(std::initializer_list<std::pair<QLatin1String, int>> values)
    {
        QSettings settings("Corvane", "Gigdeck");
        settings.beginGroup(kSection);
        for (const auto &[key, value] : values)
            settings.setValue(key, value);
    }

    const QString kSection = "PlacementUnderTest";
};

} // namespace

// Edges are stored as position plus size: bottom is 120 + 480 = 600 and right is 100 + 640 = 740.
// QRect's own bottom() and right() would each be one less, so using them would shrink the window
// by a pixel on every save and restore.
TEST_F(WindowPlacementTest, SaveWritesNineValuesAndRestoreAppliesThem)
{
    QWidget frame;
    frame.setGeometry(100, 120, 640, 480);
    frame.show();
    ASSERT_TRUE(SaveWindowPlacement(&frame, kSection));

    QSettings settings("Corvane", "Gigdeck");
    settings.beginGroup(kSection);
    using namespace OptionKey;
    EXPECT_EQ(settings.value(WindowShowCmd).toInt(), 1);
    EXPECT_EQ(settings.value(WindowTop).toInt(), 120);
    EXPECT_EQ(settings.value(WindowLeft).toInt(), 100);
    EXPECT_EQ(settings.value(WindowBottom).toInt(), 600);
    EXPECT_EQ(settings.value(WindowRight).toInt(), 740);
    // The minimised and maximised positions are written as -1, which completes the nine values.
    for (QLatin1String key :
         {WindowXMinimised, WindowYMinimised, WindowXMaximised, WindowYMaximised})
        EXPECT_EQ(settings.value(key).toInt(), -1) << key.data();

    QWidget restored;
    restored.show();
    EXPECT_TRUE(RestoreWindowPlacement(&restored, kSection));
    EXPECT_EQ(restored.geometry(), QRect(100, 120, 640, 480));
    EXPECT_FALSE(restored.isMaximized());
}

// Show command 3 restores a maximised window, while the stored edges become its normal geometry:
// 460 - 60 = 400 wide and 350 - 50 = 300 high.
TEST_F(WindowPlacementTest, MaximisedWindowKeepsItsNormalGeometry)
{
    Store({{OptionKey::WindowShowCmd, 3},
           {OptionKey::WindowTop, 50},
           {OptionKey::WindowLeft, 60},
           {OptionKey::WindowBottom, 350},
           {OptionKey::WindowRight, 460}});
    QWidget frame;
    frame.show();
    ASSERT_TRUE(RestoreWindowPlacement(&frame, kSection));
    EXPECT_TRUE(frame.isMaximized());
    EXPECT_EQ(frame.normalGeometry(), QRect(60, 50, 400, 300));

    // Saving while maximised must write the normal edges again. With the maximised ones stored
    // instead, the user's window size would be lost after one restart.
    ASSERT_TRUE(SaveWindowPlacement(&frame, kSection));
    QSettings settings("Corvane", "Gigdeck");
    settings.beginGroup(kSection);
    EXPECT_EQ(settings.value(OptionKey::WindowShowCmd).toInt(), 3);
    EXPECT_EQ(settings.value(OptionKey::WindowTop).toInt(), 50);
    EXPECT_EQ(settings.value(OptionKey::WindowRight).toInt(), 460);
}

// Each row spoils one value of a good placement, so a refusal can be traced to that value alone. A
// refused restore must return false and leave the window where it was.
TEST_F(WindowPlacementTest, RestoreRefusesAPlacementThatFailsItsTests)
{
    using namespace OptionKey;
    const struct
    {
        const char *label;
        QLatin1String key;
        int value;
    } cases[] = {
        {"no show command", WindowShowCmd, -1},
        {"top edge", WindowTop, 0},
        {"left edge", WindowLeft, 0},
        {"bottom", WindowBottom, 9},
        {"right", WindowRight, 9},
    };
    for (const auto &c : cases) {
        // The full set is stored again for every row, because the section still holds the value
        // spoiled by the row before.
        Store({{WindowShowCmd, 1},
               {WindowTop, 50},
               {WindowLeft, 60},
               {WindowBottom, 350},
               {WindowRight, 460}});
        Store({{c.key, c.value}});
        QWidget frame;
        // Differs from the stored placement in position and size, so even a partly applied restore
        // would show.
        frame.setGeometry(10, 20, 300, 200);
        EXPECT_FALSE(RestoreWindowPlacement(&frame, kSection)) << c.label;
        EXPECT_EQ(frame.geometry(), QRect(10, 20, 300, 200)) << c.label;
    }

    Settings().remove(kSection); // nothing stored: the show command reads -1
    QWidget frame;
    EXPECT_FALSE(RestoreWindowPlacement(&frame, kSection));
}
