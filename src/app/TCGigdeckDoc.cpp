#include "app/TCGigdeckDoc.h"

#include "app/OptionsStore.h"
#include "app/SetListDialogCommands.h"
#include "app/ShowReadTask.h"
#include "app/TCEditCommands.h"
#include "app/TCGigdeckApp.h"
#include "app/TCMainFrame.h"
#include "app/TCOptionCommands.h"
#include "app/TCPropertiesPane.h"
#include "dialogs/TCDialogEnterUserText.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/GstMediaPlayer.h"
#include "platform/Paths.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackHost.h"
#include "playback/PlayerOperations.h"
#include "playback/TCPlayback.h"
#include "playback/TCStageSafety.h"
#include "playback/TCWMPPaneContainer.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <malloc.h>
#include <utility>

TCGigdeckDoc *g_pDoc = nullptr;

namespace {

const QString kUntitled = QStringLiteral("Untitled");

QString ProgramName()
{
    return LoadString(Ids::ProgramName);
}

bool ShowHasSongs()
{
    for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups)) {
        for (const TCPlayList &playList : group.m_PlayLists) {
            if (!playList.m_Songs.isEmpty())
                return true;
        }
    }
    return false;
}

// Playback's view of the window: the player pane, the playlist view, the frame's repeat marks,
// the enter-text prompt and the properties pane, each absent until made.
class DocumentPlaybackHost final : public PlaybackHost
{
public:
    MediaPlayer *Player() override
    {
        // The player lives in pane 4000's content. A layout that keeps the pane closed must not
        // leave the show without a player, so the content is made (not shown) when needed.
        if (!g_pPlayerPane && g_pMainFrame)
            g_pMainFrame->CreatePaneContent(Cmd::PaneMediaPlayer);
        return PanePlayer();
    }
    MediaPlayer *PlayerIfMade() override { return PanePlayer(); }
    void SetRowTexts(int row, const TCPlayListItem &song) override
    {
        if (g_pView)
            g_pView->SetRowTexts(row, song);
    }
    void SetSongTimeCell(int row, const QString &text) override
    {
        if (g_pView)
            g_pView->SetSongTimeCell(row, text);
    }
    void RefreshPlayMarks() override
    {
        if (g_pView)
            g_pView->RefreshPlayMarks();
    }
    void ShowPlaylist(int group, int playList) override
    {
        if (g_pView)
            g_pView->ShowPlaylist(group, playList);
    }
    void FocusPlaylistView() override
    {
        if (g_pView)
            g_pView->setFocus(Qt::OtherFocusReason);
    }
    int GetRepeatStartTime() override
    {
        return g_pMainFrame ? g_pMainFrame->GetRepeatStartTime() : 0;
    }
    int GetRepeatEndTime() override { return g_pMainFrame ? g_pMainFrame->GetRepeatEndTime() : 0; }
    void SetRepeatStartTime(int seconds) override
    {
        if (g_pMainFrame)
            g_pMainFrame->SetRepeatStartTime(seconds);
    }
    void SetRepeatEndTime(int seconds) override
    {
        if (g_pMainFrame)
            g_pMainFrame->SetRepeatEndTime(seconds);
    }
    bool PromptText(int mode, const QString &line1, const QString &line2, QString &text) override
    {
        return TCDialogEnterUserText::Ask(g_pMainFrame, mode, line1, line2, text);
    }
    void SetLatencyPropertyText(const QString &text) override { SetLatencyText(text); }
    void MarkModified() override
    {
        if (g_pDoc)
            g_pDoc->MarkModified();
    }
};

} // namespace

TCGigdeckDoc::TCGigdeckDoc(QObject *parent)
    : QObject(parent), m_pPlaybackHost(std::make_unique<DocumentPlaybackHost>()),
      m_pPlayback(std::make_unique<TCPlayback>(*m_pPlaybackHost)),
      m_pStageSafety(
          std::make_unique<TCStageSafety>(*m_pPlayback, *m_pPlaybackHost, [](const QString &text) {
              if (g_pMainFrame)
                  g_pMainFrame->statusBar()->showMessage(text, 5000);
          }))
{
    g_pDoc = this;
    g_pViewHost = this;
    // The frame, made after the document, fills pane 4000 with the player pane.
    if (!TCMainFrame::playerPaneFactory) {
        TCMainFrame::playerPaneFactory = [](QWidget *parent) { return CreatePlayerPane(parent); };
        // GStreamer starts while the frame is built and the show is read, not after.
        GstMediaPlayer::startInBackground();
    }
    BuildCommandMap();
    // Start-up reopens the last show straight through the document.
    SetDocumentOpenHook([](const QString &path) {
        if (g_pDoc)
            g_pDoc->OnOpenDocument(path);
    });
}

TCGigdeckDoc::~TCGigdeckDoc()
{
    if (g_pDoc == this) {
        SetDocumentOpenHook(nullptr);
        g_pDoc = nullptr;
    }
    if (g_pViewHost == this)
        g_pViewHost = nullptr;
}

void TCGigdeckDoc::BuildCommandMap()
{
    m_CommandMap.On(Cmd::FileSave, [this] { DoFileSave(); });
    m_CommandMap.On(Cmd::FileSaveAs, [this] {
        if (DoSave(QString()))
            UpdateTitle();
    });
    InstallOptionCommands(m_CommandMap);
    m_CommandMap.On(Cmd::LoadSong, [] {
        if (g_pView)
            g_pView->LoadCurrentSong();
    });
    InstallPlaybackCommands(m_CommandMap, *m_pPlayback);
    m_pStageSafety->InstallCommands(m_CommandMap);
    m_CommandMap.On(Cmd::Cancel, [this] { OnCancel(); });
    m_pEditCommands = std::make_unique<TCEditCommands>(*this);
    m_pEditCommands->Install(m_CommandMap);
    InstallSetListDialogCommands(m_CommandMap, *this);
}

void TCGigdeckDoc::OnCancel()
{
    if (!g_pView)
        return;
    g_pView->ResetDragState();
    if (g_pManagerTree)
        g_pManagerTree->ResetDragState();
    m_pPlayback->Cancel(); // also gives back the volume a measurement took
    ClearDropPending();
    TCGeneralReportsTab::AppendMessage(Ids::CommandCanceled);
}

void TCGigdeckDoc::SetPathName(const QString &path, bool addToRecentFiles)
{
    m_strPathName = path;
    SetTitle(FileNameOf(path));
    if (addToRecentFiles && g_pApp)
        g_pApp->AddToRecentFileList(path);
}

void TCGigdeckDoc::SetTitle(const QString &title)
{
    m_strTitle = title;
    SetCaption(title + QStringLiteral(" - ") + ProgramName());
}

void TCGigdeckDoc::SetCaption(const QString &caption)
{
    m_strCaption = caption;
    emit captionChanged(caption);
}

QString TCGigdeckDoc::FileDialogFilter()
{
    // "Gigdeck Files (*.gdk)" from the document template, as a Qt filter list.
    const QStringList parts = LoadString(Ids::DocTemplate).split(QLatin1Char('\n'));
    const QString documents =
        parts.size() > 3 ? parts.at(3) : QStringLiteral("Gigdeck Files (*.gdk)");
    return documents + QStringLiteral(";;All Files (*)");
}

QWidget *TCGigdeckDoc::DialogParent() const
{
    return g_pMainFrame;
}

void TCGigdeckDoc::StartInformationPane()
{
    TCGeneralReportsTab::ClearMessages();
    TCGeneralReportsTab::AppendMessage(Ids::InfoBanner);
}

void TCGigdeckDoc::EnsureInformationPane()
{
    // The pane's content is made when the pane is first shown; a report must not be lost
    // because the layout keeps that pane closed.
    if (!TCGeneralReportsTab::Instance() && g_pMainFrame) {
        g_pMainFrame->CreatePaneContent(Cmd::PaneInformation);
        StartInformationPane();
    }
}

void TCGigdeckDoc::ReportProblem(const QString &line, bool box)
{
    EnsureInformationPane();
    TCGeneralReportsTab::AppendLine(line);
    if (box)
        QMessageBox::critical(DialogParent(), ProgramName(), line);
}

void TCGigdeckDoc::ReportLostNames(const QStringList &names)
{
    const QString lead =
        QStringLiteral("The show file has no way to keep a double quote in a name. These "
                       "names will not read back as they are written:");
    EnsureInformationPane();
    TCGeneralReportsTab::AppendLine(lead);
    for (const QString &name : names)
        TCGeneralReportsTab::AppendLine(name);
    QMessageBox::warning(DialogParent(), ProgramName(),
                         lead + QStringLiteral("\n\n") + names.join(QLatin1Char('\n')));
}

bool TCGigdeckDoc::ConfirmSaveLoses(const QString &path)
{
    QString question;
    const QStringList unsavable = g_Options.UnsavablePlayListNames();
    const QFileInfo target(NativePath(path));
    if (!unsavable.isEmpty()) {
        question = QStringLiteral("These playlists could not be read when the show was "
                                  "opened, and the save would leave them out:\n\n") +
                   unsavable.join(QLatin1Char('\n')) +
                   QStringLiteral("\n\nSave anyway and replace %1?");
    } else if (!g_Options.SaveWritesAnyLine() && target.isFile() && target.size() > 0) {
        question = QStringLiteral("The show holds no songs. Saving would replace %1 with an "
                                  "empty file. Replace it?");
    } else {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, ProgramName(),
                    question.arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, DialogParent());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool TCGigdeckDoc::OnNewDocument()
{
    m_pPlayback->StopForNewShow(); // the old show's song must not play on into the new one
    m_strPathName.clear();
    m_bModified = false;
    SetTitle(kUntitled); // the framework's default title for a new document
    ResetViews();
    StartInformationPane();
    m_pEditCommands->ClearHistory();
    return true;
}

bool TCGigdeckDoc::OnOpenDocument(const QString &path)
{
    if (ShowReadTask::IsRunning()) {
        // Asked for from the event loop while a show is being read: it opens after.
        ShowReadTask::AfterRead(this, [this, path] { OnOpenDocument(path); });
        return true;
    }
    m_pPlayback->StopForNewShow(); // the old show's song must not play on into the new one
    m_strPathName = path;
    SetTitle(FileNameOf(path));
    m_bModified = false;
    ResetViews();
    StartInformationPane();
    // The readers' messages are kept for the pane, which is made for them if need be.
    QStringList messages;
    const MessageSink paneSink =
        SetMessageSink([&messages](const QString &line) { messages.append(line); });
    const bool read = LoadAndShow(path);
    // The player is made once the show is read, not before, so that GStreamer's start runs
    // beside the read; showing the first playlist has usually made it already.
    m_pPlaybackHost->Player();
    SetMessageSink(paneSink);
    m_pEditCommands->ClearHistory();
    for (const QString &line : std::as_const(messages))
        ReportProblem(line, false);
    // The empty show alone would look like a show that lost its songs.
    if (!read) {
        ReportProblem(LoadString(Ids::UnableToProcessFile) + QLatin1Char(' ') +
                          QDir::toNativeSeparators(path),
                      false);
    }
    return true;
}

bool TCGigdeckDoc::OnSaveDocument(const QString &path)
{
    const QString oldFileName = g_Options.m_strDocFileName;
    const QString oldFolder = g_Options.m_strDocFolder;
    if (!ConfirmSaveLoses(path))
        return false;
    QStringList lostNames;
    const bool written = g_Options.SaveShowFile(path, &lostNames);
    // A show without groups writes nothing, and one without songs an empty file: both count
    // as saved. A show with songs that did not reach the disk is not saved, and the user must
    // know before closing the program.
    if (!written && ShowHasSongs()) {
        // The last loaded file stays the one on disk, not the one that failed.
        g_Options.m_strDocFileName = oldFileName;
        g_Options.m_strDocFolder = oldFolder;
        ReportProblem(LoadString(Ids::UnableToSaveFile) + QLatin1Char(' ') +
                          QDir::toNativeSeparators(path),
                      true);
        return false;
    }
    if (!lostNames.isEmpty())
        ReportLostNames(lostNames);
    m_bModified = false;
    m_pEditCommands->MarkSaved();
    SetTitle(FileNameOf(m_strPathName.isEmpty() ? path : m_strPathName));
    return true;
}

bool TCGigdeckDoc::DoSave(const QString &path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        QString suggested = m_strPathName;
        if (suggested.isEmpty()) {
            suggested = m_strTitle.isEmpty() ? kUntitled : m_strTitle;
            if (ExtensionOf(suggested).isEmpty())
                suggested += QStringLiteral(".") + LoadString(Ids::DocumentExtension);
        }
        QFileDialog dialog(DialogParent(), QStringLiteral("Save As"), suggested,
                           FileDialogFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(LoadString(Ids::DocumentExtension));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        target = dialog.selectedFiles().constFirst();
    }
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target);
    return true;
}

bool TCGigdeckDoc::DoFileSave()
{
    const bool saved = DoSave(m_strPathName);
    UpdateTitle();
    return saved;
}

bool TCGigdeckDoc::SaveModified()
{
    if (!m_bModified)
        return true;
    const QString name = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    QMessageBox box(QMessageBox::Warning, ProgramName(),
                    QStringLiteral("Save changes to %1?").arg(QDir::toNativeSeparators(name)),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DoFileSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TCGigdeckDoc::UpdateTitle()
{
    const QString program = ProgramName();
    const int g = g_Options.m_nCurrentGroup;
    QString title;
    if (g < 0 || g >= g_Options.m_Groups.size()) {
        title = program;
    } else {
        const TCPlayGroups &group = g_Options.m_Groups.at(g);
        title = QLatin1Char('\\') + group.m_strName + QLatin1Char('\\');
        const int p = g_Options.m_nCurrentPlayList;
        if (p < 0 || p >= group.m_PlayLists.size()) {
            title += QLatin1Char('\\') + program;
        } else {
            const TCPlayList &playList = group.m_PlayLists.at(p);
            title += playList.m_strName;
            const int s = g_Options.CurrentSongIndex();
            if (g_Options.IsValidSongIndex(s)) {
                title += QLatin1Char('\\') + playList.m_Songs.at(s).m_strFileName;
                if (m_bModified)
                    title += QLatin1Char('*');
            } else {
                title += QLatin1Char('\\') + program;
            }
        }
    }

    // The caption keeps what stands before its first dash, less the blank before it. A title
    // with a dash of its own would lose its tail that way, so a caption that starts with the
    // title and the separator keeps the whole title.
    QString head = m_strCaption;
    if (!m_strTitle.isEmpty() && m_strCaption.startsWith(m_strTitle + QStringLiteral(" -"))) {
        head = m_strTitle;
    } else {
        const qsizetype dash = m_strCaption.indexOf(QLatin1Char('-'));
        if (dash >= 0)
            head = m_strCaption.left(qMax<qsizetype>(0, dash - 1));
    }
    SetCaption(head + QStringLiteral(" - %1").arg(title));
}

void TCGigdeckDoc::MarkModified()
{
    m_pEditCommands->NoteUnrecordedChange();
    SetModifiedFlag(true);
    UpdateTitle();
    emit showChanged();
}

bool TCGigdeckDoc::EnsureManagerTree() const
{
    // The tree is the pane's content and is made when the pane is first shown. A show that
    // is opened while that pane is closed (or not yet shown) still needs it, or the show
    // would silently not load.
    if (!g_pManagerTree && g_pMainFrame)
        g_pMainFrame->CreatePaneContent(Cmd::PaneManager);
    return g_pManagerTree != nullptr;
}

void TCGigdeckDoc::ResetViews()
{
    if (!EnsureManagerTree())
        return;
    if (g_pView)
        g_pView->ClearRows();
    g_pManagerTree->DeleteAllItems();
    // Freeing a large show takes a while and concerns nothing else: a worker does it.
    QThreadPool::globalInstance()->start(
        [old = std::exchange(g_Options.m_Groups, {})]() mutable { old.clear(); });
    g_Options.ClearShow();
}

bool TCGigdeckDoc::LoadAndShow(const QString &path)
{
    if (!EnsureManagerTree())
        return true;
    // Read on a worker thread, so the window goes on painting; the show is put in place
    // whole, and the readers' messages go out as they were written.
    ShowReadTask::Result loaded = ShowReadTask::Run(path, g_pMainFrame);
    for (const QString &line : std::as_const(loaded.messages))
        ReportLine(line);
    g_Options.m_strDocFileName = loaded.docFileName;
    g_Options.m_strDocFolder = loaded.docFolder;
    g_Options.m_Groups = std::move(loaded.groups);
    if (!loaded.read)
        return false;
    // The document file keeps song times but no totals; without this every caption would
    // read "Total Playlist Time:" with nothing after it until times were measured.
    g_Options.ComputeTotalTimes();
    g_pManagerTree->BuildTree(g_Options.m_Groups);
    ShowPlaylist(0, 0);
    UpdateTitle();
    // The reader's threads leave their freed buffers in malloc arenas of their own; a large
    // show would otherwise keep megabytes the program never uses again. Trimming takes a
    // while with a large show, so it waits until the show is up.
    QTimer::singleShot(0, [] { malloc_trim(0); });
    return true;
}

void TCGigdeckDoc::ShowDropPendingCursor(bool pending)
{
    const Qt::CursorShape shape = pending ? Qt::DragCopyCursor : Qt::ArrowCursor;
    if (g_pView)
        g_pView->viewport()->setCursor(shape);
    if (g_pManagerTree)
        g_pManagerTree->viewport()->setCursor(shape);
}

void TCGigdeckDoc::SetPendingName(const QString &name)
{
    m_strPendingName = name;
    m_bDropPending = true;
    ShowDropPendingCursor(true);
}

bool TCGigdeckDoc::SetDroppedFiles(const QStringList &entries)
{
    if (entries.isEmpty())
        return false;
    m_DroppedFiles = entries;
    m_bDropPending = true;
    ShowDropPendingCursor(true);
    return true;
}

void TCGigdeckDoc::ClearDropPending()
{
    m_bDropPending = false;
    m_strPendingName.clear();
    m_DroppedFiles.clear();
    ShowDropPendingCursor(false);
}

void TCGigdeckDoc::ShowPlaylist(int group, int playList)
{
    if (g_pView)
        g_pView->ShowPlaylist(group, playList);
}

void TCGigdeckDoc::RefreshPlayMarks()
{
    if (g_pView)
        g_pView->RefreshPlayMarks();
}

void TCGigdeckDoc::SelectSong(int index, bool play)
{
    if (g_pView)
        g_pView->SelectSong(index, play);
}

void TCGigdeckDoc::SelectPlayListByTreeItem(TreeItemHandle item)
{
    if (g_pView)
        g_pView->SelectPlayListByTreeItem(item);
}

void TCGigdeckDoc::SelectSongByTreeItem(TreeItemHandle item)
{
    if (g_pView)
        g_pView->SelectSongByTreeItem(item);
}

void TCGigdeckDoc::PlayCurrentSong()
{
    m_pPlayback->PlayCurrentSong();
}

void TCGigdeckDoc::OnPlaybackTick()
{
    // While a show is read there is no show to play from; the engine goes on after.
    if (ShowReadTask::IsRunning())
        return;
    m_pPlayback->OnPlaybackTick();
}

bool TCGigdeckDoc::NextPlaylist()
{
    return m_pPlayback->NextPlaylist();
}

void TCGigdeckDoc::PrepareCurrentSong()
{
    m_pPlayback->PrepareCurrentSong();
}
