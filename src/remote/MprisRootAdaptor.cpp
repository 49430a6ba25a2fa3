#include "remote/MprisRootAdaptor.h"

#include "remote/MprisService.h"

MprisRootAdaptor::MprisRootAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service), m_pService(service)
{
}

QString MprisRootAdaptor::Identity() const
{
    return QStringLiteral("Gigdeck");
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return QStringLiteral("gigdeck");
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const
{
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const
{
    // The media types of a new show; songs are added to a show, not opened from the desktop.
    return {QStringLiteral("audio/midi"), QStringLiteral("audio/mpeg"),
            QStringLiteral("audio/x-wav"), QStringLiteral("audio/x-ms-wma")};
}

void MprisRootAdaptor::Raise()
{
    m_pService->Raise();
}

void MprisRootAdaptor::Quit()
{
    m_pService->Quit();
}
