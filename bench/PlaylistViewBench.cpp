// What the performer waits for on screen, on the offscreen platform:
//  1. the real playlist view with a 2,000-song playlist: ShowPlaylist (goal 10 ms or less)
//     and RefreshPlayMarks (target 2 ms or less), each with the repaint it causes;
//  2. the whole program as start-up makes it opening a 10,000-song show (25 groups of 20
//     playlists of 20 songs, a ".lrc" beside every second song): OpenDocumentFile with the
//     tree, the view and the panes brought up to date, beside LoadShowFile alone (target
//     within 2 times the loader).
// Settings and the options file go to a temporary home. Prints figures; passes or fails
// nothing.
//
// usage: PlaylistViewBench [rounds [--only=view]]

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "app/OptionsStore.h"
#include "app/TCGigdeckApp.h"
#include "model/TCOptions.h"
#include "views/TCGigdeckView.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kPlaylistSongs = 2000;
constexpr int kGroups = 25;
constexpr int kPlayListsPerGroup = 20;
constexpr int kSongsPerPlayList = 20;

TCPlayListItem Song(int n)
{
    TCPlayListItem song;
    song.m_strFileName = QStringLiteral("Glasswater %1.mp3").arg(n, 5, 10, QLatin1Char('0'));
    song.m_strFolder = QStringLiteral("/music/Tallowmere/");
    song.m_strExtension = QStringLiteral("mp3");
    song.m_strSongTime = QStringLiteral("%1:%2")
                             .arg(n % 7 + 1, 2, 10, QLatin1Char('0'))
                             .arg(n % 60, 2, 10, QLatin1Char('0'));
    song.m_strStatus = n % 10 == 9 ? QStringLiteral("Not found") : QStringLiteral("Found");
    if (n % 2 == 0)
        song.m_Lyrics.lines.append(TCLyric{QStringLiteral("Over the glass water"), 1000});
    return song;
}

void BenchView(int rounds)
{
    g_Options.ClearShow();
    g_Options.m_Groups.append(TCPlayGroups());
    TCPlayGroups &group = g_Options.m_Groups.first();
    group.m_strName = QStringLiteral("Tallowmere Sets");
    group.m_PlayLists.append(TCPlayList());
    TCPlayList &playList = group.m_PlayLists.first();
    playList.m_strName = QStringLiteral("Tallowmere Set 1");
    for (int n = 0; n < kPlaylistSongs; ++n)
        playList.m_Songs.append(Song(n));
    playList.ComputeTotalTime(g_Options.m_nSongLatencySeconds);

    TCGigdeckView view;
    view.resize(1280, 860);
    view.show();
    view.ShowPlaylist(0, 0);
    Settle();

    // The current song moves within the visible rows, as it does during a set.
    const Timing show = Measure(
        rounds, [](int r) { g_Options.SetCurrentSongIndex(r % 10); },
        [&view](int) { view.ShowPlaylist(0, 0); });
    const Timing marks = Measure(
        rounds * 5, [](int r) { g_Options.SetCurrentSongIndex(r % 10 + 1); },
        [&view](int) { view.RefreshPlayMarks(); });
    const Timing idle = Measure(
        rounds, [](int) {}, [](int) {});

    // Live view with the type fitted to the window: the current song moves through the set
    // and the list scrolls to keep it the third row.
    g_Options.m_bLiveViewMode = true;
    g_Options.m_bFitTypeToWindow = true;
    view.resize(1230, 1080);
    Settle();
    const Timing liveMarks = Measure(
        rounds * 5, [](int r) { g_Options.SetCurrentSongIndex(r * 37 % kPlaylistSongs); },
        [&view](int) { view.RefreshPlayMarks(); });
    const Timing liveShow = Measure(
        rounds, [](int r) { g_Options.SetCurrentSongIndex(r * 37 % kPlaylistSongs); },
        [&view](int) { view.ShowPlaylist(0, 0); });
    const int livePoints = view.ListFont().pointSize();
    g_Options.m_bLiveViewMode = false;

    std::printf("  %d-song playlist in the view (1280 x 860)\n", kPlaylistSongs);
    std::printf("    ShowPlaylist       %7.2f ms call  %7.2f ms with repaint  (goal 10)\n",
                show.callMs, show.settledMs);
    std::printf("    RefreshPlayMarks   %7.2f ms call  %7.2f ms with repaint  (target 2)\n",
                marks.callMs, marks.settledMs);
    std::printf("    idle event loop                        %7.2f ms\n", idle.settledMs);
    std::printf("  the same in live view, type fitted to a 1230 x 1080 list (%d pt)\n", livePoints);
    std::printf("    ShowPlaylist       %7.2f ms call  %7.2f ms with repaint  (target 20)\n",
                liveShow.callMs, liveShow.settledMs);
    std::printf("    RefreshPlayMarks   %7.2f ms call  %7.2f ms with repaint  (target 2)\n",
                liveMarks.callMs, liveMarks.settledMs);
    g_Options.ClearShow();
}

// The songs with their lyric files, and the same show under two names, so that every open
// is a new document rather than a reload.
QStringList WriteShows(const QString &folder)
{
    QStringList media;
    const QString show =
        WriteLargeShow(folder, kGroups, kPlayListsPerGroup, kSongsPerPlayList, media);
    if (show.isEmpty())
        return {};
    QStringList paths;
    for (const char *name : {"/a.gdk", "/b.gdk"}) {
        const QString path = folder + QLatin1String(name);
        if (!WriteBytes(path, Utf16Le(show)))
            return {};
        paths.append(path);
    }
    return paths;
}

bool BenchWindow(int rounds, const QString &folder)
{
    const QStringList shows = WriteShows(folder);
    if (shows.isEmpty())
        return false;
    const int total = kGroups * kPlayListsPerGroup * kSongsPerPlayList;

    g_Options.LoadShowFile(shows[0]); // warm the cache
    const Timing loader = Measure(
        rounds, [](int) { g_Options.ClearShow(); },
        [&shows](int r) { g_Options.LoadShowFile(shows[r % 2]); });
    g_Options.ClearShow();

    // As the application tests start it, without the About box.
    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = false;
    auto app = std::make_unique<TCGigdeckApp>(settings);
    if (!app->InitInstance())
        return false;
    Settle();
    app->OpenDocumentFile(shows[1]);
    Settle();
    const Timing window = Measure(
        rounds, [](int) {}, [&](int r) { app->OpenDocumentFile(shows[r % 2]); });
    const bool loaded = !g_Options.m_Groups.isEmpty() && g_Options.m_Groups.size() == kGroups &&
                        g_pView && g_pView->model()->rowCount() == kSongsPerPlayList;
    app.reset();
    if (!loaded) {
        std::fprintf(stderr, "the show did not open in the window\n");
        return false;
    }

    std::printf("  %d-song show\n", total);
    std::printf("    LoadShowFile alone                %8.1f ms\n", loader.callMs);
    std::printf("    OpenDocumentFile in the window    %8.1f ms call  %8.1f ms with repaint\n",
                window.callMs, window.settledMs);
    std::printf("    window / loader                   %8.2f  (target 2 or less)\n",
                window.settledMs / loader.callMs);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Settings, recent files and the options file of this run stay in a home of its own.
    QTemporaryDir home;
    if (!UseOwnOffscreenHome(home))
        return 1;
    QApplication application(argc, argv);
    NameTheApplication();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const bool viewOnly = argc > 2 && std::strcmp(argv[2], "--only=view") == 0;

    std::printf("PlaylistViewBench (median of %d rounds, %d for RefreshPlayMarks)\n", rounds,
                rounds * 5);
    InitDisplayDefaults();
    BenchView(rounds);
    if (viewOnly)
        return 0;
    return BenchWindow(rounds, home.path() + QStringLiteral("/show")) ? 0 : 1;
}
