// Random and cut-off bytes given to the line readers and the lyric loader: every input reads,
// nothing crashes or takes long, and what comes back keeps the readers' promises.

#include "lyrics/LyricFile.h"
#include "model/TextHelpers.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

using testsupport::writeFile;

namespace {

constexpr int kInputs = 300;
// Far more than any of these inputs needs; a reader that goes quadratic on a long line or a
// run of line ends passes it.
constexpr qint64 kMsPerInput = 2000;

// Deterministic inputs from a fixed seed; the draws avoid the library's distributions, whose
// results differ between standard libraries.
class Bytes
{
public:
    explicit Bytes(std::uint32_t seed) : m_rng(seed) {}

    std::uint32_t Below(std::uint32_t n) { return n ? m_rng() % n : 0; }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }

    // Mostly short, now and then long enough to show a slow reader.
    qsizetype Length() { return OneIn(20) ? 100000 + Below(150000) : Below(600); }

    QByteArray Random(qsizetype length)
    {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(Below(256));
        return bytes;
    }

    // Bytes the readers and the lyric grammar treat specially, mixed with text.
    QByteArray Structural(qsizetype length)
    {
        static const QByteArray pieces[] = {"[",         "]",        ":",
                                            ".",         "\r",       "\n",
                                            "\r\n",      "0",        "7",
                                            "59",        "-",        " ",
                                            "\t",        "M:",       "F:",
                                            "D:",        "ar:",      "id:",
                                            "offset:",   "length:",  "ti:",
                                            "x",         "Word",     "\xEF\xBB\xBF",
                                            "\xFF\xFE",  "\xFE\xFF", QByteArray(1, '\0'),
                                            "\xC3\xA9",  "\xC3",     "\x80",
                                            "\x9F",      "\xFF",     "99999999999",
                                            "[00:12.00]"};
        QByteArray bytes;
        while (bytes.size() < length)
            bytes += pieces[Below(std::size(pieces))];
        return bytes;
    }

    // A lyric file as a tool writes it, stamps ascending, cut at a random byte.
    QByteArray CutLyrics(bool utf16)
    {
        QString text;
        if (OneIn(2))
            text += QStringLiteral("[ar:Band \u00e9\u00df]\r\n[ti:Song]\r\n");
        if (OneIn(3))
            text += QStringLiteral("[offset:%1]\r\n").arg(int(Below(2000)) - 1000);
        int ms = int(Below(5000));
        const int lines = int(Below(40));
        for (int i = 0; i < lines; ++i) {
            ms += 1 + int(Below(8000));
            const QString stamp = QStringLiteral("[%1:%2.%3]")
                                      .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                                      .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(ms % 1000 / 10, 2, 10, QLatin1Char('0'));
            const char *voice[] = {"", "M: ", "F: ", "D: "};
            text += stamp + QString::fromLatin1(voice[Below(4)]) +
                    QStringLiteral("line %1 \u266a\u00fc").arg(i) +
                    (OneIn(4) ? QStringLiteral("\n") : QStringLiteral("\r\n"));
        }
        const QByteArray whole = utf16 ? QByteArray("\xFF\xFE") + testsupport::utf16le(text)
                                       : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        return whole.left(Below(std::uint32_t(whole.size()) + 1));
    }

    QByteArray Any()
    {
        switch (Below(3)) {
        case 0:
            return Random(Length());
        case 1:
            return Structural(Length());
        default:
            return CutLyrics(OneIn(2));
        }
    }

private:
    std::mt19937 m_rng;
};

std::string Describe(int input, const QByteArray &bytes)
{
    return "input " + std::to_string(input) + " (" + std::to_string(bytes.size()) +
           " bytes): " + bytes.left(48).toHex(' ').toStdString();
}

// Line ends in a sequence of code units: CR LF counts once, a lone CR or LF once each.
template <class Units> qsizetype CountLineEnds(const Units &units)
{
    qsizetype ends = 0;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i] == '\r') {
            ++ends;
            if (i + 1 < units.size() && units[i + 1] == '\n')
                ++i;
        } else if (units[i] == '\n') {
            ++ends;
        }
    }
    return ends;
}

template <class Units> bool EndsInLineEnd(const Units &units)
{
    return !units.isEmpty() && (units.back() == '\r' || units.back() == '\n');
}

bool HasLineBreak(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            return true;
    }
    return false;
}

// The UTF-16 units of little-endian bytes; a last odd byte is no unit.
QString Utf16Units(const QByteArray &bytes)
{
    QString units;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        units += QChar(char16_t(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8));
    return units;
}

// What the lines hold together: every unit but the line ends, less the byte-order marks that
// come before the first character.
QString WithoutLineEnds(QString units)
{
    units.remove(u'\r').remove(u'\n');
    qsizetype marks = 0;
    while (marks < units.size() && units[marks] == QChar(0xFEFF))
        ++marks;
    return units.mid(marks);
}

// What LoadLyrics gives a fresh set: the file's lines as the line readers read them, parsed
// one by one, then moved by the offset, each ending where the next starts.
TCLyricSet LoadedLineByLine(const QString &path, bool utf16)
{
    QStringList lines;
    if (!(utf16 ? ReadUnicodeLines(path, lines) : ReadAnsiLines(path, lines)))
        return {};
    TCLyricSet set;
    ParseLyricLines(set, lines);
    QList<TCLyric> moved = set.lines.toList();
    const qint64 offset = ScanInt(set.offset());
    for (TCLyric &line : moved)
        line.start = int(std::clamp<qint64>(line.start - offset, INT_MIN, INT_MAX));
    for (qsizetype i = 0; i + 1 < moved.size(); ++i)
        moved[i].end = moved[i + 1].start;
    set.lines = TCLyricLines(moved);
    return set;
}

} // namespace

TEST(Fuzz, LineReadersReadAnyBytesIntoLinesWithoutLineEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Bytes gen(20240611);
    for (int n = 0; n < kInputs; ++n) {
        const QByteArray bytes = gen.Any();
        SCOPED_TRACE(Describe(n, bytes));
        const QString path = writeFile(dir, QStringLiteral("in%1.txt").arg(n), bytes);
        QElapsedTimer clock;
        clock.start();

        QStringList unicode;
        ASSERT_TRUE(ReadUnicodeLines(path, unicode));
        const QString units = Utf16Units(bytes);
        EXPECT_FALSE(HasLineBreak(unicode));
        EXPECT_EQ(unicode.join(QString()), WithoutLineEnds(units));
        // One line per line end, and one more for text after the last.
        const bool unicodeTail = !EndsInLineEnd(units) && !WithoutLineEnds(units).isEmpty();
        EXPECT_EQ(unicode.size(), CountLineEnds(units) + (unicodeTail ? 1 : 0));

        QStringList ansi;
        ASSERT_TRUE(ReadAnsiLines(path, ansi));
        EXPECT_FALSE(HasLineBreak(ansi));
        // CR and LF bytes are line ends whichever way the rest decodes; a file of nothing but
        // a UTF-8 byte-order mark holds no line.
        const bool ansiTail = !EndsInLineEnd(bytes) && !bytes.isEmpty() && bytes != "\xEF\xBB\xBF";
        EXPECT_EQ(ansi.size(), CountLineEnds(bytes) + (ansiTail ? 1 : 0));
        qsizetype textBytes = bytes.size() - bytes.count('\r') - bytes.count('\n');
        EXPECT_LE(ansi.join(QString()).size(), textBytes);
        const bool ascii =
            std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (ascii) {
            EXPECT_EQ(ansi.join(QString()), WithoutLineEnds(QString::fromLatin1(bytes)));
        }

        EXPECT_LT(clock.elapsed(), kMsPerInput);
    }
}

TEST(Fuzz, LyricFilesOfAnyBytesLoadIntoAChainOfLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Bytes gen(7031);
    for (int n = 0; n < kInputs; ++n) {
        const bool cutLyrics = gen.OneIn(2);
        const bool utf16 = gen.OneIn(2);
        const QByteArray bytes = cutLyrics ? gen.CutLyrics(utf16) : gen.Any();
        SCOPED_TRACE(Describe(n, bytes));
        const QString media = dir.filePath(QStringLiteral("song%1.mp3").arg(n));
        writeFile(dir, QStringLiteral("song%1.%2").arg(n).arg(utf16 ? "lrcx" : "lrc"), bytes);
        QElapsedTimer clock;
        clock.start();

        TCLyricSet set;
        ASSERT_TRUE(LoadLyrics(set, media));
        const QList<TCLyric> lines = set.lines.toList();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            const TCLyric &line = lines[i];
            EXPECT_FALSE(line.text.contains(u'\r') || line.text.contains(u'\n'));
            EXPECT_FALSE(line.text.contains(u']')) << "only the text after the stamps";
            EXPECT_GE(line.kind, 0);
            EXPECT_LE(line.kind, 3);
            // Each line ends where the next one in the file starts; the last stays open.
            EXPECT_EQ(line.end, i + 1 < lines.size() ? lines[i + 1].start : TCLyric::kOpenEnd);
            // Only stamps out of order give a line that ends before it starts, and a tool's
            // file cut short keeps its order.
            if (cutLyrics) {
                EXPECT_GE(line.end, line.start);
            }
        }

        // Whatever the lines, a window is the first line that holds the time and those after it.
        for (int probe = 0; probe < 8; ++probe) {
            const int time = probe == 0 || lines.isEmpty()
                                 ? int(gen.Below(600000))
                                 : lines[gen.Below(std::uint32_t(lines.size()))].start;
            const int count = int(gen.Below(5)) - 1;
            QList<TCLyric> window;
            const int k = GetLyricWindow(set, time, count, window);
            qsizetype first = 0;
            while (first < lines.size() && !(lines[first].start <= time && time < lines[first].end))
                ++first;
            if (first == lines.size()) {
                EXPECT_EQ(k, -1);
                EXPECT_TRUE(window.isEmpty());
            } else {
                EXPECT_EQ(k, first);
                EXPECT_EQ(window, lines.mid(first, std::max(count, 1)));
            }
        }

        // A second load of the same file gives the same lines and keeps the tags.
        const TCLyricSet first = set;
        ASSERT_TRUE(LoadLyrics(set, media));
        EXPECT_EQ(set, first);

        EXPECT_LT(clock.elapsed(), kMsPerInput);
    }
}

// The loader reads a file's bytes straight into the set, plain ASCII without decoding it; the
// set must be what the line readers and the line parser make of the same file. Half the inputs
// lose their top bits, which sends them down the ASCII road.
TEST(Fuzz, LyricFilesLoadAsTheirLinesParsedOneByOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Bytes gen(5113);
    for (int n = 0; n < kInputs; ++n) {
        const bool utf16 = gen.OneIn(3);
        QByteArray bytes = gen.OneIn(2) ? gen.CutLyrics(utf16) : gen.Any();
        if (!utf16 && gen.OneIn(2)) {
            for (char &b : bytes)
                b = char(b & 0x7F);
        }
        SCOPED_TRACE(Describe(n, bytes));
        const QString name = QStringLiteral("song%1.%2").arg(n).arg(utf16 ? "lrcx" : "lrc");
        const QString path = writeFile(dir, name, bytes);
        TCLyricSet set;
        ASSERT_TRUE(LoadLyrics(set, dir.filePath(QStringLiteral("song%1.mp3").arg(n))));
        const TCLyricSet expected = LoadedLineByLine(path, utf16);
        EXPECT_EQ(set.lines.toList(), expected.lines.toList());
        EXPECT_TRUE(set == expected) << "the tags differ";
    }
}
