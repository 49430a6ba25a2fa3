#include "remote/MprisService.h"

#include "app/TCGigdeckDoc.h"
#include "commands/CommandRouter.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "playback/PlayerOperations.h"
#include "playback/TCPlayback.h"
#include "remote/MprisPlayerAdaptor.h"
#include "remote/MprisRootAdaptor.h"
#include "res/CommandTable.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cmath>

const QString MprisService::kServiceName = QStringLiteral("org.mpris.MediaPlayer2.gigdeck");
const QString MprisService::kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
constexpr double kMicro = 1e6;
// The fast-forward limit while the player knows no length (as the FF command has it).
constexpr double kNoLengthLimitSeconds = 10000.0;
// A position further than this from where playing on would have brought it was a jump.
constexpr double kJumpSeconds = 1.0;

// The song the desktop is shown: the one in the player while a song plays (Next Song moves
// the current mark without touching the player), else the one Play would start.
struct Track
{
    const TCPlayListItem *song = nullptr;
    int group = -1, playList = -1, index = -1;
    bool inPlayer = false;
};

bool IsPlaying()
{
    return g_pDoc && g_pDoc->Playback().m_bPlaying;
}

Track CurrentTrack()
{
    Track track;
    const TCPlayList *playList = g_Options.CurrentPlayList();
    if (!playList)
        return track;
    int index = g_Options.CurrentSongIndex();
    if (IsPlaying()) {
        const QString url = GetMediaUrl();
        for (int i = 0; i < playList->m_Songs.size(); ++i) {
            if (QString(playList->m_Songs[i].FullPath())
                    .replace(QLatin1Char('\\'), QLatin1Char('/')) == url) {
                index = i;
                track.inPlayer = true;
                break;
            }
        }
    }
    if (index < 0 || index >= playList->m_Songs.size())
        return track;
    track.song = &playList->m_Songs[index];
    track.group = g_Options.m_nCurrentGroup;
    track.playList = g_Options.m_nCurrentPlayList;
    track.index = index;
    return track;
}

QString TrackId(const Track &track)
{
    if (!track.song)
        return kNoTrack;
    return QStringLiteral("/org/gigdeck/Track/g%1_p%2_s%3")
        .arg(track.group)
        .arg(track.playList)
        .arg(track.index);
}

qlonglong TrackLengthUs(const Track &track)
{
    int seconds = track.inPlayer ? GetMediaDuration() : 0;
    if (seconds <= 0 && track.song)
        seconds = ParseTime(track.song->m_strSongTime);
    return seconds > 0 ? qlonglong(seconds) * qlonglong(kMicro) : 0;
}

} // namespace

MprisService::MprisService(CommandRouter &router, QWidget *window, QObject *parent)
    : QObject(parent), m_Router(router), m_pWindow(window)
{
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);

    // No session bus (a console, a service, a stripped-down desktop) is normal: say nothing.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(kObjectPath, this))
        return;
    QString name = kServiceName;
    if (!bus.registerService(name)) {
        // Another program holds the plain name; the bus's convention for a second player.
        name = kServiceName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            bus.unregisterObject(kObjectPath);
            return;
        }
    }
    m_strRegisteredName = name;
    m_LastProperties = PlayerProperties();
    m_pPollTimer = new QTimer(this);
    m_pPollTimer->setInterval(kPollMs);
    connect(m_pPollTimer, &QTimer::timeout, this, &MprisService::Poll);
    m_pPollTimer->start();
}

MprisService::~MprisService()
{
    if (!IsRegistered())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_strRegisteredName);
    bus.unregisterObject(kObjectPath);
}

// ---- org.mpris.MediaPlayer2

void MprisService::Raise()
{
    if (!m_pWindow)
        return;
    if (m_pWindow->isMinimized())
        m_pWindow->showNormal();
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
}

void MprisService::Quit()
{
    // Exit as from the File menu: the save prompt still guards unsaved changes.
    m_Router.Execute(Cmd::AppExit);
}

// ---- Transport

bool MprisService::SongIsLoaded() const
{
    return IsPlaying();
}

QString MprisService::PlaybackStatus() const
{
    if (!IsPlaying())
        return QStringLiteral("Stopped");
    if (g_pDoc->Playback().m_bPaused && !m_bMoving)
        return QStringLiteral("Paused");
    return QStringLiteral("Playing");
}

void MprisService::Play()
{
    if (!SongIsLoaded())
        m_Router.Execute(Cmd::Play);
    else if (PlaybackStatus() == QLatin1String("Paused"))
        m_Router.Execute(Cmd::PauseContinue);
    Poll();
}

void MprisService::Pause()
{
    if (PlaybackStatus() != QLatin1String("Playing"))
        return;
    // After Pause then Play the pause flag is still set, and the first Pause - Continue only
    // resumes; a performer presses it twice there, and so does this.
    if (g_pDoc->Playback().m_bPaused)
        m_Router.Execute(Cmd::PauseContinue);
    m_Router.Execute(Cmd::PauseContinue);
    Poll();
}

void MprisService::PlayPause()
{
    const QString status = PlaybackStatus();
    if (status == QLatin1String("Playing"))
        Pause();
    else
        Play();
}

void MprisService::Stop()
{
    m_Router.Execute(Cmd::Stop);
    Poll();
}

void MprisService::Next()
{
    m_Router.Execute(Cmd::NextSong);
    Poll();
}

void MprisService::Previous()
{
    m_Router.Execute(Cmd::PriorSong);
    Poll();
}

void MprisService::MoveTo(double seconds)
{
    // The song's length as far as it is known: while the player has not measured it yet
    // (right after Play) the show's time stands in, so that a jump is not cut to 0.
    const qlonglong knownUs = TrackLengthUs(CurrentTrack());
    const double limit = knownUs > 0 ? double(knownUs) / kMicro : kNoLengthLimitSeconds;
    seconds = std::clamp(seconds, 0.0, limit);
    SetMediaPosition(seconds);
    m_dLastPosition = seconds;
    m_nLastPollMs = QDateTime::currentMSecsSinceEpoch();
    emit Seeked(qlonglong(seconds * kMicro));
}

void MprisService::Seek(qlonglong offsetUs)
{
    // A jump by any amount, with the limits and the enabled state of Fast Forward and Reverse.
    const int command = offsetUs >= 0 ? Cmd::FastForward : Cmd::FastReverse;
    if (!CanSeek() || !m_Router.QueryState(command).m_bEnabled)
        return;
    MoveTo(GetMediaPosition() + double(offsetUs) / kMicro);
}

void MprisService::SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs)
{
    if (!CanSeek() || !m_Router.QueryState(Cmd::FastForward).m_bEnabled)
        return;
    const Track track = CurrentTrack();
    // A request for another song than the one playing is stale and ignored.
    if (trackId.path() != TrackId(track) || positionUs < 0)
        return;
    const qlonglong length = TrackLengthUs(track);
    if (length > 0 && positionUs > length)
        return;
    MoveTo(double(positionUs) / kMicro);
}

// ---- Properties

QVariantMap MprisService::Metadata() const
{
    const Track track = CurrentTrack();
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(TrackId(track))));
    if (!track.song)
        return metadata;
    const TCLyricSet &tags = track.song->m_Lyrics;
    const QString title = tags.title().trimmed();
    metadata.insert(QStringLiteral("xesam:title"),
                    title.isEmpty() ? track.song->m_strFileName : title);
    if (const QString artist = tags.artist().trimmed(); !artist.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{artist});
    if (const QString album = tags.album().trimmed(); !album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), album);
    if (const qlonglong length = TrackLengthUs(track); length > 0)
        metadata.insert(QStringLiteral("mpris:length"), length);
    const QString path =
        QString(track.song->FullPath()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    metadata.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString());
    return metadata;
}

qlonglong MprisService::Position() const
{
    return IsPlaying() ? qlonglong(GetMediaPosition() * kMicro) : 0;
}

double MprisService::Volume() const
{
    const int volume = GetMediaVolume();
    return volume < 0 ? 0.0 : std::clamp(volume / 100.0, 0.0, 1.0);
}

void MprisService::SetVolume(double volume)
{
    // No command sets a volume outright; the player gets it as the volume keys' steps do.
    if (!PanePlayer() || std::isnan(volume))
        return;
    SetMediaVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0)));
    Poll();
}

bool MprisService::CanGoNext() const
{
    return m_Router.QueryState(Cmd::NextSong).m_bEnabled &&
           g_Options.IsValidSongIndex(g_Options.CurrentSongIndex() + 1);
}

bool MprisService::CanGoPrevious() const
{
    return m_Router.QueryState(Cmd::PriorSong).m_bEnabled &&
           g_Options.IsValidSongIndex(g_Options.CurrentSongIndex() - 1);
}

bool MprisService::CanPlay() const
{
    const TCPlayList *playList = g_Options.CurrentPlayList();
    return m_Router.QueryState(Cmd::Play).m_bEnabled && playList && !playList->m_Songs.isEmpty();
}

bool MprisService::CanPause() const
{
    return SongIsLoaded() && m_Router.QueryState(Cmd::PauseContinue).m_bEnabled;
}

bool MprisService::CanSeek() const
{
    return SongIsLoaded();
}

QVariantMap MprisService::PlayerProperties() const
{
    return {
        {QStringLiteral("PlaybackStatus"), PlaybackStatus()},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("Volume"), Volume()},
        {QStringLiteral("CanGoNext"), CanGoNext()},
        {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
        {QStringLiteral("CanPlay"), CanPlay()},
        {QStringLiteral("CanPause"), CanPause()},
        {QStringLiteral("CanSeek"), CanSeek()},
    };
}

void MprisService::Poll()
{
    const double position = IsPlaying() ? GetMediaPosition() : 0.0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_bMoving = position != m_dLastPosition;
    // Position is not signalled as it changes; a jump (the FF and FR keys, the repeat loop) is.
    const double expected =
        m_dLastPosition + (PlaybackStatus() == QLatin1String("Playing") && m_nLastPollMs
                               ? (now - m_nLastPollMs) / 1000.0
                               : 0.0);
    if (IsPlaying() && std::abs(position - expected) > kJumpSeconds && position != 0.0)
        emit Seeked(qlonglong(position * kMicro));
    m_dLastPosition = position;
    m_nLastPollMs = now;

    const QVariantMap now_ = PlayerProperties();
    QVariantMap changed;
    for (auto it = now_.cbegin(); it != now_.cend(); ++it) {
        if (m_LastProperties.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_LastProperties = now_;
    if (!changed.isEmpty())
        SendPropertiesChanged(kPlayerInterface, changed);
}

void MprisService::SendPropertiesChanged(const QString &interface, const QVariantMap &changed)
{
    if (!IsRegistered())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
