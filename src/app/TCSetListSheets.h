#pragma once

// Printed set lists and lyric sheets, for the floor of the stage and the music stand. A set
// list page holds one playlist in type large enough to read from a few metres: its name and
// group, then each song's number, title and time, then the total. A playlist too long for one
// page at the smallest readable size goes on over further pages. A lyric sheet holds one
// song's words, on as many pages as they take; songs without lyrics get none.
//
// Paints on any paged device: QPdfWriter for the command line (no window needed, only a
// QGuiApplication), a QPrinter behind the print dialog in the window. Reads the show in
// g_Options. UI thread only.

#include <QList>
#include <QString>

class CommandMap;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

class TCSetListSheets
{
public:
    enum class Kind { SetList, LyricSheets };

    // A playlist of the show by its indices.
    struct PlayListRef
    {
        int group = 0;
        int playList = 0;
        bool operator==(const PlayListRef &) const = default;
    };

    // Every playlist of the show in order, and the current one (none when it is not valid).
    static QList<PlayListRef> AllPlayLists();
    static QList<PlayListRef> CurrentPlayList();

    // Paints the pages; returns how many. Nothing is painted for no pages (no songs, or no
    // lyrics for lyric sheets).
    static int Paint(QPagedPaintDevice &device, Kind kind, const QList<PlayListRef> &playLists);

    // Writes a PDF atomically: the old file stays when anything fails. False with `error` set
    // when there is nothing to print or the file cannot be written.
    static bool WritePdf(const QString &path, Kind kind, const QList<PlayListRef> &playLists,
                         QString *error = nullptr);

    // The print dialog over `printer`: All prints every playlist, Current Page (the default)
    // the current one, a page range the playlists with those numbers in show order. False
    // when cancelled or there is nothing to print.
    static bool PrintWithDialog(QWidget *parent, Kind kind, QPrinter &printer);

    // The song's title on a sheet: its lyric file's title, else its file name without the
    // extension.
    static QString SongTitle(int group, int playList, int song);
};

// File > Print Set List... and Print Lyric Sheets..., through the print dialog.
void InstallPrintCommands(CommandMap &map, QWidget *(*dialogParent)());

// `gigdeck --setlist-pdf FILE.gdk OUT.pdf [--all]` and `--lyrics-pdf`: the current playlist
// of FILE (the one open when FILE was last closed, else the first), or with --all every
// playlist, as a PDF. Runs without a display. Returns the exit code.
int RunSetListPdf(int argc, char **argv);
// Whether the command line asks for that.
bool WantsSetListPdf(int argc, char **argv);
