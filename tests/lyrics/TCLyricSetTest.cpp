#include "lyrics/TCLyricSet.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The tags share one buffer: each reads back what was set last, whatever the order they were
// set in, an empty text is the same as none, and a text longer than 65,535 units survives.
TEST(TCLyricSet, TagsReadBackWhatWasSetInAnyOrder)
{
    const QString longText(70000, u'\u00e9');
    TCLyricSet forward;
    forward.SetTag(TCLyricTag::Artist, u"Band");
    forward.SetTag(TCLyricTag::Title, u"first");
    forward.SetTag(TCLyricTag::Offset, u"-250");
    forward.SetTag(TCLyricTag::Editor, longText);
    forward.SetTag(TCLyricTag::Title, u"\u6d77 title");
    forward.SetTag(TCLyricTag::Album, u"gone");
    forward.SetTag(TCLyricTag::Album, u"");

    TCLyricSet backward;
    backward.SetTag(TCLyricTag::Offset, u"-250");
    backward.SetTag(TCLyricTag::Editor, longText);
    backward.SetTag(TCLyricTag::Title, u"\u6d77 title");
    backward.SetTag(TCLyricTag::Artist, u"Band");

    for (const TCLyricSet *set :
         {static_cast<const TCLyricSet *>(&forward), static_cast<const TCLyricSet *>(&backward)}) {
        EXPECT_EQ(set->artist(), u"Band"_s);
        EXPECT_EQ(set->title(), u"\u6d77 title"_s);
        EXPECT_EQ(set->offset(), u"-250"_s);
        EXPECT_EQ(set->editor(), longText);
        EXPECT_TRUE(set->album().isEmpty());
        EXPECT_TRUE(set->version().isEmpty());
        EXPECT_TRUE(set->length().isEmpty());
    }
    EXPECT_TRUE(forward == backward);
    backward.SetTag(TCLyricTag::Version, u"2");
    EXPECT_FALSE(forward == backward);
    backward.SetTag(TCLyricTag::Version, u"");
    backward.SetTag(TCLyricTag::Offset, u"");
    forward.SetTag(TCLyricTag::Offset, u"");
    EXPECT_TRUE(forward == backward);
}

// Texts in each form a tag can be given in, set together over tags already held: each reads
// back as its characters, and the set equals one whose tags were set one by one.
TEST(TCLyricSet, SetTagsTakesLatin1Utf16AndUtf8Texts)
{
    TCLyricSet set;
    set.SetTag(TCLyricTag::Album, u"kept");
    set.SetTag(TCLyricTag::Title, u"replaced");
    set.SetTag(TCLyricTag::Version, u"cleared");
    TCLyricSet::TagTexts texts;
    texts[size_t(TCLyricTag::Title)] = QLatin1StringView("Caf\xE9");
    texts[size_t(TCLyricTag::Artist)] = QUtf8StringView("\xE2\x99\xAB band \xC3\xA9");
    texts[size_t(TCLyricTag::Editor)] = QStringView(u"\u6d77");
    texts[size_t(TCLyricTag::Version)] = QLatin1StringView("");
    set.SetTags(texts);
    EXPECT_EQ(set.title(), u"Caf\u00e9"_s);
    EXPECT_EQ(set.artist(), u"\u266b band \u00e9"_s);
    EXPECT_EQ(set.editor(), u"\u6d77"_s);
    EXPECT_EQ(set.album(), u"kept"_s);
    EXPECT_TRUE(set.version().isEmpty());

    TCLyricSet oneByOne;
    oneByOne.SetTag(TCLyricTag::Editor, u"\u6d77");
    oneByOne.SetTag(TCLyricTag::Artist, u"\u266b band \u00e9");
    oneByOne.SetTag(TCLyricTag::Album, u"kept");
    oneByOne.SetTag(TCLyricTag::Title, u"Caf\u00e9");
    EXPECT_TRUE(set == oneByOne);
}
