#include "TestSupport.h"

#include <QApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <memory>

namespace testsupport {

void answerNextModal(std::function<void(QDialog *)> fill, bool accept, int timeoutMs)
{
    // A modal already open now is the caller's own (the helper was queued from inside it):
    // only a dialog that opens after this call is answered.
    QPointer<QWidget> alreadyOpen = QApplication::activeModalWidget();
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    // The poll names itself only weakly; the pending timer holds it. So nothing is left
    // behind, however the run ends.
    auto poll = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> self = poll;
    const auto schedule = [](int ms, const std::shared_ptr<std::function<void()>> &next) {
        QTimer::singleShot(ms, [next] { (*next)(); });
    };
    *poll = [fill, accept, deadline, self, schedule, alreadyOpen]() {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (dialog && dialog->isVisible() && modal != alreadyOpen.data()) {
            QPointer<QDialog> guard(dialog);
            if (fill)
                fill(dialog);
            // `fill` may already have closed the dialog (say, by clicking one of its
            // buttons); its own result then stands.
            if (guard && guard->isVisible()) {
                if (accept)
                    guard->accept();
                else
                    guard->reject();
            }
            return;
        }
        if (deadline->hasExpired())
            return;
        if (const auto next = self.lock())
            schedule(10, next);
    };
    schedule(0, poll);
}

QString writeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &bytes)
{
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return path;
}

QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString writeWav(const QTemporaryDir &dir, const QString &relative, double seconds, int sampleRate)
{
    const qint32 samples = qint32(seconds * sampleRate);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << qint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << qint32(16) << qint16(1) << qint16(1) << qint32(sampleRate) << qint32(sampleRate * 2)
        << qint16(2) << qint16(16);
    out.writeRawData("data", 4);
    out << qint32(samples * 2);
    for (qint32 i = 0; i < samples; ++i)
        out << qint16(3000 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
    return writeFile(dir, relative, data);
}

} // namespace testsupport
