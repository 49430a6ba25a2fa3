/*
 * Turns the valid media types into a filter text, converts that to Qt's form, runs the file dialog
 * with it and formats picked paths as quoted text. PickMediaFiles calls the two filter functions
 * itself, while the quoted list is a separate step for the caller. The picker only reads the
 * last-used name and extension from the options; remembering a new choice is left to the caller.
 */
#include "dialogs/MediaFilePicker.h"

#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/Paths.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString BuildMediaFileFilter()
{
    QString &types = g_Options.m_strValidMediaFileExtensions;
    types = types.toLower();
    QStringList extensions;
    SplitQuotedList(types, extensions);
    if (extensions.isEmpty())
        return LoadString(Ids::DefaultMediaFilter);
    QStringList patterns;
    for (const QString &extension : std::as_const(extensions))
        patterns.append(QStringLiteral("*.") + extension);
    return LoadString(Ids::MediaFiles) + QStringLiteral(" (") +
           patterns.join(QStringLiteral(", ")) + QStringLiteral(") | ") +
           patterns.join(QStringLiteral("; ")) + QStringLiteral("||");
}

QString QtFileDialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs. "Media Files (*.mid) | *.mid||" splits into four, the last two
    // empty, so the second pair is skipped below; a leftover part without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The description's own list of patterns is replaced by the real one.
        QString description = parts.at(i);
        const qsizetype bracket = description.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            description.truncate(bracket);
        description = description.simplified();
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(QLatin1Char(';'))) {
            if (!pattern.trimmed().isEmpty())
                patterns.append(pattern.trimmed());
        }
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

QString QuotedListFromFileDialog(const QStringList &selectedFiles)
{
    QString list;
    for (const QString &path : selectedFiles) {
        // Folder and name joined with "/", as every folder the program builds ends.
        const QFileInfo info(path);
        const QString folder = QDir::fromNativeSeparators(info.path());
        // A file in the root has the folder "/", which must not get a second slash: "/" and
        // "a.mid" give "/a.mid", while "/music" and "a.mid" give "/music/a.mid".
        const QString full = folder.endsWith(QLatin1Char('/'))
                                 ? folder + info.fileName()
                                 : folder + QLatin1Char('/') + info.fileName();
        list += QLatin1Char('"') + full + QStringLiteral("\" ");
    }
    return list;
}

bool PickMediaFiles(QWidget *parent, bool several, QStringList &picked)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("mediaFilePicker"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFileDialogFilter(BuildMediaFileFilter()));
    // The stored type may be a pattern ("*.mp3") or a bare extension ("mp3").
    QString suffix = g_Options.m_strLastMediaFileExtSpec.trimmed();
    // "*.mp3" loses the star, then the dot, and leaves "mp3"; a bare "mp3" passes unchanged.
    while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    const QString last = NativePath(g_Options.m_strLastMediaFileName.trimmed());
    if (!last.isEmpty()) {
        const QFileInfo info(last);
        // The last file's folder may be gone, for instance on a removed drive; the dialog then
        // keeps its own starting folder.
        if (info.absoluteDir().exists())
            dialog.setDirectory(info.absolutePath());
        // The document folder serves only when no last file name is stored, not when that file's
        // folder is missing.
        dialog.selectFile(info.fileName());
    } else if (!g_Options.m_strDocFolder.isEmpty()) {
        dialog.setDirectory(NativePath(g_Options.m_strDocFolder));
    }
    // On cancel `picked` keeps whatever the caller had in it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    picked = dialog.selectedFiles();
    return true;
}
