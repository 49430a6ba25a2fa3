/*
 * Describes a D-Bus interface through Qt's meta-object data: Qt D-Bus reads the class info,
 * properties, public slots and signals, and builds the bus interface from them. Names and types
 * here are therefore a contract with desktop clients, and renaming a slot or property changes what
 * they can call.
 */
#pragma once

// org.mpris.MediaPlayer2.Player on the service's object: the transport methods, the playback
// properties and the Seeked signal. Forwards to the service, which owns it. UI thread only.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MprisService;

class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    explicit MprisPlayerAdaptor(MprisService *service);

    QString PlaybackStatus() const;
    // Also backs MinimumRate and MaximumRate, so clients see a range of exactly 1.0 to 1.0 and
    // have no other speed to offer.
    double Rate() const { return 1.0; }
    void SetRate(double) {} // songs play at their own speed
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const;
    bool CanControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Parameter names appear in the interface's introspection data, hence the MPRIS capitals here
    // and below.
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &Uri);

signals:
    void Seeked(qlonglong Position);

private:
    // Not owned: the service is this object's QObject parent and deletes it.
    MprisService *m_pService;
};
