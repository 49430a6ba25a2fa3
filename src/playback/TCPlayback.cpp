#include "playback/TCPlayback.h"

#include "infopane/TCGeneralReportsTab.h"
#include "lyrics/LyricFile.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/MediaPlayer.h"
#include "platform/Paths.h"
#include "playback/PlaybackHost.h"
#include "playback/PlaybackStartListener.h"
#include "playback/PlayerOperations.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>

namespace {

// Modes of the enter-text prompt: the latency prompt has its own title; the other two
// settings are asked for under the general property title.
constexpr int kSongLatencyMode = 2;
constexpr int kPropertyMode = 3;

constexpr int kNoDurationLimit_s = 10000;
// What a typed step or latency may be: beyond these they mean nothing on stage, and larger
// numbers would overflow the arithmetic done with them.
constexpr int kMaxLatency_s = 3600;
constexpr int kMaxFFFRStep_s = 3600;
constexpr int kMaxVolumeStep = 100;
constexpr int kLyricLookAhead_ms = 500;

// The song's file; a relative path counts from the show's folder.
QString SongPath(const TCPlayListItem &song)
{
    return SongFilePath(song);
}

// The current song's record. The lookup goes through the song's tree item; while the tree
// does not hold the show (no items yet) the index still names the record.
TCPlayListItem *FindCurrentSong()
{
    const int s = g_Options.CurrentSongIndex();
    if (TCPlayListItem *song = g_Options.FindSongByTreeItem(g_Options.SongTreeItem(s)))
        return song;
    if (g_Options.IsValidSongIndex(s))
        return &g_Options.CurrentPlayList()->m_Songs[s];
    return nullptr;
}

// Whether the player's url names this song. Show paths may carry "\" separators, while the
// player is given (and reports) the file system's form, so the comparison is in that form:
// NativePath(SongPath(song)) == url, without
// building either text, since a lookup may ask it of every song of a large show.
bool IsPlayingFrom(const TCPlayListItem &song, QStringView url)
{
    const QString &folder = song.m_strFolder;
    const QString &name = song.m_strFileName;
    if (folder.size() + name.size() != url.size())
        return false;
    // From the end: names in one folder differ there, folders share their starts.
    for (qsizetype i = url.size(); i-- > 0;) {
        const QChar c = i < folder.size() ? folder.at(i) : name.at(i - folder.size());
        if ((c == u'\\' ? QChar(u'/') : c) != url.at(i))
            return false;
    }
    return true;
}

int WholeSeconds(double seconds)
{
    return int(qBound(double(INT_MIN), seconds, double(INT_MAX))); // truncates toward zero
}

Colour VoiceColour(int kind)
{
    const bool whiteOnBlack = g_Options.m_bWhiteOnBlack;
    switch (kind) {
    case 1:
        return whiteOnBlack ? Rgb(0, 255, 0) : Rgb(0, 0, 255);
    case 2:
        return whiteOnBlack ? Rgb(255, 192, 203) : Rgb(255, 0, 0);
    case 3:
        return Rgb(255, 165, 0);
    default:
        return g_Options.m_crText;
    }
}

int SongsInShow()
{
    int count = 0;
    for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups))
        for (const TCPlayList &playList : group.m_PlayLists)
            count += int(playList.m_Songs.size());
    return count;
}

} // namespace

TCPlayback::TCPlayback(PlaybackHost &host) : m_host(host)
{
}

MediaPlayer *TCPlayback::Player() const
{
    return m_host.Player();
}

// Commands ---------------------------------------------------------------------------------

void TCPlayback::PlayCurrentSong()
{
    if (m_pStartListener && !m_pStartListener->AllowPlayCommand())
        return;
    m_nUnplayableRun = 0; // a Play from the user starts a fresh run
    PlaySong();
}

void TCPlayback::PlaySong()
{
    MediaPlayer *player = Player();
    if (!player)
        return;
    player->setEndListener([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            OnMediaEnded();
    });

    TCPlayListItem *song = FindCurrentSong();
    if (!song) {
        g_Options.SetCurrentSongIndex(0);
        m_host.RefreshPlayMarks();
        song = FindCurrentSong();
    }
    const QString path = song ? SongPath(*song) : QString();
    if (!path.isEmpty())
        LoadMediaFile(*player, path);

    if (!FileExists(path)) {
        TCGeneralReportsTab::AppendMessage(Ids::UnableToPlay, path);
        if (song) {
            song->m_strStatus = LoadString(Ids::NotFound);
            m_host.SetRowTexts(g_Options.CurrentSongIndex(), *song);
        }
        // Auto play goes on past it as past a file that cannot play: the next tick finds
        // the player's failure and moves on.
        if (g_Options.m_bAutoPlayPlayList && !path.isEmpty()) {
            m_bPlaying = true;
            m_bSongStarted = false;
            m_bCaptureSongTime = false;
        }
        return;
    }

    if (song) {
        song->m_strStatus = LoadString(Ids::Found);
        m_host.SetRowTexts(g_Options.CurrentSongIndex(), *song);
    }
    // A song that is played is meant to be heard, also when measuring had muted the output.
    RestoreVolume();
    if (m_pStartListener)
        m_pStartListener->SongStarting();
    // The repeat marks belong to the song they were set on; marks typed before the first
    // song of a show wait for it.
    if (!m_strMarkedSong.isEmpty() && path != m_strMarkedSong)
        ClearRepeatMarks();
    m_strMarkedSong = path;
    m_bOutputFailureReported = false;
    const int status = player->play();
    m_bPlaying = true;
    m_bSongStarted = false;
    m_nLastLyricIndex = -1;
    m_bCaptureSongTime = true;
    if (status == 0) {
        TCGeneralReportsTab::ClearMessages();
        // The song skipped just before keeps its notice in view.
        if (!m_strSkippedFile.isEmpty())
            TCGeneralReportsTab::AppendMessage(m_nSkippedMessageId, m_strSkippedFile);
    }
    m_strSkippedFile.clear();
    m_bUnplayableReported = false;
    // The engine's next tick takes such a song as ended; taking it here could recurse
    // through a whole show of unplayable files.
    if (player->error() == MediaPlayer::Error::FileCannotPlay)
        ReportUnplayable();
    else if (!AudioOutputFailed())
        PrepareNextSong();
}

// The song auto play starts next gets ready while this one plays, so that it follows at once.
void TCPlayback::PrepareNextSong()
{
    MediaPlayer *player = Player();
    if (!player || !g_Options.m_bAutoSongAdvance || !g_Options.m_bAutoPlayPlayList)
        return;
    const int next = g_Options.CurrentSongIndex() + 1;
    if (!g_Options.IsValidSongIndex(next))
        return;
    const QString path = SongPath(g_Options.CurrentPlayList()->m_Songs.at(next));
    if (FileExists(path))
        player->prepare(NativePath(path));
}

// With the audio output gone nothing can play: the set stops with the reason in view instead
// of waiting for a start that never comes. True while the output is failed.
bool TCPlayback::AudioOutputFailed()
{
    MediaPlayer *player = Player();
    if (!player || player->error() != MediaPlayer::Error::PlayerBroken)
        return false;
    if (!m_bOutputFailureReported) {
        m_bOutputFailureReported = true;
        TCGeneralReportsTab::AppendMessage(Ids::AudioOutputFailed, player->errorText());
    }
    m_bPlaying = false;
    m_bSongStarted = false;
    m_bCaptureSongTime = false;
    return true;
}

void TCPlayback::Stop()
{
    MediaPlayer *player = Player();
    if (!player)
        return;
    RefreshCurrentSongTime();
    player->stop();
    m_bPlaying = false;
    m_nLastLyricIndex = -1;
    PrepareCurrentSong();
}

void TCPlayback::PauseContinue()
{
    // Follows what the player does, not a count of key presses: a Space while stopped
    // must not turn the next Space during play into a resume.
    MediaPlayer *player = Player();
    if (!player)
        return;
    if (player->isPlaying()) {
        player->pause();
        m_bPaused = true;
    } else if (player->isPaused()) {
        player->play();
        m_bPlaying = true;
        m_bPaused = false;
    }
}

void TCPlayback::FastForward()
{
    MediaPlayer *player = Player();
    if (!player)
        return;
    double position = player->position() + g_Options.m_nFFFRTimeStep;
    const int duration = player->duration();
    const int limit = duration < 0 ? kNoDurationLimit_s : duration;
    if (position > limit)
        position = limit;
    player->setPosition(position);
}

void TCPlayback::FastReverse()
{
    MediaPlayer *player = Player();
    if (!player)
        return;
    double position = player->position() - g_Options.m_nFFFRTimeStep;
    if (position < 0.0)
        position = 0.0;
    player->setPosition(position);
}

void TCPlayback::NextSong()
{
    StepSong(+1);
}

void TCPlayback::PriorSong()
{
    StepSong(-1);
}

void TCPlayback::StepSong(int delta)
{
    // No wrap-around; the new current song plays when Play is given.
    const int candidate = g_Options.CurrentSongIndex() + delta;
    if (!g_Options.IsValidSongIndex(candidate))
        return;
    g_Options.SetCurrentSongIndex(candidate);
    m_host.RefreshPlayMarks();
    PrepareCurrentSong();
}

void TCPlayback::PriorPlaylist()
{
    m_host.FocusPlaylistView();
    const int group = g_Options.m_nCurrentGroup;
    if (group < 0 || group >= g_Options.m_Groups.size())
        return;
    if (g_Options.m_nCurrentPlayList > 0) {
        --g_Options.m_nCurrentPlayList;
    } else if (group > 0) {
        g_Options.m_nCurrentGroup = group - 1;
        g_Options.m_nCurrentPlayList = 0;
    } else {
        return;
    }
    m_host.ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
    PrepareCurrentSong();
}

bool TCPlayback::NextPlaylist()
{
    m_host.FocusPlaylistView();
    int group = g_Options.m_nCurrentGroup;
    if (group < 0 || group >= g_Options.m_Groups.size())
        return false;
    int playList = g_Options.m_nCurrentPlayList + 1;
    if (playList >= g_Options.m_Groups.at(group).m_PlayLists.size()) {
        if (group + 1 >= g_Options.m_Groups.size())
            return false;
        ++group;
        playList = 0;
    }
    g_Options.m_nCurrentGroup = group;
    g_Options.m_nCurrentPlayList = playList;
    m_host.ShowPlaylist(group, playList);
    PrepareCurrentSong();
    return true;
}

void TCPlayback::VolumeUp()
{
    StepVolume(g_Options.m_nVolumeStep);
}

void TCPlayback::VolumeDown()
{
    StepVolume(-g_Options.m_nVolumeStep);
}

void TCPlayback::StepVolume(int step)
{
    MediaPlayer *player = Player();
    if (!player)
        return;
    if (m_bMuted) {
        // Measuring stays silent; the step is heard once it is over.
        m_nMutedVolume += step;
        return;
    }
    player->setVolume(player->volume() + step); // not clamped: the player decides
}

void TCPlayback::SetRepeatStart()
{
    if (MediaPlayer *player = Player())
        m_host.SetRepeatStartTime(WholeSeconds(player->position()));
}

void TCPlayback::SetRepeatStop()
{
    if (MediaPlayer *player = Player())
        m_host.SetRepeatEndTime(WholeSeconds(player->position()));
}

void TCPlayback::ClearRepeatMarks()
{
    m_host.SetRepeatStartTime(0);
    m_host.SetRepeatEndTime(0);
}

bool TCPlayback::PromptNumber(int mode, int line1Id, int line2Id, int &option, int minimum,
                              int maximum, QString &entered)
{
    QString text = QString::asprintf("%d", option);
    if (!m_host.PromptText(mode, LoadString(line1Id), LoadString(line2Id), text))
        return false;
    entered = text.trimmed();
    if (entered.isEmpty())
        return false;
    bool isNumber = false;
    const int value = ScanInt(entered, &isNumber);
    if (isNumber)
        option = std::clamp(value, minimum, maximum); // arithmetic on it must never wrap
    return true;
}

void TCPlayback::PromptSongLatency()
{
    QString entered;
    if (!PromptNumber(kSongLatencyMode, Ids::LatencyPromptLine1, Ids::LatencyPromptLine2,
                      g_Options.m_nSongLatencySeconds, 0, kMaxLatency_s, entered))
        return;
    m_host.SetLatencyPropertyText(entered);
    g_Options.ComputeTotalTimes();
    m_host.ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
}

void TCPlayback::PromptFFFRTimeStep()
{
    QString entered;
    PromptNumber(kPropertyMode, Ids::FFFRPromptLine1, Ids::FFFRPromptLine2,
                 g_Options.m_nFFFRTimeStep, 1, kMaxFFFRStep_s, entered);
}

void TCPlayback::PromptVolumeStep()
{
    QString entered;
    PromptNumber(kPropertyMode, Ids::VolumeStepPromptLine1, Ids::VolumeStepPromptLine2,
                 g_Options.m_nVolumeStep, 1, kMaxVolumeStep, entered);
}

void TCPlayback::ClearInformation()
{
    TCGeneralReportsTab::ClearMessages();
}

void TCPlayback::StopForNewShow()
{
    Cancel();
    if (MediaPlayer *player = m_host.PlayerIfMade()) {
        if (player->isPlaying() || player->isPaused())
            player->stop();
    }
    m_bPlaying = false;
    m_bSongStarted = false;
    m_bPaused = false;
    m_nLastLyricIndex = -1;
    m_strSkippedFile.clear();
    m_strMarkedSong.clear();
    ClearRepeatMarks();
}

void TCPlayback::Cancel()
{
    // While muted the player holds a file being measured; giving the sound back while it
    // plays on would blare it, so it stops first.
    if (m_bMeasuringSongTimes && m_bMuted) {
        if (MediaPlayer *player = Player())
            player->stop();
    }
    m_bCaptureSongTime = false;
    m_bMeasuringSongTimes = false;
    RestoreVolume();
}

// Engine -----------------------------------------------------------------------------------

void TCPlayback::OnPlaybackTick()
{
    if (m_bMeasuringSongTimes)
        MeasureStep();
    if (m_bCaptureSongTime)
        CaptureSongTimeStep();
    if (!m_bPlaying)
        return;

    MediaPlayer *player = Player();
    const double position = player ? player->position() : 0.0;
    UpdateLyricDisplay(WholeSeconds(position));

    if (AudioOutputFailed())
        return;
    // The player saw the end, even of a song too short for any tick to see it move.
    if (player && player->hasEnded() && !m_bMeasuringSongTimes) {
        EndOfSong(false);
        return;
    }

    if (!m_bSongStarted) {
        // A file that opens but cannot be played never moves; without this the engine
        // would wait for it for ever.
        if (player && player->error() == MediaPlayer::Error::FileCannotPlay) {
            // A missing file had its own message from Play; either stays in view while the
            // next song starts.
            if (FileExists(player->url())) {
                ReportUnplayable();
                m_nSkippedMessageId = Ids::UnableToProcessFile;
                m_strSkippedFile = player->url();
            } else {
                m_nSkippedMessageId = Ids::UnableToPlay;
                m_strSkippedFile = player->url();
            }
            EndOfSong(true);
            m_strSkippedFile.clear();
            return;
        }
        if (position != 0.0) {
            m_bSongStarted = true;
            m_nUnplayableRun = 0;
        }
        return;
    }

    if (g_Options.m_bAutoPlayPlayList) {
        const int end = m_host.GetRepeatEndTime();
        if (end != 0 && position > end) {
            const int start = m_host.GetRepeatStartTime();
            if (player)
                player->setPosition(start);
            return;
        }
    }

    if (position == 0.0)
        EndOfSong(false);
}

void TCPlayback::OnMediaEnded()
{
    // Measuring plays files of its own; the ticks sort out what its stops mean.
    const MediaPlayer *player = Player();
    if (!m_bPlaying || m_bMeasuringSongTimes || !player || !player->hasEnded())
        return;
    EndOfSong(false);
}

void TCPlayback::EndOfSong(bool failed)
{
    m_bPlaying = false;
    m_bSongStarted = false;
    m_nUnplayableRun = failed ? m_nUnplayableRun + 1 : 0;
    const bool advanced = AdvanceAfterSongEnd();
    // Auto play moves on past unplayable files, but not round a show where none plays.
    const bool givingUp = failed && m_nUnplayableRun >= SongsInShow();
    if (advanced && g_Options.m_bAutoPlayPlayList && !givingUp)
        PlaySong();
    else
        PrepareCurrentSong();
}

void TCPlayback::ReportUnplayable()
{
    if (m_bUnplayableReported)
        return;
    m_bUnplayableReported = true;
    const MediaPlayer *player = Player();
    TCGeneralReportsTab::AppendMessage(Ids::UnableToProcessFile,
                                       player ? player->url() : QString());
}

bool TCPlayback::AdvanceAfterSongEnd()
{
    if (!g_Options.m_bAutoSongAdvance)
        return false;
    const int candidate = g_Options.CurrentSongIndex() + 1;
    if (g_Options.m_bAutoRecycle && !g_Options.IsValidSongIndex(candidate)) {
        g_Options.SetCurrentSongIndex(0);
        if (NextPlaylist())
            return true;
        g_Options.m_nCurrentGroup = 0;
        g_Options.m_nCurrentPlayList = 0;
        m_host.ShowPlaylist(0, 0);
        return true;
    }
    if (!g_Options.IsValidSongIndex(candidate))
        return false;
    g_Options.SetCurrentSongIndex(candidate);
    m_host.RefreshPlayMarks();
    return true;
}

// Song times -------------------------------------------------------------------------------

QString TCPlayback::SetCurrentSongTime(int seconds)
{
    const int s = g_Options.CurrentSongIndex();
    if (!g_Options.IsValidSongIndex(s))
        return QString();
    const QString text = FormatSeconds(seconds);
    StoreSongTime(g_Options.CurrentPlayList()->m_Songs[s], text);
    return text;
}

void TCPlayback::StoreSongTime(TCPlayListItem &song, const QString &text)
{
    if (song.m_strSongTime == text)
        return;
    song.m_strSongTime = text;
    m_host.MarkModified();
}

void TCPlayback::RefreshCurrentSongTime()
{
    const MediaPlayer *player = Player();
    // A failed output says nothing about the file: its stored time stays.
    if (player && player->error() == MediaPlayer::Error::PlayerBroken)
        return;
    const int duration = player ? player->duration() : -1;
    const QString text = SetCurrentSongTime(duration);
    const int s = g_Options.CurrentSongIndex();
    if (g_Options.IsValidSongIndex(s))
        m_host.SetSongTimeCell(s, text);
}

void TCPlayback::CaptureSongTimeStep()
{
    const MediaPlayer *player = Player();
    if (player && player->error() == MediaPlayer::Error::PlayerBroken) {
        m_bCaptureSongTime = false; // the file's length is not known; its stored time stays
        return;
    }
    const int duration = player ? player->duration() : -1;
    if (duration == 0)
        return; // not known yet: ask again on the next tick
    const QString text = SetCurrentSongTime(duration);
    const int s = g_Options.CurrentSongIndex();
    if (s >= 0)
        m_host.SetSongTimeCell(s, text);
    m_bCaptureSongTime = false;
}

void TCPlayback::StartMeasuringSongTimes(bool all)
{
    m_bMeasureAllSongs = all;
    m_MeasureList.clear();
    if (all) {
        for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups))
            for (const TCPlayList &playList : group.m_PlayLists)
                for (const TCPlayListItem &song : playList.m_Songs)
                    m_MeasureList.append(SongPath(song));
    } else if (const TCPlayList *playList = g_Options.CurrentPlayList()) {
        for (const TCPlayListItem &song : playList->m_Songs)
            m_MeasureList.append(SongPath(song));
    }
    m_nMeasureCount = unsigned(m_MeasureList.size());
    if (m_nMeasureCount == 0) {
        // A run in progress cannot go on over an empty list; it would hold the output muted
        // with nothing left to measure.
        if (m_bMeasuringSongTimes) {
            m_bMeasuringSongTimes = false;
            RestoreVolume();
        }
        return;
    }
    m_nMeasureIndex = 0;
    m_bMeasuringSongTimes = true;
    m_bMeasureLoadNext = true;
    MuteForMeasuring();
}

void TCPlayback::MeasureStep()
{
    if (m_nMeasureIndex >= unsigned(m_MeasureList.size()))
        return;
    MediaPlayer *player = Player();
    const QString path = m_MeasureList.at(int(m_nMeasureIndex));

    int duration = -1;
    if (m_bMeasureLoadNext) {
        if (FileExists(path) && player) {
            MuteForMeasuring();
            LoadMediaFile(*player, path);
            player->play();
            duration = player->duration();
        }
    } else if (player) {
        duration = player->duration();
    }
    if (duration == 0) {
        m_bMeasureLoadNext = false;
        return;
    }

    m_bMeasureLoadNext = true;
    if (player)
        player->stop();
    const QString text = FormatSeconds(duration);
    m_MeasureList[int(m_nMeasureIndex)] = text;
    TCGeneralReportsTab::AppendLine(LoadString(Ids::CalculatingTimes) + QStringLiteral(" \"") +
                                    FileNameOf(path) + QStringLiteral("\": ") + text);

    ++m_nMeasureIndex;
    if (m_nMeasureIndex >= m_nMeasureCount) {
        FinishMeasuring();
        return;
    }
    if (player) {
        MuteForMeasuring();
        LoadMediaFile(*player, m_MeasureList.at(int(m_nMeasureIndex)));
        player->play();
    }
}

void TCPlayback::FinishMeasuring()
{
    m_bMeasuringSongTimes = false;
    RestoreVolume(); // the player has just been stopped: nothing blares

    if (m_bMeasureAllSongs) {
        qsizetype entry = 0;
        for (TCPlayGroups &group : g_Options.m_Groups) {
            for (TCPlayList &playList : group.m_PlayLists) {
                for (TCPlayListItem &song : playList.m_Songs) {
                    if (entry < m_MeasureList.size())
                        StoreSongTime(song, m_MeasureList.at(entry++));
                }
                playList.ComputeTotalTime(g_Options.m_nSongLatencySeconds);
            }
        }
    } else if (TCPlayList *playList = g_Options.CurrentPlayList()) {
        const qsizetype count = qMin(playList->m_Songs.size(), m_MeasureList.size());
        for (qsizetype i = 0; i < count; ++i)
            StoreSongTime(playList->m_Songs[i], m_MeasureList.at(i));
        playList->ComputeTotalTime(g_Options.m_nSongLatencySeconds);
    }
    m_host.ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
    PrepareCurrentSong();
}

void TCPlayback::MuteForMeasuring()
{
    MediaPlayer *player = Player();
    if (!player || m_bMuted)
        return;
    m_nMutedVolume = player->volume();
    m_bMuted = true;
    player->setVolume(0);
}

void TCPlayback::RestoreVolume()
{
    if (!m_bMuted)
        return;
    m_bMuted = false;
    if (MediaPlayer *player = Player())
        player->setVolume(m_nMutedVolume);
}

// Lyric display ----------------------------------------------------------------------------

void TCPlayback::UpdateLyricDisplay(int seconds)
{
    const qint64 lookAhead_ms = qint64(seconds) * 1000 + kLyricLookAhead_ms;
    const int time_ms = int(std::clamp<qint64>(lookAhead_ms, INT_MIN, INT_MAX));
    const MediaPlayer *player = Player();
    const QString url = player ? player->url() : QString();
    const int count = g_Options.m_nNumberLyricLines;

    QList<TCLyric> lines;
    int first = -1;
    if (!url.isEmpty()) {
        if (const TCPlayListItem *match = FindPlayingSong(url))
            first = GetLyricWindow(match->m_Lyrics, time_ms, count, lines);
    } else {
        const int s = g_Options.CurrentSongIndex();
        if (g_Options.IsValidSongIndex(s))
            first = GetLyricWindow(g_Options.CurrentPlayList()->m_Songs.at(s).m_Lyrics, time_ms,
                                   count, lines);
    }

    if (lines.isEmpty() || first == m_nLastLyricIndex)
        return;
    m_nLastLyricIndex = first;
    TCGeneralReportsTab::ClearMessages();
    for (const TCLyric &line : std::as_const(lines)) {
        TCGeneralReportsTab::SetTextColour(VoiceColour(line.kind));
        TCGeneralReportsTab::AppendLine(QStringLiteral("\r\n"));
        TCGeneralReportsTab::AppendLine(QLatin1Char('\t') + line.text);
    }
}

// The first song of the show that the player's url names. The place found last is tried
// first; editing may have moved songs since, so it counts only while it still names the url.
const TCPlayListItem *TCPlayback::FindPlayingSong(const QString &url)
{
    const auto &groups = std::as_const(g_Options.m_Groups);
    const SongPlace &last = m_LastPlayingPlace;
    if (url == m_strLastPlayingUrl && last.group >= 0 && last.group < groups.size()) {
        const auto &playLists = groups.at(last.group).m_PlayLists;
        if (last.playList < playLists.size()) {
            const auto &songs = playLists.at(last.playList).m_Songs;
            if (last.song < songs.size() && IsPlayingFrom(songs.at(last.song), url))
                return &songs.at(last.song);
        }
    }
    m_strLastPlayingUrl.clear();
    for (int g = 0; g < groups.size(); ++g) {
        const auto &playLists = groups.at(g).m_PlayLists;
        for (int p = 0; p < playLists.size(); ++p) {
            const auto &songs = playLists.at(p).m_Songs;
            for (int s = 0; s < songs.size(); ++s) {
                if (IsPlayingFrom(songs.at(s), url)) {
                    m_strLastPlayingUrl = url;
                    m_LastPlayingPlace = {g, p, s};
                    return &songs.at(s);
                }
            }
        }
    }
    return nullptr;
}

// Instant start ----------------------------------------------------------------------------

void TCPlayback::PrepareCurrentSong()
{
    MediaPlayer *player = Player();
    if (!player || m_bMeasuringSongTimes)
        return;
    const TCPlayListItem *song = FindCurrentSong();
    if (!song)
        return;
    const QString path = SongPath(*song);
    if (FileExists(path))
        player->prepare(NativePath(path));
}
