/*
 * Checks which show the program opens at start, what it remembers between runs, and how a second
 * start passes its file to the first. The start-up tests store options and shows in temporary
 * folders, run the real start-up, then read the outcome from the global options and the main
 * frame; because those are shared, the old program goes before the next one is made. Where a
 * hand-over has to be answered, the listening instance lives on the test's thread and the sender
 * on a worker, since the listener needs this thread's event loop.
 */
#include "AppTestSupport.h"

#include "app/CAboutDlg.h"
#include "app/TCSingleInstance.h"
#include "model/TextHelpers.h"
#include "res/CommandTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class AppStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        song = testsupport::writeWav(dir, "songs/a.wav", 0.1);
        first = apptest::WriteShow(dir, "First.gdk", {{"Rock", "Set 1", song, "00:01"}});
        // The two shows differ in their group name, so the first group alone tells which one was
        // opened: "Rock" for First.gdk, "Folk" for Last.gdk.
        last = apptest::WriteShow(dir, "Last.gdk", {{"Folk", "Set 2", song, "00:01"}});
    }
    void TearDown() override
    {
        // The program goes first, so the show is not emptied while its window and document still
        // exist.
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
        // With the values in memory put back, only the saved file can tell the next start what to
        // open. The option returns to true, so the case that stores false passes only if the file
        // is read.
        g_Options.m_strDocFolder.clear();
        g_Options.m_strDocFileName.clear();
        g_Options.m_bLoadLastFileOnProgramRun = true;
    }
    // value(0) yields a default group when the show is empty, so this gives an empty name instead
    // of reading out of range.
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
        // Each case starts without an options file; otherwise the one saved by an earlier case
        // would make a first run look like a later one.
        QFile::remove(OptionsFilePath());
        if (c.previousRun)
            PreviousRun(last, c.loadLastFile);
        // An empty argument stays a null string, because filePath("") would name the temporary
        // folder itself.
        const QString argument = c.argument.isEmpty() ? QString() : dir.filePath(c.argument);
        app = apptest::StartProgram(argument);
        EXPECT_EQ(FirstGroup(), c.group);
        EXPECT_FALSE(app->Document()->IsModified());
    }
}

TEST_F(AppStartTest, RelativeCommandLinePathOpensTheShow)
{
    // The bare name can be found only through the current folder, yet the document must report the
    // absolute path.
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
    // Of the five names only the two with the exact .gdk extension remain, whatever its case;
    // .gdkpl and .gdkgl merely begin the same way. The later addition, c.GDK, comes first.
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
    // The ten added names push out a.gdk and c.GDK, and opening First.gdk drops one more, which
    // leaves First.gdk followed by s9 down to s3.
    ASSERT_EQ(recent.size(), TCGigdeckApp::kMaxRecentFiles);
    EXPECT_EQ(recent.first(), first);
    EXPECT_EQ(recent.at(1), dir.filePath("s9.gdk"));

    // The File menu shows them in place of "Recent File", and the next start has them.
    QMenu *file = nullptr;
    // The File menu is found as the menu that holds the Save action; other objects showing the
    // same action, such as a toolbar, fail the cast.
    for (QObject *owner : app->Router()->Action(Cmd::FileSave)->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            file = menu;
    }
    ASSERT_TRUE(file);
    // The menu is never opened here, so the signal is sent by hand to bring its entries up to
    // date.
    emit file->aboutToShow();
    QStringList entries;
    for (QAction *a : file->actions()) {
        // A recent entry is recognised by its digit mnemonic, as in "&1 "; separators and hidden
        // entries drop out before the second character is read.
        if (a->isVisible() && a->text().startsWith('&') && a->text().at(1).isDigit())
            entries << a->text();
    }
    EXPECT_EQ(entries.size(), 8);
    EXPECT_EQ(entries.value(0), QStringLiteral("&1 ") + QDir::toNativeSeparators(first));
    EXPECT_FALSE(app->Router()->Action(Cmd::RecentFile)->isVisible());

    // Without this reset the assignment below would build the new program while the old one still
    // exists, as the old one is released only afterwards.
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
    // The stored edges become a position and a size: 750 - 50 = 700 wide and 560 - 60 = 500 high.
    const QRect stored(50, 60, 700, 500);

    app = apptest::StartProgram();
    // No options file exists yet, so the stored placement must be ignored even though restoring
    // the window state is switched on.
    EXPECT_NE(g_pMainFrame->geometry(), stored);

    app.reset();
    // Saving creates the options file, so the next start no longer counts as a first run and must
    // apply the same placement.
    ASSERT_TRUE(SaveOptions());
    app = apptest::StartProgram();
    EXPECT_EQ(g_pMainFrame->geometry(), stored);
}

TEST_F(AppStartTest, AboutBoxEndsStartUp)
{
    QString line, note;
    // The handler is set before start-up because the modal box appears inside InitInstance. It
    // copies the label texts while the dialog exists; a different dialog would leave both strings
    // empty and fail the checks below.
    testsupport::answerNextModal([&line, &note](QDialog *dialog) {
        if (!qobject_cast<CAboutDlg *>(dialog))
            return;
        line = dialog->findChild<QLabel *>(QStringLiteral("ProgramLine"))->text();
        note = dialog->findChild<QLabel *>(QStringLiteral("MediaNote"))->text();
    });
    // The settings keep their defaults here, since StartProgram turns the About box off.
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
    // The process id keeps test runs at the same time apart, and the absolute path fixes where the
    // socket file lies, which the tests that touch that file rely on.
    QString Name(const char *what) const
    {
        return QDir::temp().filePath(
            QStringLiteral("gigdeck-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(what));
    }
    // Another start runs on its own thread, as another process would, while this thread
    // serves the first.
    template <typename F> static auto OnOtherThread(F work)
    {
        // The async policy is required: a deferred task would never report ready, and the loop
        // below would not end.
        auto result = std::async(std::launch::async, work);
        while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return result.get();
    }
    static bool HandOver(const QString &name, const QString &path)
    {
        // The sending instance is created inside the worker, so its Qt objects belong to the
        // thread that uses them.
        return OnOtherThread(
            [name, path] { return TCSingleInstance(name).HandToRunningInstance(path); });
    }
    // Sends raw bytes and returns the answer.
    static QByteArray SendRaw(const QString &name, const QByteArray &bytes)
    {
        return OnOtherThread([name, bytes] {
            QLocalSocket socket;
            socket.connectToServer(name);
            // A failed connection returns a text of its own, so it cannot pass for the empty
            // answer that means a refusal.
            if (!socket.waitForConnected(1000))
                return QByteArray("no connection");
            socket.write(bytes);
            socket.waitForBytesWritten(1000);
            QByteArray answer;
            // Reading goes on until the other side closes or a second passes without data, so an
            // answer arriving in pieces is still collected whole.
            while (socket.waitForReadyRead(1000))
                answer += socket.readAll();
            return answer + socket.readAll();
        });
    }
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFileToTheFirst)
{
    TCSingleInstance running(Name("handoff"));
    ASSERT_TRUE(running.Listen());
    QSignalSpy requests(&running, &TCSingleInstance::fileRequested);

    QDir::setCurrent(QDir::tempPath());
    EXPECT_TRUE(HandOver(Name("handoff"), QStringLiteral("Show One.gdk")));
    // The signal may already have arrived while HandOver was processing events; wait() alone would
    // then miss it and time out.
    ASSERT_TRUE(requests.count() > 0 || requests.wait(3000));
    EXPECT_EQ(requests.at(0).at(0).toString(), QDir::temp().absoluteFilePath("Show One.gdk"));

    // No file: only brings the first forward.
    EXPECT_TRUE(HandOver(Name("handoff"), QString()));
    ASSERT_TRUE(requests.count() > 1 || requests.wait(3000));
    EXPECT_EQ(requests.at(1).at(0).toString(), QString());
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceTheProgramStartsItself)
{
    TCSingleInstance alone(Name("alone"));
    EXPECT_FALSE(alone.HandToRunningInstance(QStringLiteral("x.gdk"), 200));

    // A socket left behind by a program that died is taken over.
    QFile stale(QDir::temp().filePath(Name("stale")));
    // An empty ordinary file at the socket's path is enough: nobody can answer there, so the
    // hand-over fails, and Listen must still obtain the name.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    TCSingleInstance next(Name("stale"));
    EXPECT_FALSE(next.HandToRunningInstance(QString(), 200));
    EXPECT_TRUE(next.Listen());
}

TEST_F(SingleInstanceTest, TheSocketLivesInTheUsersRuntimeFolder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_EQ(QFileInfo(TCSingleInstance::DefaultServerName()).absolutePath(), runtime);
    // No read or write right may be left for the group or others, so the masked permissions must
    // come out empty.
    EXPECT_EQ(QFileInfo(runtime).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
}

// A first instance that does not answer (frozen: this thread never serves it) does not
// swallow the start: the hand-over gives up within about a second and the start listens.
TEST_F(SingleInstanceTest, AFrozenFirstInstanceLetsTheSecondStartNormally)
{
    TCSingleInstance frozen(Name("frozen"));
    ASSERT_TRUE(frozen.Listen());
    TCSingleInstance second(Name("frozen"));
    QElapsedTimer clock;
    clock.start();
    // Called directly rather than through HandOver, which would process events and so let the
    // first instance answer.
    EXPECT_FALSE(second.HandToRunningInstance(QStringLiteral("x.gdk")));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(second.Listen());
}

TEST_F(SingleInstanceTest, MessagesThatAreNoPathAreRefused)
{
    TCSingleInstance running(Name("refuse"));
    ASSERT_TRUE(running.Listen());
    QSignalSpy requests(&running, &TCSingleInstance::fileRequested);
    // The first message holds a NUL byte, so its length of 13 is given; otherwise the array would
    // end after "/tmp/a". The second holds bytes that are not valid UTF-8.
    for (const QByteArray &bad :
         {QByteArray("/tmp/a\0b.gdk\n", 13), QByteArray("/tmp/\xff\xfe.gdk\n")}) {
        EXPECT_EQ(SendRaw(Name("refuse"), bad), QByteArray()) << bad.toHex().constData();
        EXPECT_EQ(requests.count(), 0);
    }
    // The accented letter takes two bytes in valid UTF-8, so non-ASCII names must still pass. The
    // closing newline ends the message and is not part of the path.
    EXPECT_EQ(SendRaw(Name("refuse"), QString::fromUtf8("/tmp/Caf\xc3\xa9.gdk\n").toUtf8()),
              "ok\n");
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), QString::fromUtf8("/tmp/Caf\xc3\xa9.gdk"));
}

// Out of file handles, accepting fails and the server closes itself; it must come back.
TEST_F(SingleInstanceTest, AnAcceptErrorDoesNotEndServing)
{
    TCSingleInstance running(Name("accept"));
    ASSERT_TRUE(running.Listen());
    const QByteArray path = QFile::encodeName(Name("accept"));
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating NUL, which the zeroed address already
    // supplies.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor. If 0 to 11 are open it gives 12, and a limit of 12
    // then allows no new descriptor while the open ones keep working.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = rlim_t(lowestFree); // no descriptor left for the accepted connection
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    // The client socket was opened before the limit dropped, and the system queues the connection
    // without the server accepting it, so connecting works while the later accept fails.
    const int connected = ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ::close(client);
    // Checked only after the limit is restored, because a failed ASSERT leaves the test at once
    // and the rest of the process would keep the lowered limit.
    ASSERT_EQ(connected, 0);

    clock.restart();
    // Gives the instance time to listen again before the hand-over tries it.
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents();
    QSignalSpy requests(&running, &TCSingleInstance::fileRequested);
    EXPECT_TRUE(HandOver(Name("accept"), QStringLiteral("/tmp/x.gdk")));
    EXPECT_EQ(requests.count(), 1);
}

// A connection still open when the instance goes: its buffer goes too (LeakSanitizer).
TEST_F(SingleInstanceTest, AConnectionOpenAtTeardownLeavesNothingBehind)
{
    // Declared outside the inner block so that the connection is still open when the instance is
    // destroyed.
    QLocalSocket client;
    {
        TCSingleInstance running(Name("teardown"));
        ASSERT_TRUE(running.Listen());
        client.connectToServer(Name("teardown"));
        ASSERT_TRUE(client.waitForConnected(1000));
        // Without a newline the message stays incomplete, so the instance is still holding the
        // partial text when it goes.
        client.write("/tmp/half a line");
        client.flush();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200)
            QCoreApplication::processEvents();
    }
    client.abort();
}

TEST_F(AppStartTest, FileFromASecondStartOpens)
{
    app = apptest::StartProgram();
    // Calls the receiving end directly, so no socket is involved and only the opening of the file
    // is tested.
    app->OpenFromOtherInstance(last);
    EXPECT_EQ(FirstGroup(), QStringLiteral("Folk"));
    EXPECT_EQ(app->Document()->GetPathName(), last);
}

} // namespace
