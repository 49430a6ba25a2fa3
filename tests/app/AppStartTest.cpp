#include "AppTestSupport.h"

#include "app/CAboutDlg.h"
#include "app/TCSingleInstance.h"
#include "model/TextHelpers.h"
#include "res/CommandTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocalServer>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class AppStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        song = testsupport::writeWav(dir, "songs/a.wav", 0.1);
        first = apptest::WriteShow(dir, "First.gdk", {{"Rock", "Set 1", song, "00:01"}});
        last = apptest::WriteShow(dir, "Last.gdk", {{"Folk", "Set 2", song, "00:01"}});
    }
    void TearDown() override
    {
        app.reset();
        g_Options.ClearShow();
    }
    // The options file as a previous run leaves it, naming `lastFile` as last loaded.
    void PreviousRun(const QString &lastFile, bool loadLastFile = true)
    {
        g_Options.m_strDocFolder = FolderOf(lastFile);
        g_Options.m_strDocFileName = FileNameOf(lastFile);
        g_Options.m_bLoadLastFileOnProgramRun = loadLastFile;
        ASSERT_TRUE(SaveOptions());
        g_Options.m_strDocFolder.clear();
        g_Options.m_strDocFileName.clear();
        g_Options.m_bLoadLastFileOnProgramRun = true;
    }
    QString FirstGroup() const { return g_Options.m_Groups.value(0).m_strName; }

    QTemporaryDir dir;
    QString song, first, last;
    std::unique_ptr<TCGigdeckApp> app;
};

TEST_F(AppStartTest, WhichShowOpensAtStart)
{
    struct Case
    {
        bool previousRun;
        bool loadLastFile;
        QString argument;
        QString group; // of the show that is open afterwards; empty for none
    };
    const Case cases[] = {
        {false, true, "", ""},             // first run
        {true, true, "", "Folk"},          // the last file
        {true, false, "", ""},             // the option is off
        {true, true, "First.gdk", "Rock"}, // the command line wins over the last file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group.toStdString());
        app.reset();
        g_Options.ClearShow();
        QFile::remove(OptionsFilePath());
        if (c.previousRun)
            PreviousRun(last, c.loadLastFile);
        const QString argument = c.argument.isEmpty() ? QString() : dir.filePath(c.argument);
        app = apptest::StartProgram(argument);
        EXPECT_EQ(FirstGroup(), c.group);
        EXPECT_FALSE(app->Document()->IsModified());
    }
}

TEST_F(AppStartTest, RelativeCommandLinePathOpensTheShow)
{
    QDir::setCurrent(dir.path());
    app = apptest::StartProgram(QStringLiteral("First.gdk"));
    EXPECT_EQ(FirstGroup(), QStringLiteral("Rock"));
    EXPECT_EQ(app->Document()->GetPathName(), QFileInfo(first).absoluteFilePath());
    EXPECT_TRUE(g_pMainFrame->windowTitle().startsWith(QStringLiteral("First.gdk - \\Rock")));
}

TEST_F(AppStartTest, RecentFileListHoldsOnlyDocuments)
{
    app = apptest::StartProgram();
    const QStringList names = {"a.gdk", "b.gdkpl", "c.GDK", "d.gdkgl", "e.txt"};
    for (const QString &name : names)
        app->AddToRecentFileList(dir.filePath(name));
    EXPECT_EQ(app->RecentFiles(), (QStringList{dir.filePath("c.GDK"), dir.filePath("a.gdk")}));

    // Opening a playlist file through the program does not list it either.
    const QString playlist = testsupport::writeFile(dir, "p.gdkpl", testsupport::utf16le(song));
    app->OpenDocumentFile(playlist);
    EXPECT_EQ(app->RecentFiles().size(), 2);

    // Eight at most, newest first; a file opened again moves to the front.
    for (int i = 0; i < 10; ++i)
        app->AddToRecentFileList(dir.filePath(QStringLiteral("s%1.gdk").arg(i)));
    app->OpenDocumentFile(first);
    const QStringList recent = app->RecentFiles();
    ASSERT_EQ(recent.size(), TCGigdeckApp::kMaxRecentFiles);
    EXPECT_EQ(recent.first(), first);
    EXPECT_EQ(recent.at(1), dir.filePath("s9.gdk"));

    // The File menu shows them in place of "Recent File", and the next start has them.
    QMenu *file = nullptr;
    for (QObject *owner : app->Router()->Action(Cmd::FileSave)->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            file = menu;
    }
    ASSERT_TRUE(file);
    emit file->aboutToShow();
    QStringList entries;
    for (QAction *a : file->actions()) {
        if (a->isVisible() && a->text().startsWith('&') && a->text().at(1).isDigit())
            entries << a->text();
    }
    EXPECT_EQ(entries.size(), 8);
    EXPECT_EQ(entries.value(0), QStringLiteral("&1 ") + QDir::toNativeSeparators(first));
    EXPECT_FALSE(app->Router()->Action(Cmd::RecentFile)->isVisible());

    app.reset();
    app = apptest::StartProgram();
    EXPECT_EQ(app->RecentFiles(), recent);
}

TEST_F(AppStartTest, FirstRunKeepsTheDefaultWindowPlace)
{
    QSettings profile = apptest::Profile();
    profile.beginGroup(OptionKey::MainWindowFrameLayout);
    const QList<std::pair<QLatin1String, int>> placement = {
        {OptionKey::WindowShowCmd, 1},     {OptionKey::WindowTop, 60},
        {OptionKey::WindowLeft, 50},       {OptionKey::WindowBottom, 560},
        {OptionKey::WindowRight, 750},     {OptionKey::WindowXMinimised, -1},
        {OptionKey::WindowYMinimised, -1}, {OptionKey::WindowXMaximised, -1},
        {OptionKey::WindowYMaximised, -1}};
    for (const auto &[key, value] : placement)
        profile.setValue(key, value);
    profile.endGroup();
    profile.sync();
    const QRect stored(50, 60, 700, 500);

    app = apptest::StartProgram();
    EXPECT_NE(g_pMainFrame->geometry(), stored);

    app.reset();
    ASSERT_TRUE(SaveOptions());
    app = apptest::StartProgram();
    EXPECT_EQ(g_pMainFrame->geometry(), stored);
}

TEST_F(AppStartTest, AboutBoxEndsStartUp)
{
    QString line, note;
    testsupport::answerNextModal([&line, &note](QDialog *dialog) {
        if (!qobject_cast<CAboutDlg *>(dialog))
            return;
        line = dialog->findChild<QLabel *>(QStringLiteral("ProgramLine"))->text();
        note = dialog->findChild<QLabel *>(QStringLiteral("MediaNote"))->text();
    });
    TCGigdeckApp::Settings settings;
    app = std::make_unique<TCGigdeckApp>(settings);
    EXPECT_TRUE(app->InitInstance());
    EXPECT_TRUE(line.startsWith(QStringLiteral("Gigdeck Version ")));
    EXPECT_TRUE(line.contains(QStringLiteral(" 64 Bit ")));
    EXPECT_TRUE(note.contains(QStringLiteral("GStreamer")));
    EXPECT_EQ(app->Router()->QueryState(Cmd::AppAbout).m_bEnabled, true);
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString Name(const char *what) const
    {
        return QStringLiteral("gigdeck-test-%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(what);
    }
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFileToTheFirst)
{
    TCSingleInstance running(Name("handoff"));
    ASSERT_TRUE(running.Listen());
    QSignalSpy requests(&running, &TCSingleInstance::fileRequested);

    TCSingleInstance second(Name("handoff"));
    QDir::setCurrent(QDir::tempPath());
    EXPECT_TRUE(second.HandToRunningInstance(QStringLiteral("Show One.gdk")));
    ASSERT_TRUE(requests.count() > 0 || requests.wait(3000));
    EXPECT_EQ(requests.at(0).at(0).toString(), QDir::temp().absoluteFilePath("Show One.gdk"));

    // No file: only brings the first forward.
    EXPECT_TRUE(second.HandToRunningInstance(QString()));
    ASSERT_TRUE(requests.count() > 1 || requests.wait(3000));
    EXPECT_EQ(requests.at(1).at(0).toString(), QString());
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceTheProgramStartsItself)
{
    TCSingleInstance alone(Name("alone"));
    EXPECT_FALSE(alone.HandToRunningInstance(QStringLiteral("x.gdk"), 200));

    // A socket left behind by a program that died is taken over.
    QFile stale(QDir::temp().filePath(Name("stale")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    TCSingleInstance next(Name("stale"));
    EXPECT_FALSE(next.HandToRunningInstance(QString(), 200));
    EXPECT_TRUE(next.Listen());
}

TEST_F(AppStartTest, FileFromASecondStartOpens)
{
    app = apptest::StartProgram();
    app->OpenFromOtherInstance(last);
    EXPECT_EQ(FirstGroup(), QStringLiteral("Folk"));
    EXPECT_EQ(app->Document()->GetPathName(), last);
}

} // namespace
