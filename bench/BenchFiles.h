#pragma once

// Inputs the benchmarks write for themselves: show and lyric files, and WAV tones.

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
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
