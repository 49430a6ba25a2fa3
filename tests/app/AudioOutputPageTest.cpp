/*
 * Runs the program against a private sound server and checks that a song is heard on the output
 * held in g_Options, or on the default when that output is absent or goes away. A test puts its
 * options or extra sink in place, then calls Start(), which opens the show written by SetUp() and
 * hands back the player. Recorders are started before the song, so that what they hear can be
 * compared between outputs. The options and the player pane are globals shared with the program,
 * so TearDown() clears the output choice for the next test.
 */
#include "AppTestSupport.h"

#include "app/TCAudioOutputPage.h"
#include "app/TCCustomizeDialog.h"
#include "infopane/TCGeneralReportsTab.h"
#include "platform/GstMediaPlayer.h"
#include "playback/TCPlayback.h"
#include "playback/TCWMPPaneContainer.h"
#include "res/CommandTable.h"
#include "support/PulseServer.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// The audio output page and the chosen output in the running program, on a private
// PulseAudio server with several null sinks: the sound is looked for on each sink's monitor.

namespace {

using testsupport::MonitorRecorder;
using testsupport::PulseServer;

// An upper limit for one wait: qWaitFor() returns as soon as its condition holds, so the full time
// is spent only on a failure.
constexpr int kWaitMs = 15000;

// Without a reports tab the text is empty, so a search for a message in it finds nothing instead
// of dereferencing null.
QString PaneText()
{
    return TCGeneralReportsTab::Instance() ? TCGeneralReportsTab::Instance()->toPlainText()
                                           : QString();
}

class AudioOutputPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        server = PulseServer::instance(&error);
        ASSERT_NE(server, nullptr) << qPrintable(error);
        apptest::FreshStart();
        SetPlayerSinkDescription(QString()); // the system default: the server's first sink
        song = testsupport::writeWav(dir, QStringLiteral("songs/Long.wav"), 8.0, 44100);
        show = apptest::WriteShow(dir, "Night.gdk", {{"Night", "Set", song, "00:00"}});
    }
    void TearDown() override
    {
        // app is null when a test stopped before Start(), for instance after a fatal failure in
        // SetUp(), which skips the test body but still runs TearDown().
        if (app && app->Document())
            app->Document()->SetModifiedFlag(false);
        // The program goes before the options are cleared, so it never runs on options emptied
        // under it.
        app.reset();
        g_Options.ClearShow();
        g_Options.m_strAudioOutput.clear();
        g_Options.m_strAudioOutputName.clear();
    }

    // Options meant for the start must be set before this call. The result is null without a pane
    // or with another type of player, so callers assert it first.
    GstMediaPlayer *Start()
    {
        app = apptest::StartProgram(show);
        if (!g_pPlayerPane)
            app->Router()->Execute(Cmd::PaneMediaPlayer);
        return g_pPlayerPane ? dynamic_cast<GstMediaPlayer *>(g_pPlayerPane->Player()) : nullptr;
    }

    // Declared first and so destroyed last: the song and the show stay on disk as long as the
    // other members exist.
    QTemporaryDir dir;
    QString song, show;
    PulseServer *server = nullptr;
    std::unique_ptr<TCGigdeckApp> app;
};

TEST_F(AudioOutputPageTest, AStoredOutputThatIsNotThereIsNamedAndTheDefaultPlays)
{
    // The two belong together: the first identifies the output, the second is the name the message
    // and the page show to the user.
    g_Options.m_strAudioOutput = QStringLiteral("alsa_output.usb-gone");
    g_Options.m_strAudioOutputName = QStringLiteral("Stage Interface 2i2");
    GstMediaPlayer *player = Start();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->audioOutput(), QString());
    EXPECT_TRUE(PaneText().contains(QStringLiteral("Audio output missing")) &&
                PaneText().contains(QStringLiteral("Stage Interface 2i2")))
        << qPrintable(PaneText());
    EXPECT_EQ(g_Options.m_strAudioOutput, QStringLiteral("alsa_output.usb-gone"))
        << "the choice is kept for when the interface is back";

    MonitorRecorder first;
    QString error;
    ASSERT_TRUE(first.start(&error)) << qPrintable(error);
    app->Document()->Playback().PlayCurrentSong();
    EXPECT_TRUE(first.waitForSound(kWaitMs)) << "the default plays";

    // The page shows the stored output greyed and the default as what plays.
    TCAudioOutputPage page;
    auto *list = page.findChild<QListWidget *>(QStringLiteral("AudioOutputs"));
    ASSERT_TRUE(list);
    const QList<QListWidgetItem *> missing =
        list->findItems(QStringLiteral("Stage Interface 2i2"), Qt::MatchStartsWith);
    // The prefix search allows for text after the name, and one hit means the absent output is
    // listed once.
    ASSERT_EQ(missing.size(), 1);
    EXPECT_FALSE(missing.first()->flags() & Qt::ItemIsEnabled);
}

TEST_F(AudioOutputPageTest, ThePageChoosesTheOutputAndALostOneLeavesTheSetPlaying)
{
    const QString interface = QStringLiteral("gigdeck_interface");
    QString error;
    ASSERT_TRUE(server->addNullSink(interface, &error)) << qPrintable(error);
    GstMediaPlayer *player = Start();
    ASSERT_NE(player, nullptr);

    // The Customize dialog carries the page; it lists the default and both sinks.
    TCCustomizeDialog dialog(app->MainFrame(), app->Router(), {});
    auto *page = dialog.findChild<TCAudioOutputPage *>();
    ASSERT_TRUE(page);
    auto *list = page->findChild<QListWidget *>(QStringLiteral("AudioOutputs"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("System default"));
    // The default, the server's first sink and the one added above make three; further sinks on
    // the shared server do no harm.
    EXPECT_GE(list->count(), 3);
    ASSERT_TRUE(page->Choose(interface));
    EXPECT_EQ(g_Options.m_strAudioOutput, interface);
    EXPECT_FALSE(g_Options.m_strAudioOutputName.isEmpty());
    EXPECT_EQ(player->audioOutput(), interface);

    MonitorRecorder first;
    MonitorRecorder onInterface(interface);
    ASSERT_TRUE(first.start(&error)) << qPrintable(error);
    ASSERT_TRUE(onInterface.start(&error)) << qPrintable(error);
    TCPlayback &playback = app->Document()->Playback();
    playback.PlayCurrentSong();
    ASSERT_TRUE(onInterface.waitForSound(kWaitMs)) << "nothing on the chosen output";
    // Past the first second the song is really running, and a stray stream on the default has had
    // time to be heard. A first sound time of 0 then means silence there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position() > 1.0; }, kWaitMs));
    EXPECT_EQ(first.firstSoundNs(), 0) << "the default heard the song too";

    // Unplugged mid-song: a message, the song on the default, the set still playing.
    first.arm();
    // The recorder is armed before the sink goes, because the song may move to the default at
    // once.
    ASSERT_TRUE(server->removeNullSink(interface, &error)) << qPrintable(error);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return PaneText().contains(QStringLiteral("Audio output lost")); }, kWaitMs))
        << qPrintable(PaneText());
    EXPECT_TRUE(first.waitForSound(kWaitMs)) << "the song did not go on on the default";
    QTest::qWait(1000); // a few engine ticks
    EXPECT_TRUE(playback.m_bPlaying) << "the set was stopped";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(PaneText().contains(QStringLiteral("The audio output failed")));
}

} // namespace
