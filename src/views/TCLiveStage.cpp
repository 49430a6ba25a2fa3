#include "views/TCLiveStage.h"

#include "lyrics/LyricFile.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/MediaPlayer.h"
#include "playback/PlayerOperations.h"
#include "views/LiveLayout.h"
#include "views/PlaylistLayouter.h"
#include "views/PlaylistTableModel.h"
#include "views/SongFailures.h"
#include "views/TCGigdeckView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTime>
#include <algorithm>

namespace {

TCLiveStage *g_pStage = nullptr;

// How long a position may stand still before the song counts as paused.
constexpr int kStillForPauseMs = 700;
// The panel's share of the width in live view.
constexpr int kPanelStretch = 36;
constexpr int kListStretch = 64;

QString SlashPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

const TCPlayListItem *SongAt(int group, int playList, int song)
{
    if (group < 0 || group >= g_Options.m_Groups.size())
        return nullptr;
    const TCPlayGroups &g = g_Options.m_Groups.at(group);
    if (playList < 0 || playList >= g.m_PlayLists.size())
        return nullptr;
    const TCPlayList &p = g.m_PlayLists.at(playList);
    if (song < 0 || song >= p.m_Songs.size())
        return nullptr;
    return &p.m_Songs.at(song);
}

} // namespace

TCLiveStage::TCLiveStage(TCGigdeckView *view, QWidget *parent)
    : QWidget(parent), m_pView(view), m_pPanel(new TCLivePanel(this))
{
    g_pStage = this;
    setObjectName(QStringLiteral("LiveStage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view->setParent(this);
    layout->addWidget(view, kListStretch);
    layout->addWidget(m_pPanel, kPanelStretch);
    m_pPanel->hide();
    // The stage takes the view's focus, so a click beside the list keeps the stage keys.
    setFocusProxy(view);

    // The engine moves on from a file that will not play on the view's timer; looking at the
    // player just before each of those messages sees the failure before it is cleared.
    view->installEventFilter(this);

    m_refreshTimer.setInterval(kRefreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TCLiveStage::Refresh);
    m_refreshTimer.start();
    m_volumeShown.invalidate();
    ApplyOptions();
}

TCLiveStage::~TCLiveStage()
{
    if (g_pStage == this)
        g_pStage = nullptr;
}

bool TCLiveStage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pView && event->type() == QEvent::Timer)
        NoticeFailure();
    return QWidget::eventFilter(watched, event);
}

TCLiveStage *TCLiveStage::Instance()
{
    return g_pStage;
}

void TCLiveStage::ApplyOptions()
{
    m_bShownLive = g_Options.m_bLiveViewMode;
    m_pPanel->setVisible(m_bShownLive && TCLivePanel::HasAnythingToShow());
    if (m_pView->Layouter())
        m_pView->Layouter()->Apply();
    Refresh();
}

void TCLiveStage::Refresh()
{
    // Live view may be switched by anyone; the stage follows it here.
    if (m_bShownLive != g_Options.m_bLiveViewMode) {
        ApplyOptions();
        return;
    }
    if (m_bShownWhiteOnBlack != g_Options.m_bWhiteOnBlack) {
        m_bShownWhiteOnBlack = g_Options.m_bWhiteOnBlack;
        m_pPanel->update();
    }
    NoticeFailure();
    if (!m_pPanel->isVisible()) {
        // Outside live view only a later change of the volume is worth noticing.
        const MediaPlayer *player = PanePlayer();
        m_nLastVolume = player ? player->volume() : -1;
        return;
    }
    const LiveState state = ReadState();
    NoticeVolume(state.volume);
    {
        LiveState shown = state;
        shown.showVolume = m_volumeShown.isValid() && m_volumeShown.elapsed() < kVolumeNoticeMs;
        // In a gap between lyric lines the last ones stay, as in the information pane.
        if (shown.lyrics.isEmpty() && shown.playing && m_pPanel->State().playing &&
            m_pPanel->State().songName == shown.songName)
            shown.lyrics = m_pPanel->State().lyrics;
        m_pPanel->SetState(shown);
    }
}

LiveState TCLiveStage::ReadState()
{
    LiveState state;
    state.timeOfDay = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    const MediaPlayer *player = PanePlayer();
    const QString url = player ? player->url() : QString();
    const double position = player ? player->position() : 0.0;
    state.volume = player ? player->volume() : -1;
    state.playing = !url.isEmpty() && position > 0.0;

    // Paused: the position stands still while the song is under way.
    if (!state.playing || position != m_dLastPosition) {
        m_positionStill.start();
        m_dLastPosition = position;
    } else if (m_positionStill.elapsed() >= kStillForPauseMs) {
        state.paused = true;
    }

    const TCPlayListItem *song = nullptr;
    if (state.playing) {
        // The song the player holds, as the lyric display finds it.
        song = SongAt(m_nCacheGroup, m_nCachePlayList, m_nCacheSong);
        if (!song || SlashPath(song->FullPath()) != SlashPath(url)) {
            song = nullptr;
            for (int g = 0; g < g_Options.m_Groups.size() && !song; ++g) {
                const auto &lists = g_Options.m_Groups.at(g).m_PlayLists;
                for (int p = 0; p < lists.size() && !song; ++p) {
                    for (int s = 0; s < lists.at(p).m_Songs.size(); ++s) {
                        if (SlashPath(lists.at(p).m_Songs.at(s).FullPath()) == SlashPath(url)) {
                            song = &lists.at(p).m_Songs.at(s);
                            m_nCacheGroup = g;
                            m_nCachePlayList = p;
                            m_nCacheSong = s;
                            break;
                        }
                    }
                }
            }
        }
    }
    const int current = g_Options.CurrentSongIndex();
    const TCPlayList *playList = g_Options.CurrentPlayList();
    const TCPlayListItem *currentSong =
        g_Options.IsValidSongIndex(current) ? &playList->m_Songs.at(current) : nullptr;
    if (!song && !state.playing)
        song = currentSong;

    if (song) {
        state.hasSong = true;
        state.songName = song->m_strFileName;
    } else if (state.playing) {
        state.hasSong = true;
        state.songName = FileNameOf(url);
    }
    const int playerDuration = player && state.playing ? player->duration() : 0;
    state.elapsedSeconds = state.playing ? int(position) : 0;
    state.durationSeconds =
        playerDuration > 0 ? playerDuration : (song ? ParseTime(song->m_strSongTime) : 0);
    state.remainingSeconds = std::max(0, state.durationSeconds - state.elapsedSeconds);

    if (playList) {
        // What is left of the set counts from the current song; its elapsed part only
        // while it is the one playing.
        const bool currentPlays = state.playing && song && song == currentSong;
        state.setLeftSeconds = LiveLayout::SetTimeLeftSeconds(
            *playList, current, currentPlays ? state.elapsedSeconds : 0,
            currentPlays ? playerDuration : 0, g_Options.m_nSongLatencySeconds);
    }

    if (state.playing && song) {
        const int lines = std::max(1, g_Options.m_nNumberLyricLines);
        GetLyricWindow(song->m_Lyrics, int(position) * 1000 + 500, lines, state.lyrics);
    }

    const LiveLayout::SongPlace next = LiveLayout::NextSongToStart(state.playing);
    if (const TCPlayListItem *nextSong = SongAt(next.group, next.playList, next.song))
        state.next = nextSong->m_strFileName;
    else
        state.nextIsEnd = true;
    return state;
}

void TCLiveStage::NoticeVolume(int volume)
{
    if (volume < 0)
        return;
    if (m_nLastVolume >= 0 && volume != m_nLastVolume)
        m_volumeShown.start();
    m_nLastVolume = volume;
}

void TCLiveStage::NoticeFailure()
{
    const MediaPlayer *player = PanePlayer();
    if (!player)
        return;
    const QString url = player->url();
    const bool failed = player->error() == MediaPlayer::Error::FileCannotPlay;
    if (url.isEmpty())
        return;
    bool changed = false;
    if (failed && url != m_strLastFailedUrl) {
        m_strLastFailedUrl = url;
        changed = SongFailures::Mark(url);
    } else if (!failed && player->position() > 0.0 && SongFailures::Contains(url)) {
        // It plays now (the file was mended).
        SongFailures::Forget(url);
        m_strLastFailedUrl.clear();
        changed = true;
    }
    if (!changed)
        return;
    const TCPlayList *playList = g_Options.CurrentPlayList();
    if (!playList)
        return;
    for (int row = 0; row < playList->m_Songs.size(); ++row) {
        const TCPlayListItem &song = playList->m_Songs.at(row);
        if (SlashPath(song.FullPath()) == SlashPath(url))
            m_pView->TableModel()->SetRowFailed(row, PlaylistTableModel::IsFailedSong(song));
    }
}
