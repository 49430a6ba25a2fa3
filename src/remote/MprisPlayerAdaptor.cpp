/*
 * Carries D-Bus calls and property reads straight to the service and keeps no playback state, so
 * an answer is as fresh as the service's own. Seeked runs the other way, from the service out
 * through this object. OpenUri is the one method that stops here.
 */
#include "remote/MprisPlayerAdaptor.h"

#include "remote/MprisService.h"

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service), m_pService(service)
{
    // Connecting signal to signal re-emits the service's Seeked from the adaptor, whose signals
    // are the ones belonging to this D-Bus interface.
    connect(service, &MprisService::Seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    return m_pService->PlaybackStatus();
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return m_pService->Metadata();
}

double MprisPlayerAdaptor::Volume() const
{
    return m_pService->Volume();
}

void MprisPlayerAdaptor::SetVolume(double volume)
{
    m_pService->SetVolume(volume);
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return m_pService->Position();
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return m_pService->CanGoNext();
}

bool MprisPlayerAdaptor::CanGoPrevious() const
{
    return m_pService->CanGoPrevious();
}

bool MprisPlayerAdaptor::CanPlay() const
{
    return m_pService->CanPlay();
}

bool MprisPlayerAdaptor::CanPause() const
{
    return m_pService->CanPause();
}

bool MprisPlayerAdaptor::CanSeek() const
{
    return m_pService->CanSeek();
}

void MprisPlayerAdaptor::Next()
{
    m_pService->Next();
}

void MprisPlayerAdaptor::Previous()
{
    m_pService->Previous();
}

void MprisPlayerAdaptor::Pause()
{
    m_pService->Pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_pService->PlayPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_pService->Stop();
}

void MprisPlayerAdaptor::Play()
{
    m_pService->Play();
}

// MPRIS counts in microseconds, and the offset is relative to the current position: 5000000 is
// five seconds forward, a negative value goes back. Nothing is converted here, so the service
// receives that unit.
void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    m_pService->Seek(Offset);
}

// Unlike Seek, this takes an absolute position. The track id is passed on as received; no
// comparison with the current track happens in this layer.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    m_pService->SetPosition(TrackId, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString &)
{
    // Songs join a show through the set-list editor; a desktop open request changes nothing.
}
