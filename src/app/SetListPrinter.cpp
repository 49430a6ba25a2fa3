/*
 * Prints a show to the console without opening a window, either as aligned text or as indented
 * JSON. The command line is parsed first, then the user's options and the show file are loaded
 * into g_Options, the totals are computed, and one of two writers walks the groups, playlists and
 * songs. The reader's messages are gathered through a temporary message sink and become part of
 * the output, or go to stderr if the show cannot be read. The exit code is 0 once the show is
 * written and 1 when no file was named or it could not be read.
 */
#include "app/SetListPrinter.h"

#include "app/OptionsStore.h"
#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Indexed by a lyric line's kind; the bound 4 in KindName has to follow the length of this table.
const char *const kKindNames[] = {"plain", "male", "female", "duet"};

// A kind outside 0 to 3, such as -1 or 7, comes out as "plain" instead of reading past the table.
QString KindName(int kind)
{
    return QString::fromLatin1(kind >= 0 && kind < 4 ? kKindNames[kind] : kKindNames[0]);
}

QJsonObject LyricTags(const TCLyricSet &lyrics)
{
    return QJsonObject{
        {"artist", lyrics.artist()}, {"album", lyrics.album()},
        {"title", lyrics.title()},   {"songAuthor", lyrics.songAuthor()},
        {"length", lyrics.length()}, {"lyricWriter", lyrics.lyricWriter()},
        {"editor", lyrics.editor()}, {"version", lyrics.version()},
        {"offset", lyrics.offset()},
    };
}

QJsonArray LyricLines(const TCLyricSet &lyrics)
{
    QJsonArray lines;
    for (const TCLyric &line : lyrics.lines) {
        lines.append(QJsonObject{{"start", line.start},
                                 {"end", line.end},
                                 {"kind", KindName(line.kind)},
                                 {"text", line.text}});
    }
    return lines;
}

QJsonObject SongJson(int number, const TCPlayListItem &song)
{
    return QJsonObject{{"number", number},
                       {"status", song.m_strStatus},
                       {"time", song.m_strSongTime},
                       {"path", song.FullPath()},
                       {"lyricTags", LyricTags(song.m_Lyrics)},
                       {"lyrics", LyricLines(song.m_Lyrics)}};
}

// The arrays are built from the inside out, because putting one into an object stores its value at
// that moment: a song appended after its playlist object was made would be missing. QJsonObject
// keeps its keys sorted, so the printed order is alphabetical and not the order written here.
QJsonObject ShowJson(const QString &file, const QStringList &messages)
{
    QJsonArray groups;
    for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups)) {
        QJsonArray playLists;
        for (const TCPlayList &playList : group.m_PlayLists) {
            QJsonArray songs;
            // Songs are numbered from 1 in the output, as in the text form.
            for (int i = 0; i < playList.m_Songs.size(); ++i)
                songs.append(SongJson(i + 1, playList.m_Songs[i]));
            playLists.append(QJsonObject{{"name", playList.m_strName},
                                         {"loaded", !playList.m_bLoadFailed},
                                         {"songCount", int(playList.m_Songs.size())},
                                         {"totalTime", playList.m_strTotalTime},
                                         {"songs", songs}});
        }
        // A non-empty m_strListLine marks a group that could not be read; PrintText uses the same
        // test.
        groups.append(QJsonObject{{"name", group.m_strName},
                                  {"loaded", group.m_strListLine.isEmpty()},
                                  {"playlists", playLists}});
    }
    return QJsonObject{{"file", file},
                       {"songLatencySeconds", g_Options.m_nSongLatencySeconds},
                       {"groups", groups},
                       {"messages", QJsonArray::fromStringList(messages)}};
}

// Names go to a terminal: a control character (an escape sequence) is shown, not obeyed.
QString Printable(const QString &text)
{
    QString shown;
    // A lower bound only, as each replaced character grows to four.
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Covers the control characters below 0x20, DEL, and the range 0x80 to 0x9F. Escape (27)
        // becomes the four characters \x1b and a tab becomes \x09, the zero coming from the fill
        // to two digits. A backslash already in the name is left as it is, so the result is for
        // reading and cannot be turned back.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void PrintText(QTextStream &out, const QString &file, const QStringList &messages)
{
    out << "Show: " << Printable(file) << "\n";
    out << "Song latency: " << g_Options.m_nSongLatencySeconds << " s\n";
    for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups)) {
        out << "\nGroup: " << Printable(group.m_strName)
            << (group.m_strListLine.isEmpty() ? "" : " (could not be read)") << "\n";
        for (const TCPlayList &playList : group.m_PlayLists) {
            const qsizetype count = playList.m_Songs.size();
            // A playlist that failed to load gets its name and a note, without the count and
            // total, which would look like those of an empty playlist.
            if (playList.m_bLoadFailed) {
                out << "  Playlist: " << Printable(playList.m_strName) << " (could not be read)\n";
                continue;
            }
            // A count of 1 gives "1 song", while 0 and 2 give "songs". An empty total is shown as
            // 00:00.
            out << "  Playlist: " << Printable(playList.m_strName) << " (" << count
                << (count == 1 ? " song" : " songs") << ", total "
                << (playList.m_strTotalTime.isEmpty() ? QStringLiteral("00:00")
                                                      : playList.m_strTotalTime)
                << ")\n";
            for (int i = 0; i < count; ++i) {
                const TCPlayListItem &song = playList.m_Songs[i];
                // Positive widths align to the right and negative ones to the left: number 7 takes
                // three places, a status is padded to nine and a time of 03:45 gets three spaces
                // in front. The path goes in last, so a "%1" within a file name is not taken for a
                // marker by a later arg().
                out << QStringLiteral("    %1. %2  %3  %4\n")
                           .arg(i + 1, 3)
                           .arg(song.m_strStatus, -9)
                           .arg(Printable(song.m_strSongTime), 8)
                           .arg(Printable(song.FullPath()));
            }
        }
    }
    if (!messages.isEmpty()) {
        out << "\nMessages:\n";
        for (const QString &message : messages)
            out << "  " << Printable(message) << "\n";
    }
}

} // namespace

int RunSetListPrinter(QCoreApplication &app)
{
    // The parser's --version text is made from the application name and version, so they are set
    // before process() runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Gigdeck"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GIGDECK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Gigdeck, a media player for performers on stage.\n\n"
        "  gigdeck --setlist-pdf FILE.gdk OUT.pdf [--all]   the current playlist (or every one)\n"
        "                                                   as a PDF set list\n"
        "  gigdeck --lyrics-pdf FILE.gdk OUT.pdf [--all]    its songs' lyric sheets as a PDF"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption setList(QStringLiteral("setlist"),
                                     QStringLiteral("Print the show in FILE as text and exit."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption setListJson(
        QStringLiteral("setlist-json"),
        QStringLiteral("Print the show in FILE as JSON, with lyrics, and exit."),
        QStringLiteral("FILE"));
    parser.addOption(setList);
    parser.addOption(setListJson);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A show (.gdk) to open in the window."));
    // An unknown option, or --setlist without its value, also ends the program here with an error
    // message.
    parser.process(app); // --help and --version exit here

    // JSON wins when both options are given: "--setlist a.gdk --setlist-json b.gdk" prints b.gdk
    // as JSON. An option that was not given yields an empty string, so a lone positional file ends
    // in the error below.
    const bool json = parser.isSet(setListJson);
    const QString file = json ? parser.value(setListJson) : parser.value(setList);
    // Errors go to stderr, which leaves stdout with nothing but the show for a program reading it.
    QTextStream err(stderr);
    if (file.isEmpty()) {
        err << "gigdeck: no show file given\n";
        return 1;
    }

    // Comes before the show because the song latency used in the totals is an option. The result
    // is not checked: without an options file the values already in g_Options serve.
    LoadOptions();
    QStringList messages;
    // The sink holds a reference to the local list, so it is removed right after the read, before
    // either return can destroy the list.
    SetMessageSink([&messages](const QString &line) { messages.append(line); });
    // Checked and read as one path: the reader opens only regular files.
    const bool loaded = g_Options.LoadShowFile(file);
    SetMessageSink({});
    if (!loaded) {
        err << "gigdeck: cannot read the show file " << Printable(file) << "\n";
        for (const QString &message : std::as_const(messages))
            err << "gigdeck: " << Printable(message) << "\n";
        return 1;
    }
    // Totals count the user's song latency, as the window shows them.
    g_Options.ComputeTotalTimes();

    QTextStream out(stdout);
    if (json)
        out << QJsonDocument(ShowJson(file, messages)).toJson(QJsonDocument::Indented);
    else
        PrintText(out, file, messages);
    return 0;
}
