/*
 * Runs the player pane and the free media operations in three states: no pane, a pane without a
 * player, and a pane with a fake player whose position the tests move by hand. The operations
 * reach their player through the global g_pPlayerPane, so each test has to destroy its pane before
 * it ends. What the pane shows is read back through child widgets found by object name, which ties
 * the tests to those names.
 */
#include "playback/CWMPHost.h"
#include "playback/FakeMediaPlayer.h"
#include "playback/PlayerOperations.h"
#include "playback/TCWMPPaneContainer.h"

#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The player pane and the player operations that go through it.

namespace {

// A missing label gives a marker text, so a renamed child shows up as a failed comparison and not
// as a null dereference.
std::string LabelText(const QWidget *pane, const char *name)
{
    const auto *label = pane->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text().toStdString() : std::string("<no label>");
}

// Loading returns 0 even here, so its result does not tell a caller that nothing can play;
// PlayMedia's -1 does. Position 12.0 and volume 50 are set before the last two checks to prove
// that neither is remembered: they still read 0.0 and -1.
void ExpectOperationsDoNothing(const char *state)
{
    EXPECT_EQ(PanePlayer(), nullptr) << state;
    EXPECT_EQ(LoadMediaFile(QStringLiteral("/songs/a.wav")), 0) << state;
    EXPECT_EQ(GetMediaUrl(), QString()) << state;
    EXPECT_EQ(GetMediaDuration(), -1) << state;
    EXPECT_EQ(PlayMedia(), -1) << state;
    PauseMedia();
    SetMediaPosition(12.0);
    SetMediaVolume(50);
    StopMedia();
    EXPECT_EQ(GetMediaPosition(), 0.0) << state;
    EXPECT_EQ(GetMediaVolume(), -1) << state;
}

TEST(PlayerPaneTest, WithoutAPlayerThePaneSaysSoAndTheOperationsDoNothing)
{
    ASSERT_EQ(g_pPlayerPane, nullptr);
    ExpectOperationsDoNothing("before the pane exists");

    QDockWidget dock;
    QWidget *pane = CreatePlayerPane(&dock, nullptr);
    ASSERT_EQ(pane, g_pPlayerPane);
    EXPECT_EQ(dock.windowTitle(), "Media Player");
    dock.setWidget(pane);
    // isVisible() needs shown ancestors: with the dock hidden, the notice check would fail and the
    // elapsed check would pass for the wrong reason.
    dock.show();
    const auto *notice = pane->findChild<QLabel *>(QStringLiteral("noPlayer"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("No media player is available"));
    EXPECT_FALSE(pane->findChild<QLabel *>(QStringLiteral("elapsed"))->isVisible());
    ExpectOperationsDoNothing("pane without a player");

    delete pane;
    EXPECT_EQ(g_pPlayerPane, nullptr);
}

TEST(PlayerPaneTest, ShowsTheLoadedFileWithElapsedAndRemainingTime)
{
    auto owned = std::make_unique<FakeMediaPlayer>();
    // Taken before the move: the pane owns the player from then on, so this reference is good only
    // until frame.reset().
    FakeMediaPlayer &player = *owned;
    player.addFile(QStringLiteral("/songs/Encore.wav"), 125.0);
    player.setVolume(40);
    auto frame = std::make_unique<QWidget>();
    QWidget *pane = CreatePlayerPane(frame.get(), std::move(owned));
    ASSERT_EQ(pane, g_pPlayerPane);
    EXPECT_EQ(player.volumes(), QList<int>({40, 100})) << "the pane starts at full volume";
    EXPECT_EQ(CreatePlayerPane(frame.get()), pane) << "one pane, one player";
    frame->resize(400, 240);
    pane->resize(frame->size());
    frame->show();
    auto *host = g_pPlayerPane->Host();
    EXPECT_EQ(LabelText(host, "fileName"), "No file loaded");
    EXPECT_EQ(LabelText(host, "remaining"), "--:--");

    // Windows separators reach the player in the file system's form.
    EXPECT_EQ(LoadMediaFile(QStringLiteral("\\songs\\Encore.wav")), 0);
    EXPECT_EQ(player.calls().mid(2), QStringList({"load /songs/Encore.wav", "stop"}));
    EXPECT_EQ(GetMediaUrl(), "/songs/Encore.wav");
    EXPECT_EQ(GetMediaDuration(), 125);
    ASSERT_EQ(PlayMedia(), 0);
    // 61.5 of 125 s: elapsed drops the fraction (61 s) and remaining, 63.5 s, goes up to 64, so
    // the two labels add up to 125. The bar counts tenths of a second, hence 1250 and 615.
    player.advance(61500);
    host->Refresh();
    EXPECT_EQ(LabelText(host, "fileName"), "Encore.wav");
    EXPECT_EQ(LabelText(host, "elapsed"), "01:01");
    EXPECT_EQ(LabelText(host, "remaining"), "-01:04");
    const auto *bar = host->findChild<QProgressBar *>(QStringLiteral("position"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 1250);
    EXPECT_EQ(bar->value(), 615);

    // While shown, the pane follows the player by itself.
    player.advance(10000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return LabelText(host, "elapsed") == "01:11"; }, 2000));
    EXPECT_GE(host->findChild<QLabel *>(QStringLiteral("elapsed"))->font().pixelSize(), 40)
        << "large digits";

    // The volume shows, a change in bold for a moment.
    EXPECT_EQ(LabelText(host, "volume"), "Volume 100");
    EXPECT_FALSE(host->findChild<QLabel *>(QStringLiteral("volume"))->font().bold());
    SetMediaVolume(85);
    host->Refresh();
    EXPECT_EQ(LabelText(host, "volume"), "Volume 85");
    EXPECT_TRUE(host->findChild<QLabel *>(QStringLiteral("volume"))->font().bold());

    // A song of two hours or more shows its whole remaining time, in every pane shape.
    player.addFile(QStringLiteral("/songs/Opera.wav"), 2 * 3600 + 125.0);
    LoadMediaFile(QStringLiteral("/songs/Opera.wav"));
    PlayMedia();
    // 7325 s less 1 s is 7324 s, or 2 h 2 min 4 s.
    player.advance(1000);
    auto *remaining = host->findChild<QLabel *>(QStringLiteral("remaining"));
    auto *elapsed = host->findChild<QLabel *>(QStringLiteral("elapsed"));
    for (const QSize size : {QSize(400, 240), QSize(260, 500), QSize(900, 200)}) {
        frame->resize(size);
        pane->resize(size);
        // The first round of events settles the new layout before Refresh(), the second whatever
        // Refresh() changed, so the widths below are measured on the final geometry.
        QCoreApplication::processEvents();
        host->Refresh();
        QCoreApplication::processEvents();
        EXPECT_EQ(remaining->text(), "-02:02:04");
        for (const QLabel *digits : {remaining, elapsed})
            EXPECT_LE(digits->fontMetrics().horizontalAdvance(digits->text()),
                      digits->contentsRect().width())
                << qPrintable(digits->objectName()) << " clipped at " << size.width() << "x"
                << size.height();
    }

    // The pane is a child of the frame and goes with it, which must clear the global pointer.
    frame.reset();
    EXPECT_EQ(g_pPlayerPane, nullptr);
}

TEST(PlayerPaneTest, AudioSinkIsTheOneSetElseTheEnvironmentsElseTheOutput)
{
    // Puts the setting and the environment back however the test ends.
    struct Restore
    {
        // Kept apart from the value, as qgetenv gives an empty array both for an unset and for an
        // empty variable.
        bool hadEnv = qEnvironmentVariableIsSet("GIGDECK_AUDIO_SINK");
        QByteArray env = qgetenv("GIGDECK_AUDIO_SINK");
        ~Restore()
        {
            SetPlayerSinkDescription(QString());
            if (hadEnv)
                qputenv("GIGDECK_AUDIO_SINK", env);
            else
                qunsetenv("GIGDECK_AUDIO_SINK");
        }
    } restore;
    struct Case
    {
        QString set;
        const char *env; // nullptr: not in the environment
        QString expected;
    };
    const Case cases[] = {
        {{}, nullptr, {}},
        {{}, "fakesink sync=true", "fakesink sync=true"},
        {"fakesink", "alsasink", "fakesink"},
    };
    for (const Case &c : cases) {
        SetPlayerSinkDescription(c.set);
        if (c.env)
            qputenv("GIGDECK_AUDIO_SINK", c.env);
        else
            qunsetenv("GIGDECK_AUDIO_SINK");
        EXPECT_EQ(PlayerSinkDescription(), c.expected) << c.set.toStdString();
    }

    // The description is what the player is made with: one that names no element leaves the
    // pane without a player, as a missing GStreamer would.
    SetPlayerSinkDescription(QStringLiteral("no-such-sink-element"));
    // The last case left alsasink in the environment, but the description set above outranks it.
    // Called without a player, CreatePlayerPane makes one itself from that description.
    auto frame = std::make_unique<QWidget>();
    ASSERT_EQ(CreatePlayerPane(frame.get()), g_pPlayerPane);
    EXPECT_EQ(PanePlayer(), nullptr);
    frame.reset();
}

} // namespace
