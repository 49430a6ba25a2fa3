#pragma once

// Inputs the benchmarks write for themselves: show and lyric files, and WAV tones.

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>

// UTF-16LE bytes of `text`, as the program's show files hold them.
inline QByteArray Utf16Le(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A lyric file of 40 timed lines with a few tags and an offset.
inline QByteArray LyricBytes(int n)
{
    QString text =
        QStringLiteral("[ti:Glasswater %1]\r\n[ar:Tallowmere]\r\n[offset:100]\r\n").arg(n);
    for (int line = 0; line < 40; ++line) {
        const int cs = 1200 + line * 530;
        text += QStringLiteral("[%1:%2.%3]Over the glass water, line %4\r\n")
                    .arg(cs / 6000, 2, 10, QLatin1Char('0'))
                    .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
                    .arg(cs % 100, 2, 10, QLatin1Char('0'))
                    .arg(line);
    }
    return text.toUtf8();
}

// A mono 16-bit WAV holding a 440 Hz tone; returns `path`, or empty when it cannot be written.
inline QString WriteTone(const QString &path, double seconds, int rate = 22050)
{
    QDir().mkpath(QFileInfo(path).path());
    const qint32 samples = qint32(seconds * rate);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << qint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << qint32(16) << qint16(1) << qint16(1) << qint32(rate) << qint32(rate * 2) << qint16(2)
        << qint16(16);
    out.writeRawData("data", 4);
    out << qint32(samples * 2);
    for (qint32 i = 0; i < samples; ++i)
        out << qint16(3000 * std::sin(2 * M_PI * 440.0 * i / rate));
    return path;
}

// Points HOME and the XDG folders into `home`, so a run never touches the user's settings.
inline bool UseOwnHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    return true;
}

// A run of the program's windows in `home` (see UseOwnHome), on the offscreen platform and with
// Qt's test folders. Call before the QApplication is made.
inline bool UseOwnOffscreenHome(const QTemporaryDir &home)
{
    if (!UseOwnHome(home))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    return true;
}

// The names the program's settings are kept under; call once the QApplication is made.
inline void NameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Gigdeck"));
}

// The lines of a single-file show of groups x playLists x songs, every song's media file
// written below `folder`/songs and a lyric file beside every second one. The media paths go
// into `media` in show order; an empty text means a file could not be written.
inline QString WriteLargeShow(const QString &folder, int groups, int playLists, int songs,
                              QStringList &media)
{
    if (!QDir().mkpath(folder + QStringLiteral("/songs")))
        return {};
    QString show;
    int n = 0;
    for (int g = 0; g < groups; ++g) {
        for (int p = 0; p < playLists; ++p) {
            for (int s = 0; s < songs; ++s, ++n) {
                const QString base =
                    folder +
                    QStringLiteral("/songs/Glasswater %1.").arg(n, 5, 10, QLatin1Char('0'));
                const QString path = base + QStringLiteral("mp3");
                if (!WriteBytes(path, "ID3") ||
                    (n % 2 == 0 && !WriteBytes(base + QStringLiteral("lrc"), LyricBytes(n))))
                    return {};
                media.append(path);
                show += QStringLiteral("\"Tallowmere %1\" \"Set %2\" \"%3\" %4:%5\r\n")
                            .arg(g)
                            .arg(p)
                            .arg(path)
                            .arg(n % 7 + 1, 2, 10, QLatin1Char('0'))
                            .arg(n % 60, 2, 10, QLatin1Char('0'));
            }
        }
    }
    return show;
}
