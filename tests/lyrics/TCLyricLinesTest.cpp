#include "lyrics/TCLyricLines.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Texts for each way a set's buffer can be held, and for a set that must change it when a
// line is added: Latin-1, UTF-8 (smaller for mostly Western text), UTF-16 (smaller for CJK,
// and the only one that keeps a lone surrogate).
struct TextsCase
{
    const char *name;
    QStringList texts;
};

const TextsCase kTextsCases[] = {
    {"ascii and empty", {u"Over the glass water"_s, QString(), u""_s, u"x"_s}},
    {"latin1", {u"caf\u00e9"_s, u"\u00ff\u00a0end"_s}},
    {"curly quotes", {u"plain"_s, u"\u201cquoted\u201d"_s, u"it\u2019s"_s}},
    {"cjk", {u"\u6d77\u306e\u6b4c"_s, u""_s, u"\u6708"_s}},
    {"emoji pair", {u"sing \U0001F3B5"_s}},
    {"lone surrogate", {u"ok"_s, QString(QChar(0xD800)) + u"tail"_s, u"\u00e9"_s}},
    {"widens late", {u"a"_s, u"b"_s, u"\u266b"_s, u"\u4e00"_s, u"c"_s}},
};

QList<TCLyric> LinesOf(const QStringList &texts)
{
    QList<TCLyric> lines;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append(TCLyric{texts[i], int(i) * 1000 - 500, int(i) * 1000 + 500, int(i % 4)});
    return lines;
}

} // namespace

// However a set holds its texts, and whether it was made at once or a line at a time, every
// line comes back exactly as it went in, and the two sets compare equal.
TEST(TCLyricLines, EveryTextComesBackAsItWentIn)
{
    for (const TextsCase &c : kTextsCases) {
        SCOPED_TRACE(c.name);
        const QList<TCLyric> lines = LinesOf(c.texts);
        const TCLyricLines whole(lines);
        TCLyricLines appended;
        for (const TCLyric &line : lines)
            appended.append(line);
        for (const TCLyricLines *set : {&whole, static_cast<const TCLyricLines *>(&appended)}) {
            ASSERT_EQ(set->size(), lines.size());
            EXPECT_EQ(set->toList(), lines);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(set->LineText(i), lines[i].text) << i;
                EXPECT_EQ(set->LineStart(i), lines[i].start);
                EXPECT_EQ(set->LineEnd(i), lines[i].end);
                EXPECT_EQ(set->LineKind(i), lines[i].kind);
            }
        }
        EXPECT_TRUE(whole == appended);
        QList<TCLyric> changed = lines;
        changed.last().text += u'!';
        EXPECT_FALSE(whole == TCLyricLines(changed));
    }
}

// A copy shares the texts; adding to it leaves the original as it was, and a line taken out
// keeps its text after every set it came from is gone.
TEST(TCLyricLines, CopiesAndLinesTakenOutStandAlone)
{
    auto set = std::make_unique<TCLyricLines>(LinesOf({u"first"_s, u"second"_s}));
    TCLyricLines copy = *set;
    copy.append(TCLyric{u"\u266b third"_s, 5000, 6000, 2});
    EXPECT_EQ(set->size(), 2);
    EXPECT_EQ(copy.LineText(2), u"\u266b third"_s);
    const TCLyric taken = set->at(1);
    set.reset();
    copy.clear();
    const QStringList filler(64, QString(20, u'x')); // likely reuses the freed memory
    EXPECT_EQ(taken.text, u"second"_s);
    EXPECT_TRUE(copy.isEmpty());
}
