#include "AppTestSupport.h"

#include "lyrics/TCGeneralReportsTab.h"
#include "res/CommandTable.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

const QList<int> kPanes = {Cmd::PaneManager, Cmd::PaneProperties, Cmd::PaneMediaPlayer,
                           Cmd::PaneInformation};

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        TCMainFrame::playerPaneFactory = [this](QWidget *parent) {
            ++playerPanesMade;
            return new QLabel(QStringLiteral("player"), parent);
        };
        Start();
    }
    void TearDown() override
    {
        app.reset();
        TCMainFrame::playerPaneFactory = nullptr;
        g_Options.m_bLiveViewMode = false;
    }
    void Start()
    {
        app.reset();
        app = apptest::StartProgram();
        frame = app->MainFrame();
    }
    bool Checked(int id)
    {
        app->Router()->UpdateAction(id);
        return app->Router()->Action(id)->isChecked();
    }
    int OpenPanes() const
    {
        int open = 0;
        for (int id : kPanes)
            open += frame->IsPaneOpen(id) ? 1 : 0;
        return open;
    }

    int playerPanesMade = 0;
    std::unique_ptr<TCGigdeckApp> app;
    TCMainFrame *frame = nullptr;
};

TEST_F(MainFrameTest, BarsAndPanesAsCreated)
{
    QStringList bars;
    for (QToolBar *bar : frame->findChildren<QToolBar *>())
        bars << bar->objectName();
    EXPECT_EQ(bars,
              (QStringList{"ToolBar128", "ToolBar140", "ToolBar142", "ToolBar151", "ToolBar154"}));
    EXPECT_EQ(frame->toolBarArea(frame->ToolBar(154)), Qt::RightToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->ToolBar(140)), Qt::TopToolBarArea);

    // The time controls follow their Set buttons.
    const QList<QAction *> play = frame->ToolBar(140)->actions();
    const qsizetype start = play.indexOf(app->Router()->Action(Cmd::SetRepeatStart));
    const qsizetype end = play.indexOf(app->Router()->Action(Cmd::SetRepeatEnd));
    ASSERT_GE(start, 0);
    ASSERT_GE(end, 0);
    EXPECT_EQ(frame->ToolBar(140)->widgetForAction(play.at(start + 1)),
              frame->RepeatStartControl());
    EXPECT_EQ(frame->ToolBar(140)->widgetForAction(play.at(end + 1)), frame->RepeatEndControl());
    EXPECT_EQ(frame->RepeatEndControl()->displayFormat(), QStringLiteral("mm:ss"));
    EXPECT_EQ(frame->RepeatEndControl()->text(), QStringLiteral("00:00"));

    EXPECT_TRUE(frame->KeySummaryPane()->text().startsWith(QStringLiteral("Play=ENTER, P, F5|")));
    EXPECT_EQ(frame->Pane(Cmd::PaneMediaPlayer)->windowTitle(), QStringLiteral("Media Player"));
    EXPECT_EQ(frame->dockWidgetArea(frame->Pane(Cmd::PaneManager)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->Pane(Cmd::PaneInformation)), Qt::BottomDockWidgetArea);

    // First run: every pane open, each with its content.
    EXPECT_EQ(OpenPanes(), 4);
    EXPECT_EQ(frame->Pane(Cmd::PaneManager)->widget(), g_pManagerTree);
    EXPECT_EQ(frame->Pane(Cmd::PaneInformation)->widget(), TCGeneralReportsTab::Instance());
    EXPECT_EQ(playerPanesMade, 1);
    EXPECT_TRUE(frame->Pane(Cmd::PaneProperties)->widget()); // a placeholder
}

TEST_F(MainFrameTest, ViewMenuTogglesPanesWithCheckMarks)
{
    for (int id : kPanes) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Checked(id));
        app->Router()->Execute(id);
        EXPECT_FALSE(frame->IsPaneOpen(id));
        EXPECT_FALSE(Checked(id));
        app->Router()->Execute(id);
        EXPECT_TRUE(frame->IsPaneOpen(id));
        EXPECT_TRUE(Checked(id));
    }
    // The content is made once.
    EXPECT_EQ(playerPanesMade, 1);
}

TEST_F(MainFrameTest, LiveViewModeClosesAndReopensAllPanes)
{
    app->Router()->Execute(Cmd::LiveViewMode);
    EXPECT_TRUE(g_Options.m_bLiveViewMode);
    EXPECT_TRUE(Checked(Cmd::LiveViewMode));
    EXPECT_EQ(OpenPanes(), 0);
    app->Router()->Execute(Cmd::LiveViewMode);
    EXPECT_FALSE(g_Options.m_bLiveViewMode);
    EXPECT_FALSE(Checked(Cmd::LiveViewMode));
    EXPECT_EQ(OpenPanes(), 4);
}

TEST_F(MainFrameTest, RepeatMarksShowMinutesAndSeconds)
{
    struct Case
    {
        int seconds;
        QString shown;
        int readBack;
    };
    const Case cases[] = {
        {3725, "02:05", 125},  {0, "00:00", 0},    {-5, "00:00", 0},
        {3599, "59:59", 3599}, {3600, "00:00", 0}, {61, "01:01", 61},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        frame->SetRepeatEndTime(c.seconds);
        frame->SetRepeatStartTime(c.seconds);
        EXPECT_EQ(frame->RepeatEndControl()->text(), c.shown);
        EXPECT_EQ(frame->GetRepeatEndTime(), c.readBack);
        EXPECT_EQ(frame->GetRepeatStartTime(), c.readBack);
    }
}

TEST_F(MainFrameTest, ClosingInLiveViewStoresThePanesOpenAndTheNextStartClosesThem)
{
    app->Router()->Execute(Cmd::LiveViewMode);
    ASSERT_EQ(OpenPanes(), 0);
    EXPECT_TRUE(frame->close());
    app.reset();
    ASSERT_TRUE(QFile::exists(OptionsFilePath()));

    // The stored layout has the panes open ...
    g_Options.m_bOptionsFileFound = true;
    {
        CommandRouter router;
        TCMainFrame restored(router);
        frame = &restored;
        EXPECT_EQ(OpenPanes(), 4);
    }
    // ... and live view, read back from the options file, closes them at start.
    g_Options.m_bLiveViewMode = false;
    Start();
    EXPECT_TRUE(g_Options.m_bLiveViewMode);
    EXPECT_EQ(OpenPanes(), 0);
}

TEST_F(MainFrameTest, StoredLayoutAppliesOnlyWithAnOptionsFileAndLoadLastWindowState)
{
    // A layout with the manager pane closed and live view stored on.
    app->Router()->Execute(Cmd::PaneManager);
    frame->SaveLayout();
    struct Case
    {
        bool optionsFile;
        bool loadLastWindowState;
        bool liveView;
        bool managerOpen;
        int openPanes;
    };
    const Case cases[] = {
        {false, true, true, true, 4},  // first run: nothing restored, nothing closed
        {true, false, true, true, 4},  // window state not restored: live view closes nothing
        {true, true, false, false, 3}, // the stored layout
        {true, true, true, false, 0},  // the stored layout, then live view
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.optionsFile << c.loadLastWindowState << c.liveView);
        app.reset();
        QFile::remove(OptionsFilePath());
        g_Options.m_bLoadLastWindowState = c.loadLastWindowState;
        g_Options.m_bLiveViewMode = c.liveView;
        if (c.optionsFile) {
            ASSERT_TRUE(SaveOptions());
        }
        Start();
        EXPECT_EQ(frame->IsPaneOpen(Cmd::PaneManager), c.managerOpen);
        EXPECT_EQ(OpenPanes(), c.openPanes);
    }
}

} // namespace
