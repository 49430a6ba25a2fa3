#pragma once

// The program on the desktop's media bus: org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2 under the name
// org.mpris.MediaPlayer2.gigdeck, so that media keys, desktop players and phone remotes drive
// the show. Each method is the command a performer would press for it, run through the
// command router with that command's enabled state: Next is Next Song (Down), PlayPause is
// Pause - Continue while a song is loaded and Play otherwise. The show has no change
// notification, so the properties are compared a few times a second and at once after each
// method; PropertiesChanged carries what changed.
//
// Without a session bus nothing is registered and nothing is said. The router is not owned and
// must outlive the service. UI thread only (QtDBus delivers calls on this thread).

#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class CommandRouter;
class QTimer;
class QWidget;

class MprisService : public QObject
{
    Q_OBJECT

public:
    static const QString kServiceName; // org.mpris.MediaPlayer2.gigdeck
    static const QString kObjectPath;  // /org/mpris/MediaPlayer2
    static constexpr int kPollMs = 250;

    // `window` is raised by Raise; may be null.
    MprisService(CommandRouter &router, QWidget *window, QObject *parent = nullptr);
    ~MprisService() override;

    // True when the service name is held on the session bus.
    bool IsRegistered() const { return !m_strRegisteredName.isEmpty(); }
    QString RegisteredName() const { return m_strRegisteredName; }

    // org.mpris.MediaPlayer2
    void Raise();
    void Quit();

    // org.mpris.MediaPlayer2.Player
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs);

    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    qlonglong Position() const;
    double Volume() const;
    void SetVolume(double volume);
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;

    // Compares the properties with the last look and signals what changed (the poll's step).
    void Poll();

signals:
    void Seeked(qlonglong positionUs);

private:
    QVariantMap PlayerProperties() const;
    void SendPropertiesChanged(const QString &interface, const QVariantMap &changed);
    void MoveTo(double seconds);
    bool SongIsLoaded() const;

    CommandRouter &m_Router;
    QWidget *m_pWindow;
    QString m_strRegisteredName;
    QTimer *m_pPollTimer = nullptr;
    QVariantMap m_LastProperties;
    double m_dLastPosition = 0.0;
    qint64 m_nLastPollMs = 0;
    // Whether the position moved between the last two looks: the player says nothing of a
    // pause, and after Pause then Play the pause flag is set while the song plays on.
    bool m_bMoving = false;
};
