/*
 * Checks the string table through LoadString alone, from three sides: chosen texts must match
 * exactly, ids without a text must give an empty string, and the named ids must give something.
 * The exact test compares content, whereas the named-id test only asks for presence, so a wrong
 * wording under a named id is noticed only if its number is also among the exact cases.
 */
#include "res/StringTable.h"
#include "res/StringIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected text. The id doubles as the trace label when a comparison fails, since the text
// alone may not tell which entry is meant: 119 and 125 both read "Not found".
struct StringCase
{
    int id;
    const char *text;
};

// Texts whose exact form is easy to get wrong: doubled or trailing blanks, quotes that belong
// to the text, odd spellings, backslashes, the texts reworded for this build, and the status
// prompts that share an id with their command.
const StringCase kStrings[] = {
    {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct "
          "version."},
    {102, "Bad file type, unable to load the play list file named:"},
    {106, "Gigdeck"},
    {117, "Pending"},
    {119, "Not found"},
    {124, "Found"},
    {125, "Not found"},
    {128, "Gigdeck\n\nGigdeck\nGigdeck Files (*.gdk)\n.gdk\nGigdeck.Document\nGigdeck.Document"},
    {132, "e.g. \"Tallowmere Sets\""},
    {134, "e.g. \"Tallowmere Set 1\""},
    {136, "or use the Find Songs button. Enclose each song in quotes there is a space in the "
          "name"},
    {139, "gdkpl"},
    {140, "gdkgl"},
    {143, "Media Files  (*.mp3, *.wav, *.mid, *.wma) | *.mp3; *.wav; *.mid;*.wma||"},
    {150, "Gigdeck Information & Lyrics"},
    {152, "Corvane\\Gigdeck\\"},
    {171, "Unable to play song as unable to find file:"},
    {180, "Song latency is the nominal time between stoping and starting songs"},
    {182, "Play=ENTER, P, F5| Stop=S, F6, 6 | Pause Cont.=Spacebar | Playlist Prior=<- | "
          "Playlist Next=-> | Song Prior=^ | Song Next=v | Select=RETURN | Properties=Q | Focus "
          "Manager=F2/2 | Focus Playlist=F3/3"},
    {196, "Set the list of valid media file types (.xxx) "},
    {197, "This list is to prevent Gigdeck from processing files the media player does not "
          "recognise"},
    {198, "Media Files"},
    {209, "Command canceled"},
    {217, "New Group Folder"},
    {218, "New Playlist Folder"},
    {227, "Enter the value for the volume step size e.g. 5 (max= 100)"},
    {233, "Fast Foward/Fast Rewind time step"},
    {242, "Song Creater"},
    {247, "Lyric Delay (ms)"},
    {253, "Enter the number of Lyric lines to display e.g. 3"},
    {300, " "},
    {305, "Total Playlist Time"},
    {306, "...Gigdeck..."},
    {307, "Create A Group Of Playlists "},
    {4000, "Media Player"},
    {4002, "Play List Manager"},
    {32772, "Play Song ENTER, P, F5"},
    {32776, "Fast Foward Ctrl ^ arrow"},
    {32779, "Fast Reverse Ctrl+ v arrow"},
    {32831, "Load prior playlist <- F7, L(eft)"},
    {32790, "Load the song into the player"},
    {32922, "sets the rate at which the volme increases or decreases"},
    {32826, "Refresh all song times"},
    {32845, "Save files in a hierarchical format"},
    {32921, "Reset Gigdeck to its original state on next program start"},
    {32877, "Playlist Font Size"},
};

// Compares the UTF-8 form without trimming or folding, so a lost trailing blank, as in "Create A
// Group Of Playlists ", or a single blank where two belong, fails. Rewording a listed text in the
// table means rewording it here as well.
TEST(StringTable, TextsAreExact)
{
    for (const StringCase &c : kStrings) {
        // Adds the id to the failure message, which would otherwise show just the two texts.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadString(c.id).toStdString(), std::string(c.text));
    }
}

// A missing text is an ordinary result and not an error, so callers can ask for a prompt without
// knowing whether there is one. The cases cover zero, a negative id, 99 just below the first
// listed text, and 4003, a gap directly after 4002, which has a text.
TEST(StringTable, IdsWithoutTextGiveEmpty)
{
    // 32960 and 32961 have no status prompt; 32915 and 32914 are key-only commands.
    for (int id : {0, -1, 99, 4003, 32960, 32961, 32915, 32914})
        EXPECT_TRUE(LoadString(id).isEmpty()) << id;
}

// Catches a constant whose number has no entry in the table, for example after one was renumbered
// on one side only.
TEST(StringTable, EveryNamedIdHasText)
{
    using namespace Ids;
    // Kept by hand: a constant added to Ids is not checked until it is listed here too.
    const int named[] = {
        OleInitFailed,
        BadFileType,
        PlayListsMustBeGdkpl,
        UnableToProcessFile,
        ProgramName,
        UnableToSaveFile,
        DocTemplate,
        BadGroupListType,
        GroupListNotText,
        GroupListUnreadable,
        PlayListUnreadable,
        Pending,
        Ok,
        NotFound,
        Found,
        NotFoundAlt,
        PlayListExtension,
        GroupListExtension,
        DocumentExtension,
        DataSubFolder,
        GroupNamePrompt,
        GroupNameExample,
        PlayListNamePrompt,
        PlayListNameExample,
        LatencyPromptLine2,
        SongLatencyTitle,
        LatencyPromptLine1,
        PlayListFontSizePrompt,
        MediaTypesPromptLine1,
        MediaTypesPromptLine2,
        FFFRPromptLine1,
        FFFRPromptLine2,
        RenamePrompt,
        VolumeStepPromptLine1,
        VolumeStepPromptLine2,
        LyricsFontSizePrompt,
        LyricLinesPrompt,
        AddSongsLine1,
        AddSongsLine2,
        DefaultMediaFilter,
        MediaFiles,
        ConfirmRemove,
        InvalidMediaType,
        CommandCanceled,
        NewGroupFolder,
        NewPlayListFolder,
        CalculatingTimes,
        UnableToPlay,
        MediaPlayerPaneTitle,
        ManagerPaneTitle,
        InformationPaneTitle,
        PropertiesPaneTitle,
        StatusBarKeys,
        DocFileName,
        GroupName,
        PlayListName,
        SongFileName,
        SongFolder,
        DocFolder,
        Latency,
        ProgramPath,
        DataPath,
        CatPlaylistManager,
        CatProgram,
        CatOptions,
        VolumeStep,
        FFFRStep,
        FontSize,
        CatLyrics,
        Artist,
        Album,
        Title,
        SongCreator,
        LyricLength,
        LyricWriter,
        Editor,
        Version,
        LyricDelay,
        ColumnIcon,
        ColumnSongNumber,
        ColumnPlayList,
        ColumnSongTime,
        ColumnStatus,
        TotalPlaylistTime,
        InfoBanner,
        TitleCreateGroup,
        TitleCreateSetList,
        TitleEnterProperty,
        AboutNoteLine1,
        AboutNoteLine2,
    };
    // Only emptiness counts. A text of one blank, like that of id 300, passes.
    for (int id : named)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

} // namespace
