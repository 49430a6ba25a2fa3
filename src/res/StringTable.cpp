/*
 * Turns a numeric id into the text the program shows or uses, by looking it up in one fixed table
 * held inside the function. The texts serve several roles: messages, captions and prompts, but
 * also file extensions, a folder path, a media filter and a document template whose separators are
 * part of the value. Commands share the same number space, so a command id such as 32772 finds its
 * status prompt with no mapping in between. Nothing has to be set up beforehand, since the first
 * call builds the table and later calls just read it.
 */
#include "res/StringTable.h"

#include <QHash>

// The texts are the program's own, spelling included ("Foward", "volme", "Creater"): saved
// settings, user guides and habits of the performers refer to them as they stand.
QString LoadString(int id)
{
    // Built once, on the first call, and constant from then on; being local to the function, it
    // can also serve a call made while other static objects are still being constructed. Keys are
    // bare numbers, so an id changed in Ids must be changed here too, or the lookup comes back
    // empty without a compile error. Keep each id unique, as a hash holds one text per key.
    // Separators and markers count: 128 splits at its newlines into seven parts, the second one
    // empty, and 33171 given 5 for %1 reads "With 5 s between songs: %2" until %2 is filled as
    // well.
    static const QHash<int, QString> table = {
        // Start-up, document template, program name
        {100, QStringLiteral("OLE initialization failed.  Make sure that the OLE libraries are the "
                             "correct version.")},
        {106, QStringLiteral("Gigdeck")},
        {128, QStringLiteral("Gigdeck\n\nGigdeck\nGigdeck Files (*.gdk)\n.gdk\nGigdeck.Document\n"
                             "Gigdeck.Document")},

        // Messages of the file readers and writer
        {101, QStringLiteral("Bad file type, unable to load file named:")},
        {102, QStringLiteral("Bad file type, unable to load the play list file named:")},
        {103, QStringLiteral("Play lists must be text files not binary data files")},
        {104, QStringLiteral("Play lists must be text files of type .gdkpl")},
        {105, QStringLiteral("Unable to process file named:")},
        {112, QStringLiteral("Unable to load play list lists file:")},
        {113, QStringLiteral("Unable to load play list file")},
        {121, QStringLiteral("Unable to save file:")},

        // Song statuses
        {117, QStringLiteral("Pending")},
        {118, QStringLiteral("OK")},
        {119, QStringLiteral("Not found")},
        {124, QStringLiteral("Found")},
        {125, QStringLiteral("Not found")},

        // Extensions and the data folder below the application-data folder
        {139, QStringLiteral("gdkpl")},
        {140, QStringLiteral("gdkgl")},
        {151, QStringLiteral("gdk")},
        {152, QStringLiteral("Corvane\\Gigdeck\\")},

        // Prompts
        {131, QStringLiteral("Enter the name of the group of play lists")},
        {132, QStringLiteral("e.g. \"Tallowmere Sets\"")},
        {133, QStringLiteral("Enter the name of the song play list")},
        {134, QStringLiteral("e.g. \"Tallowmere Set 1\"")},
        {135, QStringLiteral("Enter the full name and path of the song (s) to be added")},
        {136, QStringLiteral("or use the Find Songs button. Enclose each song in quotes there is a "
                             "space in the name")},
        {175, QStringLiteral("Enter the nominal time between songs in seconds")},
        {179, QStringLiteral("Set Song Latency")},
        {180,
         QStringLiteral("Song latency is the nominal time between stoping and starting songs")},
        {186, QStringLiteral("Enter the font size of the Playlist display e.g. 18")},
        {196, QStringLiteral("Set the list of valid media file types (.xxx) ")},
        {197, QStringLiteral("This list is to prevent Gigdeck from processing files the media "
                             "player does not recognise")},
        {220, QStringLiteral("Enter the Fast Foward/Fast Reverse time step")},
        {221, QStringLiteral("The time step is the time amount that the song moves on FF/FR")},
        {222, QStringLiteral("Enter the new folder name")},
        {227, QStringLiteral("Enter the value for the volume step size e.g. 5 (max= 100)")},
        {228, QStringLiteral("The volume stepsize is unit amount by which the volume changes on "
                             "each key press")},
        {251, QStringLiteral("Enter the font size of the Lyrics display e.g. 18")},
        {253, QStringLiteral("Enter the number of Lyric lines to display e.g. 3")},

        // Media file pickers
        {143, QStringLiteral("Media Files  (*.mp3, *.wav, *.mid, *.wma) | *.mp3; *.wav; "
                             "*.mid;*.wma||")},
        {198, QStringLiteral("Media Files")},

        // Editing, playback and song-time messages
        {137, QStringLiteral("Are you sure you want to remove file:")},
        {155, QStringLiteral("Calculating times for song")},
        {171, QStringLiteral("Unable to play song as unable to find file:")},
        {195, QStringLiteral("Invalid media file type (.xxx) for file:")},
        {209, QStringLiteral("Command canceled")},
        {217, QStringLiteral("New Group Folder")},
        {218, QStringLiteral("New Playlist Folder")},

        // Pane titles and the status bar's key summary
        {150, QStringLiteral("Gigdeck Information & Lyrics")},
        {160, QStringLiteral("Properties")},
        {4000, QStringLiteral("Media Player")},
        {4002, QStringLiteral("Play List Manager")},
        {182, QStringLiteral("Play=ENTER, P, F5| Stop=S, F6, 6 | Pause Cont.=Spacebar | Playlist "
                             "Prior=<- | Playlist Next=-> | Song Prior=^ | Song Next=v | "
                             "Select=RETURN | Properties=Q | Focus Manager=F2/2 | Focus "
                             "Playlist=F3/3")},

        // Properties pane
        {161, QStringLiteral("GDK File Name")},
        {162, QStringLiteral("Group Name")},
        {163, QStringLiteral("Playlist Name")},
        {164, QStringLiteral("Song File Name")},
        {165, QStringLiteral("Song File Path")},
        {166, QStringLiteral("GDK File Path")},
        {173, QStringLiteral("Song play latency (secs)")},
        {189, QStringLiteral("Gigdeck program path")},
        {190, QStringLiteral("Gigdeck program data path")},
        {229, QStringLiteral("Playlist Manager Information")},
        {230, QStringLiteral("Program Information")},
        {231, QStringLiteral("Options Information")},
        {232, QStringLiteral("Volume increment/decrement size")},
        {233, QStringLiteral("Fast Foward/Fast Rewind time step")},
        {234, QStringLiteral("Font size")},
        {238, QStringLiteral("Lyrics Information")},
        {239, QStringLiteral("Artist")},
        {240, QStringLiteral("Album")},
        {241, QStringLiteral("Title")},
        {242, QStringLiteral("Song Creater")},
        {243, QStringLiteral("Lyric Length")},
        {244, QStringLiteral("Lyric Writer")},
        {245, QStringLiteral("Editor")},
        {246, QStringLiteral("Version")},
        {247, QStringLiteral("Lyric Delay (ms)")},

        // Playlist view, information pane, enter-text dialog titles, About box
        {300, QStringLiteral(" ")},
        {301, QStringLiteral("Song #")},
        {302, QStringLiteral("Play List")},
        {303, QStringLiteral("Song Time")},
        {304, QStringLiteral("Status")},
        {305, QStringLiteral("Total Playlist Time")},
        {306, QStringLiteral("...Gigdeck...")},
        {307, QStringLiteral("Create A Group Of Playlists ")},
        {308, QStringLiteral("Create A Set List")},
        {309, QStringLiteral("Enter property")},
        {310, QStringLiteral("This product plays media through GStreamer")},
        {311, QStringLiteral("developed by the GStreamer project and its contributors")},
        {340, QStringLiteral("The audio output failed:")},
        {341, QStringLiteral("Audio output missing, the system default plays:")},
        {342, QStringLiteral("Audio output lost, the song goes on on the system default:")},

        // Status prompts of the playback commands
        {32772, QStringLiteral("Play Song ENTER, P, F5")},
        {32773, QStringLiteral("Stop S, F6, 6")},
        {32774, QStringLiteral("Pause Continue Spacebar")},
        {32776, QStringLiteral("Fast Foward Ctrl ^ arrow")},
        {32779, QStringLiteral("Fast Reverse Ctrl+ v arrow")},
        {32852, QStringLiteral("Go to next song ^ arrow, d")},
        {32853, QStringLiteral("Go to prior song v arrow, u")},
        {32831, QStringLiteral("Load prior playlist <- F7, L(eft)")},
        {32832, QStringLiteral("Load next playlist -> F8, R(ight)")},
        {32913, QStringLiteral("Increase Volume, F9")},
        {32912, QStringLiteral("Reduce Volume, F8")},
        {32935, QStringLiteral("Set the auto repeat begin time")},
        {32936, QStringLiteral("Set the auto repeat end time")},
        {32937, QStringLiteral("Clear the auto repeat marks")},
        {32790, QStringLiteral("Load the song into the player")},
        {32868, QStringLiteral("Song Latency")},
        {32906, QStringLiteral("Fast Foward Fast Reverse time step size")},
        {32922, QStringLiteral("sets the rate at which the volme increases or decreases")},

        // Status prompts of the song-time commands
        {32825, QStringLiteral("Refresh song time")},
        {32829, QStringLiteral("Refresh playlist song times")},
        {32826, QStringLiteral("Refresh all song times")},

        // Status prompts of the option commands
        {32838, QStringLiteral("Auto advance to next song in the list")},
        {32870, QStringLiteral("Play through the playlist automatically")},
        {32954, QStringLiteral("Auto play through all play lists")},
        {32847, QStringLiteral("White on black text")},
        {32841, QStringLiteral("Set colours based on current song playing")},
        {32844, QStringLiteral("Immediate playing on enter")},
        {32851, QStringLiteral("Playlist manager immediate play")},
        {32843, QStringLiteral("Confirm file delete")},
        {32959, QStringLiteral("Disable Editing")},
        {32842, QStringLiteral("Load last loaded file on start")},
        {32846, QStringLiteral("Load last window state on start")},
        {32845, QStringLiteral("Save files in a hierarchical format")},
        {32921, QStringLiteral("Reset Gigdeck to its original state on next program start")},
        {32878, QStringLiteral("Set display to live view mode")},
        {32880, QStringLiteral("Allowed Media File Types")},
        {32877, QStringLiteral("Playlist Font Size")},

        // On stage: fades, the double-start guard, printed set lists
        {33101, QStringLiteral("Fade the playing song out and stop it F7")},
        {33102, QStringLiteral("Stop fades the song out too")},
        {33103, QStringLiteral("Fade out time")},
        {33104, QStringLiteral("Ignore a second play of the song just started")},
        {33105, QStringLiteral("Print the set list in large type")},
        {33106, QStringLiteral("Print a lyric sheet for each song of the set list")},
        {33150, QStringLiteral("Play ignored: the song started %1 ms ago")},
        {33151, QStringLiteral("Enter the fade out time in seconds e.g. 3")},
        {33152, QStringLiteral("The playing song fades to silence over this time, then stops")},
        {33153, QStringLiteral("Enter the double start guard time in milliseconds e.g. 300 "
                               "(0 = off)")},
        {33154, QStringLiteral("A play within this time of the start of the same song is "
                               "ignored")},
        {33160, QStringLiteral("Unable to write the recovery copy of the show:")},
        {33161, QStringLiteral("Gigdeck did not close normally last time. Changes to %1 were "
                               "kept in a recovery copy saved %2.\n\nRestore them?")},
        {33162, QStringLiteral("Restore")},
        {33163, QStringLiteral("Discard")},
        {33164, QStringLiteral("Keep for later")},
        {33165, QStringLiteral("Restored the show from its recovery copy saved %1. Save it to "
                               "keep the changes.")},
        {33170, QStringLiteral("Total")},
        {33171, QStringLiteral("With %1 s between songs: %2")},
        {33172, QStringLiteral("There are no songs to print.")},
        {33173, QStringLiteral("None of these songs has lyrics to print.")},
        // Status prompts of the stage screen's options
        {33201, QStringLiteral("Live view fills the whole screen")},
        {33202, QStringLiteral("In live view the playlist's type fits the window")},
        {33203, QStringLiteral("Show the song's elapsed and remaining time in live view")},
        {33204, QStringLiteral("Show the time of day in live view")},
        {33205, QStringLiteral("Show the time left of the set in live view")},
        {33206, QStringLiteral("Show the lyric lines in live view")},
        {33207, QStringLiteral("Show the song that starts next in live view")},
        {33208, QStringLiteral("Show the Song # column")},
        {33209, QStringLiteral("Show the Status column")},
    };
    // value() hands back a default-constructed QString when the id has no entry, and adds nothing
    // to the table: 118 gives "OK", while 120, which is not listed, gives a null string for which
    // isEmpty() is true. A missing entry therefore shows up as a blank caption or message rather
    // than as an error. Entry 300 is a single blank, not empty, so it can still be told apart from
    // an unknown id. The result is a QString of the caller's own, implicitly shared with the
    // table, so filling in %1 or editing it leaves the stored text as it was.
    return table.value(id);
}
