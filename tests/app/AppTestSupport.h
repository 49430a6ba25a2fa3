#pragma once

// Shared by the application-shell tests: a private home for settings and the options file,
// the option values those tests change put back, and the running program made the way
// start-up makes it.

#include "app/OptionsStore.h"
#include "app/TCGigdeckApp.h"
#include "app/TCGigdeckDoc.h"
#include "app/TCMainFrame.h"
#include "commands/CommandRouter.h"
#include "model/TCOptions.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace apptest {

// QSettings' native format and the data folder (test mode puts it below $HOME) both go to a
// folder of this run, never to the real home.
inline void IsolateUserFolders()
{
    static QTemporaryDir home;
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + "/config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/config");
}

inline QSettings Profile()
{
    return QSettings(QStringLiteral("Corvane"), QStringLiteral("Gigdeck"));
}

// No options file, no stored profile, options and show as at a first start.
inline void FreshStart()
{
    IsolateUserFolders();
    QFile::remove(OptionsFilePath());
    Profile().clear();
    g_Options.ClearShow();
    g_Options.m_strDocFileName.clear();
    g_Options.m_strDocFolder.clear();
    g_Options.m_bLoadLastWindowState = true;
    g_Options.m_bLoadLastFileOnProgramRun = true;
    g_Options.m_bLiveViewMode = false;
    g_Options.m_bOptionsFileFound = false;
    g_Options.m_nResetOnNextStart = 0;
}

// Answers the next message box by pressing `button`; `text` (when given) receives its text.
inline void AnswerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    testsupport::answerNextModal([button, text](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return;
        if (text)
            *text = box->text();
        if (QAbstractButton *b = box->button(button))
            b->click();
    });
}

// Writes a show in the single-file layout (UTF-16LE, CR LF): one line per (group, playlist,
// song path, time).
struct ShowLine
{
    QString group, playList, song, time;
};
inline QString WriteShow(const QTemporaryDir &dir, const QString &name,
                         const QList<ShowLine> &lines)
{
    QString text;
    for (const ShowLine &l : lines) {
        text +=
            QStringLiteral("\"%1\" \"%2\" \"%3\" %4\r\n").arg(l.group, l.playList, l.song, l.time);
    }
    return testsupport::writeFile(dir, name, testsupport::utf16le(text));
}

// A small evening show: "Rock" with "Set 1" (a to d) and "Set 2" (e, f), "Jazz" with
// "Late" (g); every song a short WAV below `dir`/songs.
inline QList<ShowLine> EveningLines(const QTemporaryDir &dir)
{
    QList<ShowLine> lines;
    const auto add = [&](const char *g, const char *p, const char *s) {
        const QString path = testsupport::writeWav(dir, QStringLiteral("songs/%1.wav").arg(s), 0.1);
        lines.append({g, p, path, "03:00"});
    };
    for (const char *s : {"a", "b", "c", "d"})
        add("Rock", "Set 1", s);
    add("Rock", "Set 2", "e");
    add("Rock", "Set 2", "f");
    add("Jazz", "Late", "g");
    return lines;
}

// The program as start-up makes it, without the About box.
inline std::unique_ptr<TCGigdeckApp> StartProgram(const QString &file = QString())
{
    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = false;
    auto app = std::make_unique<TCGigdeckApp>(settings);
    EXPECT_TRUE(app->InitInstance(file));
    return app;
}

// The show's playlist names in group `g`, and its group names, comma-separated.
inline QString PlayLists(int g)
{
    QStringList names;
    for (const TCPlayList &p : g_Options.m_Groups.at(g).m_PlayLists)
        names.append(p.m_strName);
    return names.join(QLatin1Char(','));
}

inline QString Groups()
{
    QStringList names;
    for (const TCPlayGroups &g : g_Options.m_Groups)
        names.append(g.m_strName);
    return names.join(QLatin1Char(','));
}

} // namespace apptest
