/*
 * Paints set lists and lyric sheets from g_Options onto any paged Qt device, and brings them to a
 * printer, a PDF file or a command-line run without a window. Playlists travel as index pairs:
 * AllPlayLists or CurrentPlayList makes them, HasSomethingToPrint tests them, and Paint looks each
 * one up and hands it to the painter for the chosen kind. One Pages object serves a whole run, so
 * page breaks and the page count carry across playlists. The show must be loaded and its total
 * times computed beforehand, because the painters print the stored total as it stands.
 */
#include "app/TCSetListSheets.h"

#include "app/OptionsStore.h"
#include "commands/CommandTarget.h"
#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/ProfileFile.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextStream>
#include <cstring>

namespace {

// Sizes in points. The largest set list type is about 13 mm high, readable at 3 m; a long
// playlist shrinks down to the smallest before it takes a second page.
constexpr double kLargestRow_pt = 36;
// The row size stops shrinking here; a playlist that still does not fit continues on further
// pages.
constexpr double kSmallestRow_pt = 18;
// Fixed, unlike the set list rows: long lyrics wrap and take more pages instead of shrinking.
constexpr double kLyrics_pt = 20;
// Pages::Area takes this off each side itself.
constexpr double kMargin_mm = 15;

const QString kFace = QStringLiteral("Liberation Sans");

// The style hint lets Qt choose another sans serif face where this one is not installed. Sizes are
// in points, so metrics must be taken for the target device to come out in its pixels.
QFont Font(double points, bool bold = false)
{
    QFont font(kFace);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Null when either index is out of range, so a reference that names no playlist is skipped instead
// of read. The pointer goes into the list in g_Options and is valid only while that list is
// unchanged.
const TCPlayList *PlayListAt(const TCSetListSheets::PlayListRef &ref)
{
    if (ref.group < 0 || ref.group >= g_Options.m_Groups.size())
        return nullptr;
    const TCPlayGroups &group = g_Options.m_Groups.at(ref.group);
    if (ref.playList < 0 || ref.playList >= group.m_PlayLists.size())
        return nullptr;
    return &group.m_PlayLists.at(ref.playList);
}

// The songs alone, without the gaps between them: 210 and 255 seconds give 465. The sum is kept in
// 64 bits and capped at INT_MAX before it is narrowed for FormatSeconds.
QString SongsTotal(const TCPlayList &playList)
{
    qint64 total = 0;
    for (const TCPlayListItem &song : playList.m_Songs)
        total += ParseTime(song.m_strSongTime);
    return FormatSeconds(int(qMin<qint64>(total, INT_MAX)));
}

// Paints pages one after another: the first needs no newPage().
class Pages
{
public:
    explicit Pages(QPagedPaintDevice &device) : m_device(device) {}
    // Call this before painting each page. A painter starts out on the first page, so the first
    // call only counts; asking for a new page there would leave a blank sheet in front.
    void Next()
    {
        if (m_count++ > 0)
            m_device.newPage();
    }
    // Pages begun so far, 0 if nothing was painted.
    int Count() const { return m_count; }
    // The printable area in device pixels, inside the margins.
    QRectF Area() const
    {
        // At 300 dpi a millimetre is about 11.8 pixels, so the 15 mm margin is about 177, and an
        // A4 width of 2480 pixels leaves about 2126.
        const double pxPerMm = m_device.logicalDpiY() / 25.4;
        const double margin = kMargin_mm * pxPerMm;
        return QRectF(margin, margin, m_device.width() - 2 * margin,
                      m_device.height() - 2 * margin);
    }

private:
    QPagedPaintDevice &m_device;
    int m_count = 0;
};

// Paints one playlist, starting on a new page; an empty or unknown one takes no page. The row size
// is settled once, before the first page, so all pages of the playlist match.
void PaintSetList(QPainter &painter, Pages &pages, const TCSetListSheets::PlayListRef &ref)
{
    const TCPlayList *playList = PlayListAt(ref);
    if (!playList || playList->m_Songs.isEmpty())
        return;
    const QRectF area = pages.Area();
    QPaintDevice *device = painter.device();
    const QFont heading = Font(40, true);
    const QFont small = Font(18);
    const QFontMetricsF headingMetrics(heading, device);
    const QFontMetricsF smallMetrics(small, device);
    // These two sums mirror the steps y takes below for the heading and the totals. Change a
    // factor in one place and the other must follow, or rows will run into the totals.
    const double headerHeight = headingMetrics.height() + smallMetrics.height() * 1.5;
    const double footerHeight = headingMetrics.height() * 1.3 + smallMetrics.height();

    // The row size that fits the whole playlist on one page, within the readable range.
    const qsizetype count = playList->m_Songs.size();
    // Goes down a point at a time until the rows fit. With 20 songs and 3000 pixels left between
    // header and footer, a row may be at most 150 pixels high, its 15 percent of spacing included.
    double rowPoints = kLargestRow_pt;
    while (rowPoints > kSmallestRow_pt &&
           QFontMetricsF(Font(rowPoints, true), device).height() * 1.15 * count >
               area.height() - headerHeight - footerHeight)
        rowPoints -= 1;
    const QFont row = Font(rowPoints, true);
    const QFontMetricsF rowMetrics(row, device);
    const double rowHeight = rowMetrics.height() * 1.15;
    // The column widths are measured from sample texts in the chosen row font, so they shrink
    // along with it.
    const double numberWidth = rowMetrics.horizontalAdvance(QStringLiteral("00."));
    const double gap = rowMetrics.horizontalAdvance(QStringLiteral("  "));
    const double timeWidth = rowMetrics.horizontalAdvance(QStringLiteral("  00:00:00"));

    const QString groupName = g_Options.m_Groups.at(ref.group).m_strName;
    // Counts songs across pages: each pass of the outer loop starts a page and goes on where the
    // last one stopped.
    qsizetype next = 0;
    while (next < count) {
        pages.Next();
        double y = area.top();
        painter.setPen(Qt::black);
        painter.setFont(heading);
        painter.drawText(QRectF(area.left(), y, area.width(), headingMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, playList->m_strName);
        y += headingMetrics.height();
        painter.setFont(small);
        const QString sub = next == 0 ? groupName : groupName + QStringLiteral(" (continued)");
        painter.drawText(QRectF(area.left(), y, area.width(), smallMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, sub);
        y += smallMetrics.height() * 1.5;

        painter.setFont(row);
        // Room for the totals is kept free on every page, as the page that takes the last song has
        // to hold them too.
        while (next < count && y + rowHeight <= area.bottom() - footerHeight) {
            const QRectF line(area.left(), y, area.width(), rowHeight);
            const QString number = QString::number(next + 1) + QLatin1Char('.');
            // Pulls the right edge in until the box is just numberWidth wide: for an area of 2126
            // and a number width of 120 it moves by 2006. Right alignment then lines up the dots.
            painter.drawText(line.adjusted(0, 0, -(area.width() - numberWidth), 0),
                             Qt::AlignRight | Qt::AlignVCenter, number);
            // The title gets what is left between the number and time columns and is cut with dots
            // if longer, so it cannot run into the time.
            const QRectF titleBox = line.adjusted(numberWidth + gap, 0, -timeWidth, 0);
            const QString title = rowMetrics.elidedText(
                TCSetListSheets::SongTitle(ref.group, ref.playList, int(next)), Qt::ElideRight,
                titleBox.width());
            painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, title);
            painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                             playList->m_Songs.at(next).m_strSongTime);
            y += rowHeight;
            ++next;
        }
        // Songs remain, so the page ends without totals; those follow the last song only.
        if (next < count)
            continue;
        // The total under a rule, and the running time with the gaps between songs.
        y += rowHeight * 0.2;
        // At 300 dpi the pen is about 4.2 pixels wide.
        painter.setPen(QPen(Qt::black, device->logicalDpiY() / 72.0)); // a 1 pt rule
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(Qt::black);
        painter.setFont(heading);
        const QRectF total(area.left(), y, area.width(), headingMetrics.height() * 1.3);
        painter.drawText(total, Qt::AlignLeft | Qt::AlignVCenter, LoadString(Ids::PrintTotal));
        painter.drawText(total, Qt::AlignRight | Qt::AlignVCenter, SongsTotal(*playList));
        y += total.height();
        painter.setFont(small);
        // This total is the one stored in the playlist, not the sum printed above it, and the
        // number beside it is the gap setting in seconds.
        painter.drawText(QRectF(area.left(), y, area.width(), smallMetrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         LoadString(Ids::PrintWithGaps)
                             .arg(g_Options.m_nSongLatencySeconds)
                             .arg(playList->m_strTotalTime));
    }
}

// Paints one song's lyrics on as many pages as they need; a song without lyric lines takes none.
// The indices are not checked here: Paint has looked up the playlist and takes s from its song
// count.
void PaintLyricSheet(QPainter &painter, Pages &pages, int g, int p, int s)
{
    const TCPlayListItem &song = g_Options.m_Groups.at(g).m_PlayLists.at(p).m_Songs.at(s);
    if (song.m_Lyrics.lines.isEmpty())
        return;
    const QRectF area = pages.Area();
    QPaintDevice *device = painter.device();
    const QFont heading = Font(26, true);
    const QFont small = Font(14);
    const QFont words = Font(kLyrics_pt);
    const QFontMetricsF headingMetrics(heading, device);
    const QFontMetricsF smallMetrics(small, device);
    const QFontMetricsF wordMetrics(words, device);

    const QString title =
        QStringLiteral("%1. %2").arg(s + 1).arg(TCSetListSheets::SongTitle(g, p, s));
    QString byline = song.m_Lyrics.artist();
    // The separator appears only when there is an artist to separate from the time.
    if (!song.m_strSongTime.isEmpty())
        byline += (byline.isEmpty() ? QString() : QStringLiteral("  -  ")) + song.m_strSongTime;

    qsizetype next = 0;
    const qsizetype count = song.m_Lyrics.lines.size();
    while (next < count) {
        pages.Next();
        double y = area.top();
        painter.setPen(Qt::black);
        painter.setFont(heading);
        painter.drawText(QRectF(area.left(), y, area.width(), headingMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         headingMetrics.elidedText(title, Qt::ElideRight, area.width()));
        y += headingMetrics.height();
        painter.setFont(small);
        painter.drawText(QRectF(area.left(), y, area.width(), smallMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, byline);
        y += smallMetrics.height() * 1.5;
        painter.setFont(words);
        while (next < count) {
            const QString text = song.m_Lyrics.lines.at(next).text;
            // Measures the line wrapped to the page width, so a long one counts with its full
            // height. An empty line is measured as a space, which keeps the blank lines between
            // verses.
            const QRectF needed = wordMetrics.boundingRect(
                QRectF(area.left(), y, area.width(), area.bottom() - y),
                Qt::TextWordWrap | Qt::AlignLeft, text.isEmpty() ? QStringLiteral(" ") : text);
            // The second test lets the first line of a page through even if it is too tall, so
            // each page makes progress. In point sizes, the header ends near 26 + 1.5 * 14 = 47,
            // below the limit of 2 * 26 = 52; one 20 point line later y is near 67 and breaks are
            // allowed.
            if (y + needed.height() > area.bottom() && y > area.top() + headingMetrics.height() * 2)
                break; // on the next page
            painter.drawText(QRectF(area.left(), y, area.width(), needed.height()),
                             Qt::TextWordWrap | Qt::AlignLeft, text);
            y += needed.height();
            ++next;
        }
    }
}

// Asks for the same things the painters do before they take a page: any song for a set list, a
// song with lyric lines for lyric sheets. Keep the two in step, or a job may start and come out
// empty. References that name no playlist are passed over.
bool HasSomethingToPrint(TCSetListSheets::Kind kind,
                         const QList<TCSetListSheets::PlayListRef> &playLists)
{
    for (const auto &ref : playLists) {
        const TCPlayList *playList = PlayListAt(ref);
        if (!playList)
            continue;
        for (const TCPlayListItem &song : playList->m_Songs) {
            if (kind == TCSetListSheets::Kind::SetList || !song.m_Lyrics.lines.isEmpty())
                return true;
        }
    }
    return false;
}

QString NothingToPrint(TCSetListSheets::Kind kind)
{
    return LoadString(kind == TCSetListSheets::Kind::SetList ? Ids::PrintNoSongs
                                                             : Ids::PrintNoLyrics);
}

} // namespace

// Group by group in show order. PrintWithDialog numbers the playlists by their place in this list.
QList<TCSetListSheets::PlayListRef> TCSetListSheets::AllPlayLists()
{
    QList<PlayListRef> refs;
    for (int g = 0; g < g_Options.m_Groups.size(); ++g)
        for (int p = 0; p < g_Options.m_Groups.at(g).m_PlayLists.size(); ++p)
            refs.append({g, p});
    return refs;
}

// Empty, not an error, when the current indices name no playlist.
QList<TCSetListSheets::PlayListRef> TCSetListSheets::CurrentPlayList()
{
    const PlayListRef current{g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList};
    if (!PlayListAt(current))
        return {};
    return {current};
}

// A title tag that is empty or only spaces falls back to the file name without its extension. The
// indices must be valid.
QString TCSetListSheets::SongTitle(int group, int playList, int song)
{
    const TCPlayListItem &item =
        g_Options.m_Groups.at(group).m_PlayLists.at(playList).m_Songs.at(song);
    const QString title = item.m_Lyrics.title().trimmed();
    return title.isEmpty() ? StripExtension(item.m_strFileName) : title;
}

// Returns the number of pages painted, 0 when there is nothing to print or the device cannot be
// painted on.
int TCSetListSheets::Paint(QPagedPaintDevice &device, Kind kind,
                           const QList<PlayListRef> &playLists)
{
    // Tested before the painter exists, because starting one already begins the job on the device.
    if (!HasSomethingToPrint(kind, playLists))
        return 0;
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    Pages pages(device);
    for (const PlayListRef &ref : playLists) {
        const TCPlayList *playList = PlayListAt(ref);
        if (!playList)
            continue;
        if (kind == Kind::SetList) {
            PaintSetList(painter, pages, ref);
            continue;
        }
        // Each song with lyrics starts on its own page; PaintLyricSheet passes over the others.
        for (int s = 0; s < playList->m_Songs.size(); ++s)
            PaintLyricSheet(painter, pages, ref.group, ref.playList, s);
    }
    painter.end();
    return pages.Count();
}

bool TCSetListSheets::WritePdf(const QString &path, Kind kind, const QList<PlayListRef> &playLists,
                               QString *error)
{
    if (!HasSomethingToPrint(kind, playLists)) {
        if (error)
            *error = NothingToPrint(kind);
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed run leaves
    // an earlier PDF at this path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = LoadString(Ids::UnableToSaveFile) + QLatin1Char(' ') + path;
        return false;
    }
    int pages = 0;
    {
        // The inner block ends the writer's life before the commit below, so the PDF is complete
        // and nothing still writes to the file.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Pages::Area adds the margin itself; margins here would come on top of it.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(FileNameOf(g_Options.m_strDocFileName));
        writer.setCreator(LoadString(Ids::ProgramName));
        pages = Paint(writer, kind, playLists);
    }
    // With no pages painted the commit is not even tried, and cancelling throws the temporary file
    // away.
    if (pages == 0 || !file.commit()) {
        file.cancelWriting();
        if (error)
            *error = LoadString(Ids::UnableToSaveFile) + QLatin1Char(' ') + path;
        return false;
    }
    return true;
}

// False covers three outcomes: nothing to print, the dialog cancelled, or no page painted.
bool TCSetListSheets::PrintWithDialog(QWidget *parent, Kind kind, QPrinter &printer)
{
    const QList<PlayListRef> all = AllPlayLists();
    if (!HasSomethingToPrint(kind, all))
        return false;
    // The dialog's page numbers stand for playlists, so the range runs to the number of playlists,
    // not of sheets.
    printer.setFromTo(1, int(all.size()));
    printer.setPrintRange(QPrinter::CurrentPage);
    printer.setDocName(FileNameOf(g_Options.m_strDocFileName));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(PlainMenuText(
        FindCommand(kind == Kind::SetList ? Cmd::PrintSetList : Cmd::PrintLyricSheets)->menuText));
    dialog.setMinMax(1, int(all.size()));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // Pages of the dialog are playlists here, numbered in show order.
    QList<PlayListRef> chosen;
    // Read after the dialog has closed, as the dialog stores the user's choice in the printer.
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        chosen = CurrentPlayList();
        break;
    case QPrinter::PageRange:
        // Limits the range to playlists that exist: 2 to 9 with four playlists takes numbers 2, 3
        // and 4, which are indices 1 to 3.
        for (int n = qMax(1, printer.fromPage()); n <= printer.toPage() && n <= all.size(); ++n)
            chosen.append(all.at(n - 1));
        break;
    default:
        chosen = all;
        break;
    }
    // The painter must not be limited to the range again: every page it paints is wanted.
    printer.setPrintRange(QPrinter::AllPages);
    // Zero for both ends means no range is set.
    printer.setFromTo(0, 0);
    return Paint(printer, kind, chosen) > 0;
}

// The parent is passed as a function and called when a command runs, so the window need not exist
// yet at installation.
void InstallPrintCommands(CommandMap &map, QWidget *(*dialogParent)())
{
    for (const auto &command : {std::pair{Cmd::PrintSetList, TCSetListSheets::Kind::SetList},
                                {Cmd::PrintLyricSheets, TCSetListSheets::Kind::LyricSheets}}) {
        // Copied out of the loop variable, because the handlers outlive the loop.
        const int id = command.first;
        const TCSetListSheets::Kind kind = command.second;
        map.On(id, [dialogParent, kind] {
            // A new printer for each run, so choices made in one dialog do not carry over to the
            // next.
            QPrinter printer(QPrinter::HighResolution);
            TCSetListSheets::PrintWithDialog(dialogParent(), kind, printer);
        });
        // Looks through all playlists, not just the current one, since the dialog can print any of
        // them.
        map.OnUpdate(id, [kind](CommandUI &ui) {
            ui.Enable(HasSomethingToPrint(kind, TCSetListSheets::AllPlayLists()));
        });
    }
}

// Works on the raw arguments, so it can be asked before any application object exists. Only an
// exact match counts; the program name is skipped.
bool WantsSetListPdf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--setlist-pdf") || !std::strcmp(argv[i], "--lyrics-pdf"))
            return true;
    }
    return false;
}

// Makes its own application object, so it must run in place of the normal start-up, not after it.
// Returns 0 when the PDF is written and 1 for each failure, with the reason on stderr.
int RunSetListPdf(int argc, char **argv)
{
    // Paper needs fonts, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Gigdeck"));

    QCommandLineParser parser;
    const QCommandLineOption setList(QStringLiteral("setlist-pdf"),
                                     QStringLiteral("Print the set list of FILE as a PDF."));
    const QCommandLineOption lyrics(QStringLiteral("lyrics-pdf"),
                                    QStringLiteral("Print the lyric sheets of FILE as a PDF."));
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Every playlist, not only the current one."));
    parser.addOptions({setList, lyrics, all});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The show (.gdk)."));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The PDF to write."));
    QTextStream err(stderr);
    // parse() reports a bad option back to this code, whereas process() would end the program
    // itself.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "gigdeck: " << parser.errorText() << "\n";
        return 1;
    }
    const QStringList files = parser.positionalArguments();
    // Exactly two paths are needed, and the two kinds exclude each other. With neither option set,
    // the set list is chosen below.
    if (files.size() != 2 || (parser.isSet(setList) && parser.isSet(lyrics))) {
        err << "gigdeck: usage: gigdeck --setlist-pdf|--lyrics-pdf FILE.gdk OUT.pdf [--all]\n";
        return 1;
    }
    const QString show = files.at(0);
    const QString out = files.at(1);

    LoadOptions();
    SetMessageSink([](const QString &) {});
    // A missing file or a folder is turned away before loading is tried.
    const bool loaded = QFileInfo(show).isFile() && g_Options.LoadShowFile(show);
    SetMessageSink({});
    if (!loaded) {
        err << "gigdeck: cannot read the show file " << show << "\n";
        return 1;
    }
    // The set list prints each playlist's stored total time, so it has to be worked out before
    // painting.
    g_Options.ComputeTotalTimes();

    // The current playlist: where the show stood when it was last closed, else the first.
    g_Options.m_nCurrentGroup = 0;
    g_Options.m_nCurrentPlayList = 0;
    // The saved position is used only if the options name this same show as the last one loaded;
    // otherwise equal group and playlist names could select a place by chance. Absolute paths are
    // compared, so a relative argument still matches.
    ProfileFile options(OptionsFilePath());
    QString lastFile;
    if (options.load() &&
        options.readString(OptionKey::Section, OptionKey::LastLoadedFileName, QString(), lastFile) >
            0 &&
        QFileInfo(lastFile).absoluteFilePath() == QFileInfo(show).absoluteFilePath()) {
        // Both names must be found. A missing group gives p = -1 without a playlist lookup, and
        // the first playlist of the first group stays selected.
        const int g = g_Options.FindGroupByName(g_Options.m_strLastGroupListName);
        const int p =
            g < 0 ? -1
                  : g_Options.m_Groups.at(g).FindPlayListByName(g_Options.m_strLastPlayListName);
        if (p >= 0) {
            g_Options.m_nCurrentGroup = g;
            g_Options.m_nCurrentPlayList = p;
        }
    }

    const auto kind =
        parser.isSet(lyrics) ? TCSetListSheets::Kind::LyricSheets : TCSetListSheets::Kind::SetList;
    const auto playLists =
        parser.isSet(all) ? TCSetListSheets::AllPlayLists() : TCSetListSheets::CurrentPlayList();
    QString error;
    // Also covers a show without playlists: the list is then empty and the error says there is
    // nothing to print.
    if (!TCSetListSheets::WritePdf(out, kind, playLists, &error)) {
        err << "gigdeck: " << error << "\n";
        return 1;
    }
    return 0;
}
