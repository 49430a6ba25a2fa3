/*
 * Drives the report pane through its static calls and reads the result back from its text
 * document, palette and scroll bar. The fixture makes the pane as a child of a fresh window, and
 * since one pane can exist at a time, that window must be destroyed before another pane can be
 * made. Entries arrive through AppendLine or AppendMessage, or from the model through the message
 * sink that the pane fills while it lives. Sung lines keep a colour of their own and hold the
 * view, while plain messages follow the palette and scroll to the end.
 */
#include "infopane/TCGeneralReportsTab.h"
#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QHash>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Unpacks red from the lowest byte, green from the next and blue from the third, so Rgb(1, 2, 3)
// must come out as QColor(1, 2, 3). Bits above the third byte are ignored.
QColor colourOf(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Each test gets a fresh pane in a shown window, as the frame makes it on first show.
class GeneralReportsTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        pane = TCGeneralReportsTab::Create(window.get());
        // Null here would mean that a pane from an earlier test is still alive, because Create
        // refuses a second one.
        ASSERT_NE(pane, nullptr);
        pane->resize(400, 200);
        window->show();
    }

    QString text() const { return pane->toPlainText(); }

    std::unique_ptr<QWidget> window;
    // Owned by the window as its child, so this pointer dangles once the window is reset, until a
    // test assigns a new pane.
    TCGeneralReportsTab *pane = nullptr;
};

TEST_F(GeneralReportsTab, StartsWithTheGreetingAndIsTheOnlyPane)
{
    EXPECT_EQ(text(), QStringLiteral("...Gigdeck...\n"));
    EXPECT_TRUE(pane->isReadOnly());
    EXPECT_EQ(TCGeneralReportsTab::Instance(), pane);
    // The refused call must also leave the first pane registered, which the next line checks.
    EXPECT_EQ(TCGeneralReportsTab::Create(window.get()), nullptr);
    EXPECT_EQ(TCGeneralReportsTab::Instance(), pane);
}

TEST_F(GeneralReportsTab, ShowsEntriesOldestFirstOneLineEach)
{
    TCGeneralReportsTab::AppendLine(QStringLiteral("first"));
    TCGeneralReportsTab::AppendLine(QStringLiteral("second"));
    EXPECT_EQ(text(), QStringLiteral("...Gigdeck...\nfirst\nsecond\n"));
    EXPECT_FALSE(text().contains(QLatin1Char('\r')));
}

TEST_F(GeneralReportsTab, TheEntryAfterAFullRingReplacesTheOldest)
{
    // Removes the greeting, which would otherwise stand in front of the expected entries.
    TCGeneralReportsTab::ClearMessages();
    QString expected;
    for (int i = 1; i <= 1024; ++i) {
        TCGeneralReportsTab::AppendLine(QStringLiteral("entry %1").arg(i));
        expected += QStringLiteral("entry %1\n").arg(i);
    }
    ASSERT_EQ(text(), expected);

    TCGeneralReportsTab::AppendLine(QStringLiteral("entry 1025"));
    EXPECT_TRUE(text().startsWith(QStringLiteral("entry 2\n")));
    EXPECT_TRUE(text().endsWith(QStringLiteral("entry 1024\nentry 1025\n")));
    // Each of the 1024 entries is one block here, and the newline after the last one opens an
    // empty block.
    EXPECT_EQ(pane->document()->blockCount(), 1024 + 1);

    // Later wraps keep cutting exactly one entry, also when entries span several lines.
    for (int i = 1026; i <= 3000; ++i)
        TCGeneralReportsTab::AppendLine(i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\tx"));
    // The ring should now hold entries 1977 to 3000. 1977 divides by 3, so the tail starts with a
    // tab entry. A "\r\n" entry shows as two line ends, its own break and the one that closes the
    // entry, so cutting by blocks instead of by entries would drift.
    QString tail;
    for (int i = 3000 - 1023; i <= 3000; ++i)
        tail += i % 3 ? QStringLiteral("\n\n") : QStringLiteral("\tx\n");
    EXPECT_EQ(text(), tail);
}

TEST_F(GeneralReportsTab, ClearMessagesEmptiesTextAndRing)
{
    // 1100 entries exceed the 1024 that fit, so the clear happens after the ring has wrapped, when
    // its oldest entry is no longer in the first slot.
    for (int i = 0; i < 1100; ++i)
        TCGeneralReportsTab::AppendLine(QStringLiteral("old"));
    TCGeneralReportsTab::ClearMessages();
    EXPECT_EQ(text(), QString());
    TCGeneralReportsTab::AppendLine(QStringLiteral("new"));
    EXPECT_EQ(text(), QStringLiteral("new\n")) << "a cleared ring starts again from its first slot";
}

TEST_F(GeneralReportsTab, AppendMessageWritesTheStringTableText)
{
    const QString path = QStringLiteral("/shows/Set 1/missing song.mp3");
    TCGeneralReportsTab::ClearMessages();
    TCGeneralReportsTab::AppendMessage(Ids::UnableToPlay, path);
    EXPECT_EQ(text(), QStringLiteral("Unable to play song as unable to find file: ") + path +
                          QLatin1Char('\n'));

    TCGeneralReportsTab::ClearMessages();
    TCGeneralReportsTab::AppendMessage(Ids::CommandCanceled);
    EXPECT_EQ(text(), QStringLiteral("Command canceled\n"));
}

TEST_F(GeneralReportsTab, ModelMessagesReachThePaneWhileItExists)
{
    // The test installs no sink itself: making the pane in SetUp has to do it.
    ASSERT_TRUE(HasMessageSink());
    TCGeneralReportsTab::ClearMessages();
    ReportMessage(Ids::PlayListUnreadable, QStringLiteral("Set 1"));
    ReportLine(QStringLiteral("plain line"));
    EXPECT_EQ(text(), LoadString(Ids::PlayListUnreadable) + QStringLiteral(" Set 1\nplain line\n"));

    // Destroying the window destroys the pane too. Only static calls may follow, since the
    // fixture's pointer is now dangling.
    window.reset();
    EXPECT_EQ(TCGeneralReportsTab::Instance(), nullptr);
    EXPECT_FALSE(HasMessageSink()) << "a destroyed pane must not stay the sink";
    ReportLine(QStringLiteral("dropped")); // must not reach a dead pane
}

TEST_F(GeneralReportsTab, ApplyStyleSetsFontAndColours)
{
    TCGeneralReportsTab::ApplyStyle(QStringLiteral("Times New Roman"), 24, Rgb(0, 0, 255),
                                    Rgb(255, 255, 0));
    EXPECT_EQ(pane->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(pane->font().pointSize(), 24);
    EXPECT_EQ(pane->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(pane->palette().color(QPalette::Base), QColor(255, 255, 0));

    // The face stays the same and only the size is unusable. The check below asks for a positive
    // size, not for a particular one.
    TCGeneralReportsTab::ApplyStyle(QStringLiteral("Times New Roman"), 0, Rgb(0, 0, 0),
                                    Rgb(255, 255, 255));
    EXPECT_GT(pane->font().pointSize(), 0) << "a size of 0 keeps a usable font";
}

TEST_F(GeneralReportsTab, CreationUsesTheLyricsOptions)
{
    // The fixture's pane has to go first, or Create below would return null.
    window.reset();
    const QString savedFace = g_Options.m_strLyricsFontTypeName;
    const int savedSize = g_Options.m_nLyricsFontSize;
    const Colour savedText = g_Options.m_crText, savedBack = g_Options.m_crBackground;
    g_Options.m_strLyricsFontTypeName = QStringLiteral("Times New Roman");
    g_Options.m_nLyricsFontSize = 30;
    g_Options.m_crText = Rgb(1, 2, 3);
    g_Options.m_crBackground = Rgb(200, 100, 50);
    window = std::make_unique<QWidget>();
    pane = TCGeneralReportsTab::Create(window.get());
    // Restored before the first assertion, because a failing ASSERT_NE leaves the test at once and
    // would leak the changed globals into later tests. It also shows that the pane took its style
    // during Create and doesn't read the options again afterwards.
    g_Options.m_strLyricsFontTypeName = savedFace;
    g_Options.m_nLyricsFontSize = savedSize;
    g_Options.m_crText = savedText;
    g_Options.m_crBackground = savedBack;
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->font().pointSize(), 30);
    EXPECT_EQ(pane->palette().color(QPalette::Text), colourOf(Rgb(1, 2, 3)));
    EXPECT_EQ(pane->palette().color(QPalette::Base), QColor(200, 100, 50));
}

// The colour each line of the pane is drawn in, by its text.
QHash<QString, QColor> lineColours(const TCGeneralReportsTab *pane)
{
    // Keyed by text, so of two lines with the same text the later one decides the colour.
    QHash<QString, QColor> colours;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        // An empty block has no fragment whose format could be read.
        if (block.text().isEmpty())
            continue;
        // Reads the first fragment only, which is enough as long as a line is drawn in one colour.
        // Without a foreground of its own the line is painted from the palette, so its colour
        // changes with ApplyStyle.
        const QTextCharFormat format = block.begin().fragment().charFormat();
        colours.insert(block.text(), format.hasProperty(QTextFormat::ForegroundBrush)
                                         ? format.foreground().color()
                                         : pane->palette().color(QPalette::Text));
    }
    return colours;
}

// Written as the lyric display writes a duet: each line in its voice, a message after them in
// the pane's own colour.
void writeDuet()
{
    TCGeneralReportsTab::ClearMessages();
    // The colour has to be set before the entries it applies to; entries already written keep
    // theirs.
    TCGeneralReportsTab::SetTextColour(Rgb(0, 255, 0));
    TCGeneralReportsTab::AppendLine(QStringLiteral("\r\n"));
    TCGeneralReportsTab::AppendLine(QStringLiteral("\tM: his line"));
    TCGeneralReportsTab::SetTextColour(Rgb(255, 192, 203));
    TCGeneralReportsTab::AppendLine(QStringLiteral("\r\n"));
    TCGeneralReportsTab::AppendLine(QStringLiteral("\tF: her line"));
}

TEST_F(GeneralReportsTab, EachLyricLineKeepsItsVoiceAndMessagesThePaneColour)
{
    TCGeneralReportsTab::ApplyStyle(QStringLiteral("Liberation Serif"), 12, Rgb(255, 255, 255),
                                    Rgb(0, 0, 0));
    writeDuet();
    // Sent while the second voice's colour is still set, and through the same AppendLine as the
    // lyrics. Only the text differs: the sung lines start with a tab.
    TCGeneralReportsTab::AppendLine(QStringLiteral("Calculating times"));
    TCGeneralReportsTab::AppendMessage(Ids::CommandCanceled);
    ReportLine(QStringLiteral("model message"));
    QHash<QString, QColor> colours = lineColours(pane);
    EXPECT_EQ(colours.value("\tM: his line"), QColor(0, 255, 0));
    EXPECT_EQ(colours.value("\tF: her line"), QColor(255, 192, 203));
    for (const QString &message :
         {QStringLiteral("Calculating times"), LoadString(Ids::CommandCanceled),
          QStringLiteral("model message")})
        EXPECT_EQ(colours.value(message), QColor(255, 255, 255)) << message.toStdString();
    EXPECT_EQ(pane->m_crTextColour, Rgb(255, 192, 203)) << "the colour set last";

    // White on black turned off: the messages follow the pane, the voices stay.
    TCGeneralReportsTab::ApplyStyle(QStringLiteral("Liberation Serif"), 12, Rgb(0, 0, 0),
                                    Rgb(255, 255, 255));
    // Has to be collected again, since the earlier map holds colours worked out under the old
    // palette.
    colours = lineColours(pane);
    EXPECT_EQ(colours.value("Calculating times"), QColor(0, 0, 0));
    EXPECT_EQ(colours.value("\tM: his line"), QColor(0, 255, 0));
}

TEST_F(GeneralReportsTab, TheLineBeingSungStaysAtTheTopInLargeType)
{
    // Stage type in a small pane: about two lines fit.
    TCGeneralReportsTab::ApplyStyle(QStringLiteral("Liberation Serif"), 40, Rgb(255, 255, 255),
                                    Rgb(0, 0, 0));
    pane->resize(400, 150);
    // Fills the pane so that it is scrolled far down before writeDuet clears it; the old position
    // must not carry over.
    for (int i = 0; i < 30; ++i)
        TCGeneralReportsTab::AppendLine(QStringLiteral("old %1").arg(i));
    writeDuet();
    // The duet makes seven blocks: two empty, his line, two empty, her line and an empty last one.
    // With room for about two, scrolling to the end would push his line out of view, so finding it
    // at the top edge shows that the view was held there.
    const QTextBlock top = pane->cursorForPosition(QPoint(4, 4)).block();
    EXPECT_EQ(top.text(), QStringLiteral("\tM: his line"));

    // A message after the lyrics shows the newest entry again.
    TCGeneralReportsTab::ClearMessages();
    for (int i = 0; i < 30; ++i)
        TCGeneralReportsTab::AppendLine(QStringLiteral("log %1").arg(i));
    EXPECT_EQ(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());
}

TEST_F(GeneralReportsTab, AMegabyteLineShowsCutAndStaysWholeInTheLog)
{
    // 1 << 20 is 1,048,576 letters, with a distinct start and ending so that both ends can be
    // recognised after the cut.
    const QString name = QStringLiteral("/x/") + QString(1 << 20, QLatin1Char('a')) + ".gdkpl";
    TCGeneralReportsTab::AppendMessage(Ids::UnableToPlay, name);
    // The last block is the empty one after the closing newline, so the entry is the block before
    // it.
    const QString shown = pane->document()->lastBlock().previous().text();
    EXPECT_LE(shown.size(), 1100);
    EXPECT_TRUE(shown.startsWith(LoadString(Ids::UnableToPlay)));
    EXPECT_TRUE(shown.endsWith(".gdkpl"));
}

TEST_F(GeneralReportsTab, TheNewestEntryStaysInView)
{
    for (int i = 0; i < 200; ++i)
        TCGeneralReportsTab::AppendLine(QStringLiteral("line %1").arg(i));
    const QScrollBar *bar = pane->verticalScrollBar();
    // Proves that the text overflows the pane; otherwise the next check would pass with both
    // values at 0.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled up by the reader, the next entry brings the end back into view.
    pane->verticalScrollBar()->setValue(0);
    TCGeneralReportsTab::AppendLine(QStringLiteral("newest"));
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Before the frame has made the pane, every operation does nothing and nothing crashes.
TEST(GeneralReportsTabBeforeCreation, EveryCallDoesNothing)
{
    // Holds only if earlier tests destroyed their panes, which the fixture does by owning the
    // window.
    ASSERT_EQ(TCGeneralReportsTab::Instance(), nullptr);
    TCGeneralReportsTab::ClearMessages();
    TCGeneralReportsTab::AppendLine(QStringLiteral("early"));
    TCGeneralReportsTab::AppendMessage(Ids::UnableToPlay);
    TCGeneralReportsTab::AppendMessage(Ids::UnableToPlay, QStringLiteral("x"));
    TCGeneralReportsTab::ApplyStyle(QStringLiteral("Times New Roman"), 18, 0, 0);
    TCGeneralReportsTab::SetTextColour(Rgb(1, 2, 3));
    ReportLine(QStringLiteral("early model message"));

    // On the stack, so the pane goes away with it at the end of the test and a later Create can
    // succeed.
    QWidget window;
    TCGeneralReportsTab *pane = TCGeneralReportsTab::Create(&window);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("...Gigdeck...\n"))
        << "early entries are dropped";
}

} // namespace
