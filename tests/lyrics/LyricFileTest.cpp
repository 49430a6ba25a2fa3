/*
 * Checks how lyric text becomes a set of timed lines and tags, and how the line for a playing time
 * is looked up. Grammar tests hand lines straight to ParseLyricLines, so they see stamps, markers
 * and tags without any file. Loader tests write song.lrc or song.lrcx into a temporary folder and
 * call LoadLyrics with the path of a media file beside it, which adds decoding, the offset and the
 * ends of lines. Window tests build their set by hand and query GetLyricWindow. Times are in
 * milliseconds, and expected lines are compared whole, so a wrong end or kind fails too.
 */
#include "lyrics/LyricFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::utf16le;
using testsupport::writeFile;

namespace {

// The end of a line that no later line closes: it matches any time from its start on, as the
// window tests expect at 45000 for a line starting at 30000.
constexpr int kOpen = TCLyric::kOpenEnd;

// Takes the start first for easy reading in tables, while the braces below follow TCLyric's own
// order: text, start, end, kind. Leaving out the end means an open line.
TCLyric Line(int start, const QString &text, int kind = 0, int end = kOpen)
{
    return TCLyric{text, start, end, kind};
}

// Starts from an empty set each time, so the result holds only what these lines gave.
TCLyricSet Parse(const QStringList &lines)
{
    TCLyricSet set;
    ParseLyricLines(set, lines);
    return set;
}

// ---- Time lines

struct TimeLineCase
{
    QString line;
    int start;
    QString text;
    // 0 without a voice marker, 1 for "M:", 2 for "F:", 3 for "D:". A text with both "M:" and "F:"
    // expects 2.
    int kind;
};

class TimeLineTest : public ::testing::TestWithParam<TimeLineCase>
{
};

TEST_P(TimeLineTest, Parses)
{
    const TimeLineCase &c = GetParam();
    const TCLyricSet set = Parse({c.line});
    // Stops the test here if nothing was parsed, since indexing an empty list below would be out
    // of range.
    ASSERT_EQ(set.lines.size(), 1) << c.line.toStdString();
    EXPECT_EQ(set.lines[0], Line(c.start, c.text, c.kind)) << c.line.toStdString();
}

// The time comes from the first stamp, but the text starts after the last closing bracket:
// "[00:01.25]a]b" gives 1250 and "b". Minutes count 60000 and seconds 1000, so "[02:03.4x]" is
// 120000 + 3000 + 400 = 123400, the digits ending at the x. A number without a colon is minutes:
// 90 gives 5400000. A stamp too large for an int stops at 2147483647 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Lyrics, TimeLineTest,
    ::testing::Values(
        TimeLineCase{"[00:12.00][01:30.00]words", 12000, "words", 0}, // only the first stamp
        TimeLineCase{"[01:02]words", 62000, "words", 0},
        // Fractions count by their digits: tenths, hundredths, milliseconds.
        TimeLineCase{"[00:01.5]a", 1500, "a", 0}, TimeLineCase{"[00:01.50]a", 1500, "a", 0},
        TimeLineCase{"[00:01.05]a", 1050, "a", 0}, TimeLineCase{"[00:01.123]a", 1123, "a", 0},
        TimeLineCase{"[00:01.1239]a", 1123, "a", 0}, TimeLineCase{"[00:01.]a", 1000, "a", 0},
        // Stamps just off the form tools write are read as any other.
        TimeLineCase{"[00:01.0a]a", 1000, "a", 0}, TimeLineCase{"[0:01.25]a", 1250, "a", 0},
        TimeLineCase{"[00:1.25]a", 1250, "a", 0}, TimeLineCase{"[00:01.25]a]b", 1250, "b", 0},
        TimeLineCase{"[02:03.4x]a", 123400, "a", 0},
        TimeLineCase{"[ 1: 2. 3]a", 62300, "a", 0}, // "%d" skips blanks
        TimeLineCase{"[xx:yy.zz]unreadable", 0, "unreadable", 0},
        TimeLineCase{"[90]no colon", 5400000, "no colon", 0},
        TimeLineCase{"[00:05.00]M: first verse", 5000, "M: first verse", 1},
        TimeLineCase{"[00:05.00]M: and F: both", 5000, "M: and F: both", 2},
        TimeLineCase{"[00:05.00]D: duet", 5000, "D: duet", 3},
        TimeLineCase{"[00:05.00]m: lower case", 5000, "m: lower case", 0},
        TimeLineCase{"[00:05.00]", 5000, "", 0}, TimeLineCase{"x00:07]late [", 7000, "late [", 0},
        TimeLineCase{"[00:01.00]ti: sung", 1000, "ti: sung", 0}, // a marker after the stamp
        TimeLineCase{"[99999999:00]huge", 2147483647, "huge", 0}));

TEST(LyricGrammar, LinesWithoutBothBracketsAreIgnored)
{
    const TCLyricSet set = Parse({"", "plain text", "[00:01.00 no close", "00:01.00] no open"});
    EXPECT_TRUE(set.lines.isEmpty());
    // Comparing the whole set also shows that none of the four lines left a tag behind.
    EXPECT_EQ(set, TCLyricSet());
}

// ---- Tag lines

struct TagCase
{
    QString line;
    TCLyricTag tag;
    // What is stored is the raw text up to the closing bracket, blanks included; text after the
    // bracket is dropped.
    QString value;
};

class TagLineTest : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(TagLineTest, SetsOneField)
{
    const TagCase &c = GetParam();
    const TCLyricSet set = Parse({c.line});
    // The expected set differs from an empty one in a single tag, so equality also rules out a
    // stray time line or a second tag set by the same input.
    TCLyricSet expected;
    expected.SetTag(c.tag, c.value);
    EXPECT_EQ(set, expected) << c.line.toStdString();
}

// "[ar:Mr. Kid: live]" also contains "id:", and "[ti:Guitar: solo]" contains "ar:", so a plain
// search in the wrong order would pick the wrong tag. In "[xar:foo]" no marker opens the bracket;
// "ar:" is found one place in, and dropping "xar" leaves ":foo".
INSTANTIATE_TEST_SUITE_P(
    Lyrics, TagLineTest,
    ::testing::Values(TagCase{"[ar:Some Band]", TCLyricTag::Artist, "Some Band"},
                      TagCase{"[al:Album]", TCLyricTag::Album, "Album"},
                      TagCase{"[ti: Title ]", TCLyricTag::Title, " Title "},
                      TagCase{"[au:Writer]", TCLyricTag::SongAuthor, "Writer"},
                      TagCase{"[length:03:45]", TCLyricTag::Length, "03:45"},
                      TagCase{"[by:Me]rest ignored", TCLyricTag::LyricWriter, "Me"},
                      TagCase{"[re:Editor]", TCLyricTag::Editor, "Editor"},
                      TagCase{"[ve:1.0]", TCLyricTag::Version, "1.0"},
                      TagCase{"[offset:500]", TCLyricTag::Offset, "500"},
                      // The marker that opens the bracket wins over one found inside it.
                      TagCase{"[ar:Mr. Kid: live]", TCLyricTag::Artist, "Mr. Kid: live"},
                      TagCase{"[ti:Guitar: solo]", TCLyricTag::Title, "Guitar: solo"},
                      // Otherwise a marker anywhere counts; the text drops the first 3 units.
                      TagCase{"[xar:foo]", TCLyricTag::Artist, ":foo"},
                      TagCase{"[ar:]", TCLyricTag::Artist, ""}));

TEST(LyricGrammar, IdTagIsConsumedAndKeptOutOfTheArtist)
{
    // An id line stands before and after the artist, so neither order may disturb "Band". Were it
    // not consumed, it would show up as a time line at 0, as other unreadable stamps do.
    const TCLyricSet set = Parse({"[id:abc123]", "[ar:Band]", "[id:zzz]"});
    EXPECT_EQ(set.artist(), "Band");
    EXPECT_TRUE(set.lines.isEmpty());
    EXPECT_EQ(Parse({"[id:abc]"}), TCLyricSet());
}

TEST(LyricGrammar, LaterTagReplacesEarlierAndMarkersAreCaseSensitive)
{
    const TCLyricSet set = Parse({"[ar:One]", "[ar:Two]", "[AR:Three]"});
    EXPECT_EQ(set.artist(), "Two");
    ASSERT_EQ(set.lines.size(), 1); // "[AR:...]" is no tag: a time line at 0
    EXPECT_EQ(set.lines[0].start, 0);
}

// ---- Lyric window

class LyricWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each end equals the next start and the last line stays open, the shape LoadLyrics is
        // expected to give.
        set.lines = {Line(10000, "a", 0, 20000), Line(20000, "b", 0, 30000), Line(30000, "c")};
    }
    TCLyricSet set;
    // Filled beforehand so that a lookup which fails to replace the list is noticed.
    QList<TCLyric> out{Line(0, "stale")};
};

// A line covers its start but not its end: 19999 still finds "a" and 20000 finds "b". The count
// includes the line found, so 2 at 15000 gives "a" and "b"; a count of 0 still gives that one
// line, and a count past the end is cut short. Before the first start the index is -1 and the list
// is emptied, although the previous case left lines in it.
TEST_F(LyricWindowTest, FindsTheLineAndThoseAfterIt)
{
    struct Case
    {
        int timeMs;
        int count;
        int index;
        QStringList texts;
    };
    const Case cases[] = {
        {15000, 2, 0, {"a", "b"}},      {5000, 2, -1, {}},
        {45000, 2, 2, {"c"}},           {20000, 1, 1, {"b"}},
        {19999, 5, 0, {"a", "b", "c"}}, {10000, 0, 0, {"a"}},
        {30000, 3, 2, {"c"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetLyricWindow(set, c.timeMs, c.count, out), c.index) << c.timeMs;
        QStringList texts;
        for (const TCLyric &line : out)
            texts.append(line.text);
        EXPECT_EQ(texts, c.texts) << c.timeMs;
    }
}

TEST_F(LyricWindowTest, EmptyAndReversedSpansNeverMatch)
{
    EXPECT_EQ(GetLyricWindow(TCLyricSet(), 0, 2, out), -1);
    EXPECT_TRUE(out.isEmpty());
    // The first line ends before it starts, so no time can fall inside it. At 25000 its start has
    // passed but so has its end at 10000, and the search must go on to the open line at index 1.
    set.lines = {Line(20000, "late", 0, 10000), Line(10000, "early")};
    EXPECT_EQ(GetLyricWindow(set, 15000, 2, out), 1);
    EXPECT_EQ(GetLyricWindow(set, 25000, 2, out), 1);
}

// ---- Lyric files beside the media file

class LoadLyricsTest : public ::testing::Test
{
protected:
    // No test creates this file; only its path matters, for finding the lyric file next to it.
    QString media() const { return dir.filePath("song.mp3"); }
    QString lrc(const QByteArray &bytes) { return writeFile(dir, "song.lrc", bytes); }
    QString lrcx(const QByteArray &bytes) { return writeFile(dir, "song.lrcx", bytes); }
    QTemporaryDir dir;
    // Kept across the loads within one test, which is how the tests see what a second load
    // replaces and what it leaves.
    TCLyricSet set;
};

// A positive offset is subtracted: 10000 - 500 = 9500. The ends must match the moved starts, so
// the first line ends at 19500 rather than 20000. The empty line between the stamps adds nothing
// and does not break the chain.
TEST_F(LoadLyricsTest, OffsetMovesEveryLineEarlierAndChainsTheEnds)
{
    lrc("[ar:Band]\r\n[offset:500]\r\n[00:10.00]one\r\n\r\n[00:20.00]two\r\n[00:30.00]three");
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.artist(), "Band");
    EXPECT_EQ(set.offset(), "500");
    EXPECT_EQ(set.lines.toList(),
              QList<TCLyric>({Line(9500, "one", 0, 19500), Line(19500, "two", 0, 29500),
                              Line(29500, "three")})); // unterminated last line kept
}

TEST_F(LoadLyricsTest, NegativeOffsetDelaysAndUnreadableOffsetIsZero)
{
    // Subtracting -250 adds it: 1000 becomes 1250.
    lrc("[offset:-250]\n[00:01.00]a\n[00:02.00]b\n");
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.lines.toList(), QList<TCLyric>({Line(1250, "a", 0, 2250), Line(2250, "b")}));

    // Loaded into the same set, so a start of 1000 also shows that the earlier -250 no longer
    // applies. The lines here end in a lone carriage return.
    lrc("[offset:soon]\r[00:01.00]a\r");
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.lines.toList(), QList<TCLyric>({Line(1000, "a")}));
}

TEST_F(LoadLyricsTest, LrcTextIsUtf8OrWindows1252)
{
    // The byte-order mark must not end up in the text or hide the first bracket.
    lrc("\xEF\xBB\xBF[ti:Caf\xC3\xA9]\r\n[00:01.00]\xE2\x99\xAB la\r\n");
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.title(), u"Caf\u00e9"_s);
    EXPECT_EQ(set.lines.toList(), QList<TCLyric>({Line(1000, u"\u266b la"_s)}));

    // 0xE9 followed by a bracket is not valid UTF-8, so the file is read as Windows-1252, where
    // 0x93 and 0x94 are curly quotes.
    lrc("[ti:Caf\xE9]\r\n[00:01.00]\x93quoted\x94\r\n");
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.title(), u"Caf\u00e9"_s);
    EXPECT_EQ(set.lines.toList(), QList<TCLyric>({Line(1000, u"\u201cquoted\u201d"_s)}));
}

TEST_F(LoadLyricsTest, LrcxIsUtf16WhenThereIsNoLrc)
{
    // Only the .lrcx file exists here. The text mixes CR LF with a lone CR, and both must end a
    // line after decoding as well.
    lrcx(QByteArray("\xFF\xFE", 2) +
         utf16le(u"[ar:\u00c5sa]\r\n[00:01.50]F: \u266b\r[00:02.00]x"_s));
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.artist(), u"\u00c5sa"_s);
    EXPECT_EQ(set.lines.toList(),
              QList<TCLyric>({Line(1500, u"F: \u266b"_s, 2, 2000), Line(2000, "x")}));
}

// With both files present only the .lrc is used; the lines are not merged.
TEST_F(LoadLyricsTest, LrcWinsOverLrcx)
{
    lrc("[00:01.00]from lrc\r\n");
    lrcx(utf16le("[00:01.00]from lrcx\r\n"));
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.lines.toList(), QList<TCLyric>({Line(1000, "from lrc")}));
}

// A missing and an empty file both leave an empty set, so only the return value tells them apart.
TEST_F(LoadLyricsTest, MissingAndEmptyFiles)
{
    EXPECT_FALSE(LoadLyrics(set, media()));
    EXPECT_EQ(set, TCLyricSet());

    lrc("");
    EXPECT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set, TCLyricSet());
}

// A load clears the lines but overwrites just the tags the new file names: the album changes,
// while version "2" survives from the first file. A failed load clears the lines as well, so a
// false result does not mean the set is untouched.
TEST_F(LoadLyricsTest, ReloadReplacesLinesButKeepsTagTexts)
{
    lrc("[al:First]\r\n[ve:2]\r\n[00:01.00]a\r\n");
    ASSERT_TRUE(LoadLyrics(set, media()));
    lrc("[al:Second]\r\n[00:05.00]b\r\n");
    ASSERT_TRUE(LoadLyrics(set, media()));
    EXPECT_EQ(set.album(), "Second");
    EXPECT_EQ(set.version(), "2");
    EXPECT_EQ(set.lines.toList(), QList<TCLyric>({Line(5000, "b")}));

    QFile::remove(dir.filePath("song.lrc"));
    EXPECT_FALSE(LoadLyrics(set, media()));
    EXPECT_TRUE(set.lines.isEmpty());
    EXPECT_EQ(set.album(), "Second");
}

// The line texts of a loaded set share one buffer; copies of the set, lines added later and
// the lines GetLyricWindow hands out must each stay readable once the set they came from is
// gone.
TEST_F(LoadLyricsTest, LineTextsOutliveTheSetTheyCameFrom)
{
    lrc("[00:01.00]first line\r\n[00:02.00]second line\r\n");
    const auto load = [this] {
        // Held by pointer so that the test decides when the set is destroyed; it hides the
        // fixture's member of the same name.
        auto set = std::make_unique<TCLyricSet>();
        EXPECT_TRUE(LoadLyrics(*set, media()));
        // Appends to the loaded lines, giving the set one text that did not come from the file.
        ParseLyricLines(*set, {QStringLiteral("[00:03.00]added")});
        return set;
    };
    auto loaded = load();
    const TCLyricSet copy = *loaded;
    // Assigning the new set destroys the first one, leaving the copy to stand alone.
    loaded = load();
    QList<TCLyric> window;
    // 1500 lies between the starts 1000 and 2000, so the window holds both file lines but not the
    // added one.
    ASSERT_EQ(GetLyricWindow(*loaded, 1500, 2, window), 0);
    loaded.reset();
    const QStringList filler(64, QString(20, u'x')); // likely reuses the freed memory
    for (const QList<TCLyric> &lines : {copy.lines.toList(), window}) {
        // The copy has three lines and the window two; only the first two are common to both.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0].text, "first line");
        EXPECT_EQ(lines[1].text, "second line");
    }
    EXPECT_EQ(copy.lines.toList().value(2).text, "added");
}

TEST_F(LoadLyricsTest, MediaPathWithoutExtensionAndWithBackslashes)
{
    writeFile(dir, "Set 1/take.lrc", "[00:03.00]c\r\n");
    // The backslashes must act as folder separators on every platform, and with no extension to
    // replace, ".lrc" is added to the name.
    ASSERT_TRUE(LoadLyrics(set, dir.path() + R"(\Set 1\take)"));
    EXPECT_EQ(set.lines.toList(), QList<TCLyric>({Line(3000, "c")}));
}

// Files the loader reads straight from their bytes, each with the set it must give: plain ASCII
// is parsed without decoding, anything else after decoding, and both must read alike.
TEST_F(LoadLyricsTest, OddFilesLoadIntoTheirSets)
{
    // Fills each end from the next start and leaves the last open, so the table below need only
    // give starts.
    const auto chained = [](QList<TCLyric> lines) {
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            lines[i].end = lines[i + 1].start;
        return lines;
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // Selects the file the bytes go to: true for song.lrcx, false for song.lrc.
        bool lrcx;
        QList<TCLyric> lines;
        QString artist;
        QString title;
    };
    // A sign belongs to its own number: "-1:30" is -60000 + 30000 = -30000, and "1:+5.-5" is 65000
    // - 500. In the offset case 1000 comes off both lines, giving 0 and 2000, and the empty
    // "[ar:]" wipes "One". Some literals are split because a hex escape would swallow the digit
    // after it. The NUL case passes its length, 21, as the array would otherwise end at the NUL.
    const Case cases[] = {
        {"CR, LF and CR LF mixed; odd fraction digits; no last line end",
         "[00:01.5]a\r[00:02.05]b\n[00:03.123]c\r\n\n\r[00:04.1239]d",
         false,
         {Line(1500, "a"), Line(2050, "b"), Line(3123, "c"), Line(4123, "d")},
         {},
         {}},
        {"blanks, signs and long digit runs in stamps",
         "[ 1: 2. 3]a\n[-1:30]b\n[0000000001:00]c\n[1234567890:00]d\n[1:+5.-5]e",
         false,
         {Line(62300, "a"), Line(-30000, "b"), Line(60000, "c"), Line(2147483647, "d"),
          Line(65000 - 500, "e")},
         {},
         {}},
        {"a UTF-8 mark, then tags with colons",
         "\xEF\xBB\xBF[ar:Mr. Kid: live]\r\n[ti:Part: two]\r\n[00:01]x",
         false,
         {Line(1000, "x")},
         "Mr. Kid: live",
         "Part: two"},
        {"a second UTF-8 mark is text, and takes the place of the opening bracket",
         "\xEF\xBB\xBF\xEF\xBB\xBF[00:01]x\r\n",
         false,
         {Line(1000, "x")},
         {},
         {}},
        {"Windows-1252 bytes above 0x7F; a no-break space is a blank before the minutes",
         "[ti:Caf\xE9]\r\n[\xA0"
         "1:00]\x93M: hi\x94\r\n",
         false,
         {Line(60000, u"\u201cM: hi\u201d"_s, 1)},
         {},
         u"Caf\u00e9"_s},
        {"a UTF-8 em space is a blank too",
         "[\xE2\x80\x83"
         "2:00]y",
         false,
         {Line(120000, "y")},
         {},
         {}},
        {"a NUL byte stays in the text; empty lines and a stamp with nothing after it",
         QByteArray("[00:01]a\0b\n\n\n[00:02]\n", 21),
         false,
         {Line(1000, QString::fromLatin1("a\0b", 3)), Line(2000, "")},
         {},
         {}},
        {"a long line",
         "[00:01]" + QByteArray(100000, 'x') + "\n[00:02]y",
         false,
         {Line(1000, QString(100000, u'x')), Line(2000, "y")},
         {},
         {}},
        {"an offset further down moves the lines above it too",
         "[00:01.00]a\n[offset:1000]\n[00:03.00]b\n[ar:One]\n[ar:]",
         false,
         {Line(0, "a"), Line(2000, "b")},
         {},
         {}},
        {"UTF-16 with marks, an ideographic space and a lone surrogate",
         QByteArray("\xFF\xFE", 2) + testsupport::utf16le(u"\ufeff\r\n[\u30001:00]\xd800x"_s),
         true,
         {Line(60000, u"\xd800x"_s)},
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case: a leftover .lrc would win over the .lrcx under test.
        QFile::remove(dir.filePath("song.lrc"));
        QFile::remove(dir.filePath("song.lrcx"));
        if (c.lrcx)
            lrcx(c.bytes);
        else
            lrc(c.bytes);
        // A fresh set for each case, since tags outlive a reload and would leak into the next
        // comparison.
        TCLyricSet loaded;
        ASSERT_TRUE(LoadLyrics(loaded, media()));
        EXPECT_EQ(loaded.lines.toList(), chained(c.lines));
        EXPECT_EQ(loaded.artist(), c.artist);
        EXPECT_EQ(loaded.title(), c.title);
    }
}

// The loader looks for brackets, colons and line ends in blocks of bytes: lines of every length
// put each mark, stamp and line end at every place in a block and across block edges, and the
// file ends at every place too. Stamps as tools write them alternate with ones read the long way.
TEST_F(LoadLyricsTest, MarksAreFoundWhereverTheyFallInTheBytes)
{
    for (const char *end : {"\n", "\r\n", "\r"}) {
        // The file grows by one line per round and is loaded again each time, so every earlier
        // line is checked again with a new end of file.
        QByteArray bytes;
        QList<TCLyric> lines;
        for (int n = 0; n < 150; ++n) {
            SCOPED_TRACE((end + QByteArray::number(n)).toStdString());
            // Stays between 10 and 59, so it has two digits. It falls back to 10 after 50 lines,
            // which makes one line end before it starts; the chain must still hold.
            const int seconds = 10 + n % 50;
            const QByteArray text = QByteArray(n % 70, 'x');
            // Every third line gets a second closing bracket, which drops the run of x from its
            // text. Round 3 writes "[00:13.5]xxx]M: y" and expects start 13500, text "M: y" and
            // kind 1.
            const bool voiced = n % 3 == 0;
            bytes += (n % 2 ? "[00:" : "[ 0:") + QByteArray::number(seconds) + ".5]" + text +
                     (voiced ? "]M: y" : "");
            lines.append(Line(seconds * 1000 + 500, voiced ? "M: y" : text, voiced ? 1 : 0));
            // The line just added closes the one before it, so the ends are set anew.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                lines[i].end = lines[i + 1].start;
            lrc(bytes);
            ASSERT_TRUE(LoadLyrics(set, media()));
            EXPECT_EQ(set.lines.toList(), lines);
            // Added only after the load, so that the file under test stops right after its last
            // text, without a line end.
            bytes += end;
        }
    }
}

} // namespace
