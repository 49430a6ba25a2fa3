// Autosave of a large show: every change of a modified show writes its recovery copy before
// the window shows the change, so the write is what a change costs on top of itself. A
// 10,000-song show (25 groups of 20 playlists of 20 songs) is written through the program's
// own autosave into a private state folder. Prints figures; passes or fails nothing.
//
// usage: AutosaveBench [rounds]

#include "BenchFiles.h"
#include "app/TCShowRecovery.h"
#include "app/TCGigdeckDoc.h"
#include "model/TCOptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid() || !UseOwnHome(home))
        return 1;
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + QStringLiteral("/state")));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    for (int g = 0; g < 25; ++g) {
        TCPlayGroups group;
        group.m_strName = QStringLiteral("Group %1").arg(g);
        for (int p = 0; p < 20; ++p) {
            TCPlayList playList;
            playList.m_strName = QStringLiteral("Set %1").arg(p);
            for (int s = 0; s < 20; ++s) {
                TCPlayListItem song;
                song.m_strFolder = QStringLiteral("/music/group %1/set %2/").arg(g).arg(p);
                song.m_strFileName = QStringLiteral("A song with a longer name %1.mp3").arg(s);
                song.m_strSongTime = QStringLiteral("03:45");
                playList.m_Songs.append(song);
            }
            group.m_PlayLists.append(playList);
        }
        g_Options.m_Groups.append(group);
    }

    TCGigdeckDoc doc;
    TCShowRecovery recovery(doc);
    doc.SetModifiedFlag(true);
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!recovery.Autosave()) {
            std::printf("autosave failed\n");
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("Autosave of a 10,000-song show (%lld KB): median %.1f ms, worst %.1f ms "
                "(goal: under 50 ms, so a change shows at once)\n",
                QFileInfo(recovery.RecoveryShowPath()).size() / 1024, ms[ms.size() / 2], ms.back());
    recovery.CloseCleanly();
    return 0;
}
