/*
 * Prints set lists and lyric sheets to PDF, turns the PDF back into text and compares that text
 * with the songs put into the show. SetUp builds one show of three playlists and keeps the same
 * songs in a list, which serves as the expected result. Two tests go through Run, which starts the
 * program as a separate process; the third prints inside this process through the print dialog.
 * Pages then splits the PDF text by page, and ExpectPlaylist looks for a playlist's rows in order.
 */
#include "AppTestSupport.h"

#include "app/TCSetListSheets.h"
#include "model/TextHelpers.h"

#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

// Printed set lists and lyric sheets, read back from the PDF with pdftotext: every song in
// order with its number and time, one playlist per page, the total; the command line runs
// the real program without a display.

namespace {

using namespace apptest;

struct Song
{
    QString playList;
    QString name;
    QString time;
};

class SetListPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A skip in SetUp also skips the test body, so a machine without the tool reports a skip
        // and not a failure.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        for (int i = 1; i <= 12; ++i)
            songs.append({"Set 1", QStringLiteral("Song %1").arg(i), FormatSeconds(150 + i * 13)});
        // The thirteenth song of Set 1 and the one song with a lyrics file beside it. Its ti tag
        // gives the title Glass Water, which the printed row shows in place of the file name.
        songs.append({"Set 1", "glass", "04:10"});
        for (int i = 1; i <= 3; ++i)
            songs.append({"Encore", QStringLiteral("Last %1").arg(i), FormatSeconds(120 + i)});
        for (int i = 1; i <= 70; ++i)
            songs.append({"Long", QStringLiteral("Tune %1").arg(i), FormatSeconds(60 + i)});
        QList<ShowLine> lines;
        for (const Song &s : songs)
            lines.append({"Friday", s.playList, dir.filePath("songs/" + s.name + ".mp3"), s.time});
        testsupport::writeFile(dir, "songs/glass.mp3", "media");
        testsupport::writeFile(dir, "songs/glass.lrc",
                               "[ar:The Band]\n[ti:Glass Water]\n[00:01.00]M: First line sung\n"
                               "[00:04.00]F: Second line sung\n");
        show = WriteShow(dir, "friday.gdk", lines);
    }

    // Runs the real program as a performer would from a terminal, without a display.
    int Run(const QStringList &args, QString *errors = nullptr)
    {
        QProcess process;
        // The home and XDG folders lie in the temporary folder, so the options of whoever runs the
        // tests play no part, and a test can plant an options file under home/data for the next
        // run to read.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("home/config"));
        env.insert("XDG_DATA_HOME", dir.filePath("home/data"));
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        env.remove("DISPLAY");
        process.setProcessEnvironment(env);
        process.start(GIGDECK_EXE, args);
        EXPECT_TRUE(process.waitForFinished(30000));
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }
    // The PDF's text, page by page.
    static QStringList Pages(const QString &pdf)
    {
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished(30000));
        // pdftotext ends a page with a form feed, so two pages split into three pieces, the last
        // one empty. Dropping empty pieces at the end makes the size of the list the page count.
        QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f');
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // The songs of `playList` in order as the text shows them: number, title and time on one
    // line each, and the total of their times.
    static void ExpectPlaylist(const QString &text, const QList<Song> &songs,
                               const QString &playList)
    {
        QList<Song> wanted;
        int total = 0;
        for (const Song &s : songs) {
            if (s.playList == playList) {
                wanted.append(s);
                total += ParseTime(s.time);
            }
        }
        // The search starts at the playlist's name and moves on past the row just found, so a row
        // that stands too early is not found. A failed ASSERT leaves this function but not the
        // test that called it.
        qsizetype at = text.indexOf(playList);
        ASSERT_GE(at, 0) << playList.toStdString();
        for (int i = 0; i < wanted.size(); ++i) {
            const QString title = wanted[i].name == "glass" ? "Glass Water" : wanted[i].name;
            const QRegularExpression row(
                QStringLiteral("\\n\\s*%1\\.\\s+%2\\s+%3\\s*\\n")
                    .arg(i + 1)
                    .arg(QRegularExpression::escape(title), wanted[i].time));
            const QRegularExpressionMatch match = row.match(text, at);
            ASSERT_TRUE(match.hasMatch()) << "song " << i + 1 << " of " << playList.toStdString()
                                          << " missing or out of order in:\n"
                                          << text.toStdString();
            // The row pattern needs a line break at both ends. Stepping back one character leaves
            // the closing break for the next row to start with; without this, two adjacent rows
            // could not both match.
            at = match.capturedEnd() - 1;
        }
        // Looked for after the last row. For Encore the times are 121, 122 and 123 seconds, so the
        // line must show FormatSeconds(366).
        const QRegularExpression totalLine("Total\\s+" + FormatSeconds(total));
        EXPECT_TRUE(totalLine.match(text, at).hasMatch()) << text.toStdString();
    }

    QTemporaryDir dir;
    QList<Song> songs;
    QString show;
};

TEST_F(SetListPdfTest, CommandLineWritesTheCurrentPlaylistOrEveryOneAPageEach)
{
    const QString one = dir.filePath("one.pdf");
    // The fresh home holds no options file yet, so the first playlist counts as the current one.
    ASSERT_EQ(Run({"--setlist-pdf", show, one}), 0);
    QStringList pages = Pages(one);
    ASSERT_EQ(pages.size(), 1);
    ExpectPlaylist(pages[0], songs, "Set 1");
    EXPECT_FALSE(pages[0].contains("Encore"));

    const QString all = dir.filePath("all.pdf");
    ASSERT_EQ(Run({"--setlist-pdf", show, all, "--all"}), 0);
    pages = Pages(all);
    ASSERT_GE(pages.size(), 3);
    ExpectPlaylist(pages[0], songs, "Set 1");
    ExpectPlaylist(pages[1], songs, "Encore");
    // Seventy songs do not fit one page in readable type: they go on over the next.
    EXPECT_GT(pages.size(), 3);
    // The line break put between pages gives a row at the top of a page the break its pattern
    // starts with. Other text between two rows, such as a repeated heading, is passed over by the
    // search.
    ExpectPlaylist(pages.mid(2).join("\n"), songs, "Long");
    EXPECT_TRUE(pages[3].contains("(continued)"));

    // The current playlist is the one the show was closed on.
    testsupport::writeFile(dir, "home/data/Corvane/Gigdeck/Gigdeck.ini",
                           "[Gigdeck]\nLastLoadedFileName=" + show.toUtf8() +
                               "\nLastGroupListName=Friday\nLastPlayListName=Encore\n");
    ASSERT_EQ(Run({"--setlist-pdf", show, one}), 0);
    pages = Pages(one);
    ASSERT_EQ(pages.size(), 1);
    ExpectPlaylist(pages[0], songs, "Encore");
}

TEST_F(SetListPdfTest, LyricSheetsAndFailuresThatKeepTheOldFile)
{
    const QString sheets = dir.filePath("lyrics.pdf");
    ASSERT_EQ(Run({"--lyrics-pdf", show, sheets}), 0);
    const QStringList pages = Pages(sheets);
    ASSERT_EQ(pages.size(), 1) << "only the song with lyrics gets a sheet";
    // 13 is the song's place in the playlist, not the number of the sheet.
    EXPECT_TRUE(pages[0].contains("13. Glass Water"));
    EXPECT_TRUE(pages[0].contains("The Band"));
    EXPECT_LT(pages[0].indexOf("First line sung"), pages[0].indexOf("Second line sung"));

    // Nothing to print, or no show: a message, exit 1, and an old file stays as it was.
    const QString old = testsupport::writeFile(dir, "old.pdf", "kept");
    QString errors;
    EXPECT_EQ(Run({"--lyrics-pdf", show, old, "--all", "--setlist-pdf"}, &errors), 1);
    const QString encoreOnly =
        WriteShow(dir, "encore.gdk", {{"G", "Encore", "/none/x.mp3", "01:00"}});
    EXPECT_EQ(Run({"--lyrics-pdf", encoreOnly, old}, &errors), 1);
    EXPECT_TRUE(errors.contains("None of these songs has lyrics to print."))
        << errors.toStdString();
    EXPECT_EQ(Run({"--setlist-pdf", dir.filePath("missing.gdk"), old}, &errors), 1);
    EXPECT_TRUE(errors.contains("cannot read the show file")) << errors.toStdString();
    // Read once, after three failed runs that all named this file as their output, so a write by
    // any of them would show here.
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
}

TEST_F(SetListPdfTest, PrintDialogPrintsTheCurrentPlaylistOrAll)
{
    FreshStart();
    auto app = StartProgram(show);
    g_Options.m_nCurrentPlayList = 1; // "Encore"
    const QString pdf = dir.filePath("printed.pdf");
    const auto print = [&](bool all) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The answer is set up first because PrintWithDialog does not return until its dialog has
        // closed. With all false the handler leaves the choice as the dialog offers it, and the
        // test expects that to be the current playlist.
        testsupport::answerNextModal([all](QDialog *dialog) {
            if (!all)
                return;
            for (QRadioButton *button : dialog->findChildren<QRadioButton *>())
                if (button->text().remove('&') == "Print all")
                    button->click();
        });
        return TCSetListSheets::PrintWithDialog(app->MainFrame(), TCSetListSheets::Kind::SetList,
                                                printer);
    };
    ASSERT_TRUE(print(false));
    QStringList pages = Pages(pdf);
    ASSERT_EQ(pages.size(), 1);
    ExpectPlaylist(pages[0], songs, "Encore");

    ASSERT_TRUE(print(true));
    pages = Pages(pdf);
    ASSERT_GT(pages.size(), 3);
    ExpectPlaylist(pages[0], songs, "Set 1");
    ExpectPlaylist(pages[1], songs, "Encore");
}

} // namespace
