// Editing a large show in the window, on the offscreen platform: a 10,000-song show (a
// 2,000-song playlist shown in the playlist view, and 20 groups of 20 playlists of 20 songs),
// the whole program as start-up makes it.
//  1. moving one song of the shown playlist, tree and view brought up to date (target 5 ms);
//  2. a group move, which rebuilds the whole tree (target 50 ms);
//  3. undo of each (the same targets).
// Settings and the options file go to a temporary home. Prints figures; passes or fails
// nothing.
//
// usage: EditingBench [rounds]

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "app/OptionsStore.h"
#include "app/TCEditCommands.h"
#include "app/TCGigdeckApp.h"
#include "app/TCGigdeckDoc.h"
#include "model/TCOptions.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kBigPlayList = 2000;
constexpr int kGroups = 20;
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
    song.m_strStatus = QStringLiteral("Found");
    return song;
}

void BuildShow()
{
    g_Options.ClearShow();
    int n = 0;
    TCPlayGroups big;
    big.m_strName = QStringLiteral("Tallowmere Big");
    big.m_PlayLists.append(TCPlayList());
    big.m_PlayLists[0].m_strName = QStringLiteral("The Long Night");
    for (int s = 0; s < kBigPlayList; ++s)
        big.m_PlayLists[0].m_Songs.append(Song(n++));
    g_Options.m_Groups.append(big);
    for (int g = 0; g < kGroups; ++g) {
        TCPlayGroups group;
        group.m_strName = QStringLiteral("Tallowmere %1").arg(g);
        for (int p = 0; p < kPlayListsPerGroup; ++p) {
            TCPlayList playList;
            playList.m_strName = QStringLiteral("Set %1").arg(p);
            for (int s = 0; s < kSongsPerPlayList; ++s)
                playList.m_Songs.append(Song(n++));
            group.m_PlayLists.append(playList);
        }
        g_Options.m_Groups.append(group);
    }
    g_Options.ComputeTotalTimes();
}

TreeItemHandle SongItem(int s)
{
    return g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(s).m_hTreeItem;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!UseOwnOffscreenHome(home))
        return 1;
    QApplication application(argc, argv);
    NameTheApplication();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = false;
    auto app = std::make_unique<TCGigdeckApp>(settings);
    if (!app->InitInstance() || !g_pManagerTree || !g_pView)
        return 1;
    g_Options.m_bConfirmFileRemove = false;
    g_Options.m_nDisableEditing = 0;
    BuildShow();
    g_pManagerTree->DeleteAllItems();
    g_pManagerTree->BuildTree(g_Options.m_Groups);
    g_Options.m_nCurrentGroup = 0;
    g_Options.m_nCurrentPlayList = 0;
    g_pView->ShowPlaylist(0, 0);
    Settle();
    TCEditCommands &editing = app->Document()->Editing();
    const int total = kBigPlayList + kGroups * kPlayListsPerGroup * kSongsPerPlayList;

    // A song of the shown playlist, three rows down, as a drag in the visible rows does.
    const auto none = [](int) {};
    const Timing idle = Measure(rounds, none, [](int) {});
    const Timing songMove = Measure(
        rounds, none, [](int r) { g_pViewEditing->MoveByTreeItems(SongItem(r), SongItem(r + 3)); });
    const Timing songUndo = Measure(rounds, none, [&editing](int) { editing.Undo(); });
    const Timing groupMove = Measure(rounds, none, [](int r) {
        g_pViewEditing->MoveByTreeItems(g_Options.m_Groups.at(1 + r % 5).m_hTreeItem,
                                        g_Options.m_Groups.at(15).m_hTreeItem);
    });
    const Timing groupUndo = Measure(rounds, none, [&editing](int) { editing.Undo(); });
    const bool intact = g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.size() == kBigPlayList &&
                        g_pView->model()->rowCount() == kBigPlayList;

    std::printf("EditingBench (median of %d rounds), %d-song show, %d-song playlist shown\n",
                rounds, total, kBigPlayList);
    std::printf("    idle event loop                          %7.2f ms\n", idle.settledMs);
    std::printf("    move one song        %7.2f ms call  %7.2f ms with repaint  (target 5)\n",
                songMove.callMs, songMove.settledMs);
    std::printf("    undo of the move     %7.2f ms call  %7.2f ms with repaint  (target 5)\n",
                songUndo.callMs, songUndo.settledMs);
    std::printf("    move one group       %7.2f ms call  %7.2f ms with repaint  (target 50)\n",
                groupMove.callMs, groupMove.settledMs);
    std::printf("    undo of the move     %7.2f ms call  %7.2f ms with repaint  (target 50)\n",
                groupUndo.callMs, groupUndo.settledMs);
    app.reset();
    if (!intact) {
        std::fprintf(stderr, "the show was not back as it was after the undos\n");
        return 1;
    }
    return 0;
}
