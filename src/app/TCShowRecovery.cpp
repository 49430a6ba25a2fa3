#include "app/TCShowRecovery.h"

#include "app/OptionsStore.h"
#include "app/TCGigdeckDoc.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/TCGigdeckView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>

namespace {

const QString kCopyPrefix = QStringLiteral("recovery-");
const QString kSessionPrefix = QStringLiteral("session-");
// How often the place is looked at (and the session file rewritten when it moved).
constexpr int kPollMs = 250;

bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Whether `pid` is another Gigdeck that runs now (its files are its own, not a crash's).
bool IsOtherRunningGigdeck(qint64 pid)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return false;
    // A process that has died but is not reaped yet still has its entry: state Z or X.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray fields = stat.readAll();
        const qsizetype close = fields.lastIndexOf(')');
        const char state = close >= 0 && close + 2 < fields.size() ? fields.at(close + 2) : '?';
        if (state == 'Z' || state == 'X')
            return false;
    }
    // The kernel keeps 15 characters of the name.
    const QString ours = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
    return QString::fromUtf8(comm.readAll()).trimmed() == ours;
}

// Whether files written by `pid` were left by a run that ended without closing: not this
// process (tests make several programs in one), not another Gigdeck that runs now.
bool LeftByCrashedRun(qint64 pid)
{
    return pid > 0 && pid != QCoreApplication::applicationPid() && !IsOtherRunningGigdeck(pid);
}

// The process id in the name of a run's file, "<prefix><pid>-<start>.<ext>".
qint64 PidInName(const QString &fileName, const QString &prefix)
{
    return fileName.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
}

QJsonObject PlaceJson(const TCShowRecovery::Place &place)
{
    return QJsonObject{{"group", place.group},
                       {"playList", place.playList},
                       {"song", place.song},
                       {"songIndex", place.songIndex}};
}

TCShowRecovery::Place PlaceFromJson(const QJsonObject &json)
{
    TCShowRecovery::Place place;
    place.group = json.value("group").toString();
    place.playList = json.value("playList").toString();
    place.song = json.value("song").toString();
    place.songIndex = json.value("songIndex").toInt(-1);
    return place;
}

QJsonObject ReadJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

struct Session
{
    bool found = false;
    qint64 pid = 0;
    QString show;
    TCShowRecovery::Place place;
};

Session ReadSession(const QString &path)
{
    Session session;
    const QJsonObject json = ReadJson(path);
    if (json.isEmpty())
        return session;
    session.found = true;
    session.pid = json.value("pid").toInteger();
    session.show = json.value("show").toString();
    session.place = PlaceFromJson(json.value("place").toObject());
    return session;
}

} // namespace

TCShowRecovery::TCShowRecovery(TCGigdeckDoc &document, QObject *parent)
    : QObject(parent), m_doc(document), m_strId(QStringLiteral("%1-%2")
                                                    .arg(QCoreApplication::applicationPid())
                                                    .arg(QDateTime::currentMSecsSinceEpoch()))
{
    // Every change is written before the window shows it.
    connect(&m_doc, &TCGigdeckDoc::showChanged, this, [this] { Autosave(); });
    connect(&m_poll, &QTimer::timeout, this, &TCShowRecovery::Poll);
    SetAutosaveInterval(kAutosaveIntervalMs);
}

TCShowRecovery::~TCShowRecovery() = default;

QString TCShowRecovery::StateFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericStateLocation);
#else
    // The XDG rule: a relative $XDG_STATE_HOME is to be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
#endif
    const QString folder = base + QStringLiteral("/Corvane/Gigdeck/");
    QDir().mkpath(folder);
    return folder;
}

QString TCShowRecovery::RecoveryShowPath() const
{
    return StateFolder() + kCopyPrefix + m_strId + QStringLiteral(".gdk");
}

QString TCShowRecovery::SessionPath() const
{
    return StateFolder() + kSessionPrefix + m_strId + QStringLiteral(".json");
}

void TCShowRecovery::SetAutosaveInterval(int ms)
{
    m_nIntervalMs = qMax(1, ms);
    m_poll.start(qMin(kPollMs, m_nIntervalMs));
}

// Autosave ---------------------------------------------------------------------------------

bool TCShowRecovery::Autosave()
{
    if (m_bClosed || !m_doc.IsModified())
        return true;
    const QString path = RecoveryShowPath();
    if (SameFile(path, m_doc.GetPathName()))
        return false; // never over the user's own file
    // A show emptied of every group is written as the empty file it now is.
    bool written = g_Options.m_Groups.isEmpty() ? WriteFileAtomically(path, QByteArray())
                                                : g_Options.WriteShowCopy(path);
    written = written && WriteMeta();
    m_nLastWriteMs = MonotonicMs();
    WriteSession(); // never older than the copy
    if (written) {
        m_bCopyWritten = true;
    } else if (!m_bWriteFailed) {
        // Once per run of failures: the performer should know the safety net is gone.
        TCGeneralReportsTab::AppendLine(LoadString(Ids::AutosaveFailed) + QLatin1Char(' ') +
                                        QDir::toNativeSeparators(path));
    }
    m_bWriteFailed = !written;
    return written;
}

bool TCShowRecovery::WriteMeta()
{
    const QJsonObject meta{{"original", m_doc.GetPathName()},
                           {"title", m_doc.GetTitle()},
                           {"saved", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {"place", PlaceJson(CurrentPlace())}};
    QString metaPath = RecoveryShowPath();
    metaPath.replace(metaPath.size() - 4, 4, QStringLiteral(".json"));
    return WriteFileAtomically(metaPath, QJsonDocument(meta).toJson());
}

void TCShowRecovery::RemoveOwnCopy()
{
    QString metaPath = RecoveryShowPath();
    metaPath.replace(metaPath.size() - 4, 4, QStringLiteral(".json"));
    QFile::remove(metaPath);
    QFile::remove(RecoveryShowPath());
    m_bCopyWritten = false;
}

void TCShowRecovery::Poll()
{
    if (m_bClosed)
        return;
    if (m_doc.IsModified()) {
        if (!m_bCopyWritten || m_bWriteFailed || MonotonicMs() - m_nLastWriteMs >= m_nIntervalMs)
            Autosave();
    } else if (m_bCopyWritten) {
        RemoveOwnCopy(); // saved, or a new show: the file on disk is the show
    }
    WriteSession();
}

void TCShowRecovery::WriteSession()
{
    if (m_bClosed)
        return;
    const QJsonObject session{{"pid", QCoreApplication::applicationPid()},
                              {"show", m_doc.GetPathName()},
                              {"place", PlaceJson(CurrentPlace())}};
    const QString text = QString::fromUtf8(QJsonDocument(session).toJson());
    if (text == m_strSessionWritten)
        return;
    if (WriteFileAtomically(SessionPath(), text.toUtf8()))
        m_strSessionWritten = text;
}

// Closing ----------------------------------------------------------------------------------

void TCShowRecovery::RememberPlaceInOptions()
{
    const Place place = CurrentPlace();
    if (place.IsEmpty())
        return;
    g_Options.m_strLastGroupListName = place.group;
    g_Options.m_strLastPlayListName = place.playList;
    g_Options.m_strLastSongName = place.song;
    g_Options.m_nLastSongIndex = place.songIndex;
}

void TCShowRecovery::CloseCleanly()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_poll.stop();
    RemoveOwnCopy();
    QFile::remove(SessionPath());
}

void TCShowRecovery::WatchFrame(QWidget *frame)
{
    if (frame)
        frame->installEventFilter(this);
}

bool TCShowRecovery::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Close:
        // Before the frame's own close handler saves the options.
        RememberPlaceInOptions();
        m_bClosing = true;
        break;
    case QEvent::Show:
        m_bClosing = false; // the close was cancelled at the save prompt
        break;
    case QEvent::Hide:
        if (m_bClosing && frame && !frame->isMinimized())
            CloseCleanly();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Start ------------------------------------------------------------------------------------

TCShowRecovery::Place TCShowRecovery::CurrentPlace()
{
    Place place;
    const int s = g_Options.CurrentSongIndex();
    if (!g_Options.IsValidSongIndex(s))
        return place;
    const TCPlayList *playList = g_Options.CurrentPlayList();
    place.group = g_Options.m_Groups.at(g_Options.m_nCurrentGroup).m_strName;
    place.playList = playList->m_strName;
    place.song = playList->m_Songs.at(s).m_strFileName;
    place.songIndex = s;
    return place;
}

void TCShowRecovery::GoTo(const Place &place)
{
    if (place.IsEmpty())
        return;
    const int g = g_Options.FindGroupByName(place.group);
    if (g < 0)
        return;
    const int p = g_Options.m_Groups.at(g).FindPlayListByName(place.playList);
    if (p < 0)
        return;
    const QList<TCPlayListItem> &songs = g_Options.m_Groups.at(g).m_PlayLists.at(p).m_Songs;
    int s = -1;
    if (place.songIndex >= 0 && place.songIndex < songs.size() &&
        songs.at(place.songIndex).m_strFileName == place.song) {
        s = place.songIndex;
    } else {
        // The show changed since: the first song of that name, else the playlist's own.
        for (int i = 0; i < songs.size() && s < 0; ++i) {
            if (songs.at(i).m_strFileName == place.song)
                s = i;
        }
    }
    g_Options.m_nCurrentGroup = g;
    g_Options.m_nCurrentPlayList = p;
    if (s >= 0)
        g_Options.SetCurrentSongIndex(s);
    m_doc.ShowPlaylist(g, p);
    m_doc.UpdateTitle();
    // Enter plays the song from here; nothing plays before it.
    if (g_pView)
        g_pView->setFocus(Qt::OtherFocusReason);
}

void TCShowRecovery::OpenLastShow(bool fileGiven)
{
    // The newest session file of a run that did not close; they are all read now.
    Session previous;
    QDateTime newest;
    for (const QFileInfo &entry :
         QDir(StateFolder()).entryInfoList({kSessionPrefix + QStringLiteral("*")}, QDir::Files)) {
        if (!LeftByCrashedRun(PidInName(entry.fileName(), kSessionPrefix)))
            continue;
        if (!newest.isValid() || entry.lastModified() > newest) {
            const Session session = ReadSession(entry.filePath());
            if (session.found) {
                previous = session;
                newest = entry.lastModified();
            }
        }
        QFile::remove(entry.filePath());
    }
    m_PreviousShow = previous.show;
    m_PreviousPlace = previous.place;
    const bool crashed = previous.found;
    // The place of the last clean close, read before any playlist is shown over it.
    const Place remembered{g_Options.m_strLastGroupListName, g_Options.m_strLastPlayListName,
                           g_Options.m_strLastSongName, g_Options.m_nLastSongIndex};

    if (!fileGiven && g_Options.m_bLoadLastFileOnProgramRun) {
        if (crashed && QFileInfo(previous.show).isFile())
            m_doc.OnOpenDocument(previous.show);
        else if (!crashed)
            OpenLastLoadedFile();
        // A crash without a show of its own (a new one) leaves the empty document.
        if (!crashed && !m_doc.GetPathName().isEmpty())
            GoTo(remembered);
    }
    if (crashed && SameFile(m_doc.GetPathName(), previous.show))
        GoTo(previous.place);
    WriteSession();
}

QList<TCShowRecovery::Copy> TCShowRecovery::PendingCopies()
{
    const QDir folder(StateFolder());
    QList<Copy> copies;
    for (const QFileInfo &entry :
         folder.entryInfoList({kCopyPrefix + QStringLiteral("*")}, QDir::Files)) {
        const QString name = entry.fileName();
        if (!LeftByCrashedRun(PidInName(name, kCopyPrefix)))
            continue;
        // What a killed writer left half-written.
        if (!name.endsWith(QStringLiteral(".gdk")) && !name.endsWith(QStringLiteral(".json"))) {
            QFile::remove(entry.filePath());
            continue;
        }
        if (!name.endsWith(QStringLiteral(".json")))
            continue;
        Copy copy;
        copy.metaPath = entry.filePath();
        copy.showPath = copy.metaPath.left(copy.metaPath.size() - 5) + QStringLiteral(".gdk");
        const QJsonObject meta = ReadJson(copy.metaPath);
        const QFileInfo show(copy.showPath);
        if (meta.isEmpty() || !show.isFile()) {
            Discard(copy);
            continue;
        }
        copy.originalPath = meta.value("original").toString();
        copy.title = meta.value("title").toString();
        copy.place = PlaceFromJson(meta.value("place").toObject());
        copy.saved = show.lastModified();
        // Saved since (here or elsewhere): the copy holds nothing the show lacks.
        const QFileInfo original(copy.originalPath);
        if (!copy.originalPath.isEmpty() && original.isFile() &&
            original.lastModified() >= copy.saved) {
            Discard(copy);
            continue;
        }
        copies.append(copy);
    }
    std::sort(copies.begin(), copies.end(),
              [](const Copy &a, const Copy &b) { return a.saved > b.saved; });
    return copies;
}

void TCShowRecovery::Discard(const Copy &copy)
{
    QFile::remove(copy.metaPath);
    QFile::remove(copy.showPath);
}

bool TCShowRecovery::OfferRecovery(QWidget *parent)
{
    for (const Copy &copy : PendingCopies()) {
        const QString name =
            copy.originalPath.isEmpty() ? copy.title : QDir::toNativeSeparators(copy.originalPath);
        QMessageBox box(QMessageBox::Question, LoadString(Ids::ProgramName),
                        LoadString(Ids::RecoveryQuestion)
                            .arg(name, QLocale().toString(copy.saved, QLocale::ShortFormat)),
                        QMessageBox::NoButton, parent);
        QPushButton *restore =
            box.addButton(LoadString(Ids::RecoveryRestore), QMessageBox::AcceptRole);
        QPushButton *discard =
            box.addButton(LoadString(Ids::RecoveryDiscard), QMessageBox::DestructiveRole);
        QPushButton *keep = box.addButton(LoadString(Ids::RecoveryKeep), QMessageBox::RejectRole);
        box.setDefaultButton(restore);
        box.setEscapeButton(keep);
        box.exec();
        if (box.clickedButton() == restore) {
            Restore(copy);
            return true;
        }
        if (box.clickedButton() == discard)
            Discard(copy);
    }
    return false;
}

void TCShowRecovery::Restore(const Copy &copy)
{
    if (!m_doc.SaveModified())
        return;
    m_doc.SetPathName(copy.originalPath, false);
    if (copy.originalPath.isEmpty())
        m_doc.SetTitle(copy.title.isEmpty() ? QStringLiteral("Untitled") : copy.title);
    m_doc.ResetViews();
    m_doc.LoadAndShow(copy.showPath);
    // The show is the original's, wherever its copy lay.
    g_Options.m_strDocFileName = FileNameOf(copy.originalPath);
    g_Options.m_strDocFolder = FolderOf(copy.originalPath);
    TCGeneralReportsTab::ClearMessages();
    TCGeneralReportsTab::AppendLine(LoadString(Ids::RecoveryRestored)
                                        .arg(QLocale().toString(copy.saved, QLocale::ShortFormat)));
    // The session file follows the place to the last moment; the copy only to its write.
    const bool sameShow = SameFile(m_PreviousShow, copy.originalPath);
    GoTo(sameShow && !m_PreviousPlace.IsEmpty() ? m_PreviousPlace : copy.place);
    // Modified, and so written at once as this run's own copy: the old one can go.
    m_doc.MarkModified();
    if (m_bCopyWritten)
        Discard(copy);
    WriteSession();
}
