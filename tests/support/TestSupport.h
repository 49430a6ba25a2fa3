#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QDialog;

namespace testsupport {

// Answers the next modal dialog that opens: `fill` runs on it from a queued timer,
// then the dialog is accepted (or rejected) unless `fill` has closed it already.
// A modal dialog that is open when this is called is left alone, so a test can queue the
// answer to a nested dialog from inside the outer one's `fill`. Call it before the code
// that runs exec(). Gives up after `timeoutMs`.
void answerNextModal(std::function<void(QDialog *)> fill, bool accept = true, int timeoutMs = 5000);

// Writes bytes to a file below `dir`, creating folders; returns the full path.
QString writeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &bytes);

// UTF-16LE bytes of `text` (no byte-order mark), as the program's list files hold them.
QByteArray utf16le(const QString &text);

// Writes a short mono 16-bit PCM WAV of silence (or a tone) and returns its path.
QString writeWav(const QTemporaryDir &dir, const QString &relative, double seconds,
                 int sampleRate = 8000);

} // namespace testsupport
