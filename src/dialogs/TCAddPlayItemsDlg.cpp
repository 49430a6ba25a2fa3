/*
 * Runs the create set lists dialog between the caller's members, the controls and the host that
 * edits the document. Showing it loads the members into the controls; Create and OK copy the
 * controls back. Positions in the two choice lists are used directly as indices into the group
 * names and passed to the host, so after the host creates a group or set, the names are rebuilt
 * first and the lists refilled from them. Create and Find Songs also record the last-used names
 * and file in the global options.
 */
#include "dialogs/TCAddPlayItemsDlg.h"

#include "dialogs/AddPlayItemsHost.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/MediaFilePicker.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

namespace {

QLineEdit *MakeExplanationLine(QWidget *parent, const char *name)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    line->setReadOnly(true);
    QPalette palette = line->palette();
    // The window's own colour behind the text makes the field look like a label, though its text
    // can still be selected and copied.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    line->setPalette(palette);
    return line;
}

QPushButton *MakeButton(QWidget *parent, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The item a remembered name stands for: the last item of exactly that name, else the first
// that begins with it (case ignored), else the first item.
int IndexForName(const QStringList &items, const QString &name)
{
    // With "Gig A", "Gig B", "Gig A", the name "Gig A" gives 2, "gig b" gives 1 by the second
    // loop, and "Gala" matches nothing and gives 0.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items.at(i) == name)
            return int(i);
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).startsWith(name, Qt::CaseInsensitive))
            return int(i);
    }
    // -1 is what a combo box takes as no current item, so the result can go to setCurrentIndex
    // even for an empty list.
    return items.isEmpty() ? -1 : 0;
}

// Local files of a drag from a file manager.
QStringList DroppedPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        // Web addresses and other remote links are left out, so a drag holding nothing else counts
        // as having no files.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

TCAddPlayItemsDlg::TCAddPlayItemsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCAddPlayItemsDlg"));
    setWindowTitle(QStringLiteral("Create Set Lists"));

    m_ctlLine1 = MakeExplanationLine(this, "line1");
    m_ctlLine2 = MakeExplanationLine(this, "line2");
    auto *songLabel = new QLabel(QStringLiteral("Song &File Names:"), this);
    m_ctlSongFiles = new QLineEdit(this);
    m_ctlSongFiles->setObjectName(QStringLiteral("songFiles"));
    m_ctlSongFiles->setAcceptDrops(true);
    // The filter sees drag events before the line edit does, which lets dropped files be handled
    // here while dragged text keeps the field's normal behaviour.
    m_ctlSongFiles->installEventFilter(this);
    songLabel->setBuddy(m_ctlSongFiles);
    m_ctlFindSongs = MakeButton(this, QStringLiteral("Find &Songs"), "findSongs");
    m_ctlCreate = MakeButton(this, QStringLiteral("Cr&eate"), "create");
    auto *groupLabel = new QLabel(QStringLiteral("Setlist &Group Name"), this);
    auto *playListLabel = new QLabel(QStringLiteral("Setlist &Name"), this);
    m_cbGroups = new QComboBox(this);
    m_cbGroups->setObjectName(QStringLiteral("groups"));
    m_cbPlayLists = new QComboBox(this);
    m_cbPlayLists->setObjectName(QStringLiteral("playLists"));
    for (QComboBox *list : {m_cbGroups, m_cbPlayLists}) {
        list->setEditable(false);
        // The width follows the minimum length set below and not the longest name, so a long group
        // or playlist name cannot stretch the dialog.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
    }
    groupLabel->setBuddy(m_cbGroups);
    playListLabel->setBuddy(m_cbPlayLists);
    m_ctlCreateGroup = MakeButton(this, QStringLiteral("Create G&roup"), "createGroup");
    m_ctlCreateSet = MakeButton(this, QStringLiteral("Create Se&t"), "createSet");
    m_ctlHelp = MakeButton(this, QStringLiteral("&Help"), "help");
    m_ctlOk = MakeButton(this, QStringLiteral("&OK"), "ok");
    m_ctlOk->setDefault(true);
    m_ctlCancel = MakeButton(this, QStringLiteral("&Cancel"), "cancel");

    const QFontMetrics fm = fontMetrics();
    // Widths are in dialog units: with an average character of 7 pixels, 50 units give 50 * 7 / 4
    // = 87 pixels.
    for (QPushButton *button : {m_ctlFindSongs, m_ctlCreate, m_ctlCreateGroup, m_ctlCreateSet,
                                m_ctlHelp, m_ctlOk, m_ctlCancel})
        button->setMinimumWidth(DialogUnitsX(fm, 50));
    m_cbGroups->setMinimumWidth(DialogUnitsX(fm, 79));
    m_cbPlayLists->setMinimumWidth(DialogUnitsX(fm, 79));
    m_ctlSongFiles->setMinimumWidth(DialogUnitsX(fm, 214));

    // Columns: group list, Create Group, playlist list, Create Set, the button column. The
    // song field spans the middle three; the two lists take any extra width.
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_ctlLine1, 0, 0, 1, 5);
    grid->addWidget(m_ctlLine2, 1, 0, 1, 5);
    grid->addWidget(songLabel, 2, 0);
    grid->addWidget(m_ctlSongFiles, 2, 1, 1, 3);
    grid->addWidget(m_ctlFindSongs, 2, 4);
    grid->addWidget(groupLabel, 3, 0, Qt::AlignBottom);
    grid->addWidget(playListLabel, 3, 2, Qt::AlignBottom);
    grid->addWidget(m_ctlCreate, 3, 4);
    grid->addWidget(m_cbGroups, 4, 0);
    grid->addWidget(m_ctlCreateGroup, 4, 1);
    grid->addWidget(m_cbPlayLists, 4, 2);
    grid->addWidget(m_ctlCreateSet, 4, 3);
    grid->addWidget(m_ctlHelp, 4, 4);
    grid->addWidget(m_ctlOk, 5, 4);
    grid->addWidget(m_ctlCancel, 6, 4);
    // Row 7 holds nothing and takes all extra height, which keeps the controls together at the top
    // when the dialog grows.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setHorizontalSpacing(DialogUnitsX(fm, 5));

    // Reading order.
    QWidget *order[] = {m_ctlLine1,     m_ctlLine2, m_ctlSongFiles,   m_ctlFindSongs,
                        m_ctlCreate,    m_cbGroups, m_ctlCreateGroup, m_cbPlayLists,
                        m_ctlCreateSet, m_ctlHelp,  m_ctlOk,          m_ctlCancel};
    // Each widget is chained to the next, so the array order alone decides the Tab cycle; a new
    // control has to be added there at its place.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(m_ctlFindSongs, &QPushButton::clicked, this, &TCAddPlayItemsDlg::OnFindSongs);
    connect(m_ctlCreate, &QPushButton::clicked, this, &TCAddPlayItemsDlg::OnCreate);
    connect(m_ctlCreateGroup, &QPushButton::clicked, this, &TCAddPlayItemsDlg::OnCreateGroup);
    connect(m_ctlCreateSet, &QPushButton::clicked, this, &TCAddPlayItemsDlg::OnCreateSet);
    connect(m_ctlHelp, &QPushButton::clicked, this, &TCAddPlayItemsDlg::OnHelp);
    connect(m_ctlOk, &QPushButton::clicked, this, &TCAddPlayItemsDlg::accept);
    connect(m_ctlCancel, &QPushButton::clicked, this, &TCAddPlayItemsDlg::reject);
    // This fires for changes made by code as well as by the user, which is why FillLists blocks
    // the group list's signals while it refills it.
    connect(m_cbGroups, &QComboBox::currentIndexChanged, this, &TCAddPlayItemsDlg::OnGroupChanged);
}

QString TCAddPlayItemsDlg::HelpAnchor()
{
    return QStringLiteral("adding-songs");
}

// exec() shows the dialog through this method, so each opening starts from the caller's current
// members. The visibility test keeps a repeated show from reloading the controls and discarding
// what was typed. Loading comes before the base call so that the widths set there count in the
// first layout.
void TCAddPlayItemsDlg::setVisible(bool visible)
{
    if (visible && !isVisible())
        OnInitDialog();
    QDialog::setVisible(visible);
    // The explanation lines come first in the Tab order and would otherwise take the focus on
    // opening.
    if (visible)
        m_ctlSongFiles->setFocus(Qt::OtherFocusReason);
}

void TCAddPlayItemsDlg::OnInitDialog()
{
    m_ctlLine1->setText(m_strLine1);
    m_ctlLine2->setText(m_strLine2);
    // setText leaves the cursor at the end, which would show a long explanation scrolled to its
    // last words.
    m_ctlLine1->setCursorPosition(0);
    m_ctlLine2->setCursorPosition(0);
    m_ctlSongFiles->setText(m_strSongFiles);
    // Both explanations readable without scrolling, as far as the screen allows.
    const QFontMetrics fm = m_ctlLine1->fontMetrics();
    // The longer of the two texts counts, plus two characters' width as room for the frame and
    // margins.
    const int text = qMax(fm.horizontalAdvance(m_strLine1), fm.horizontalAdvance(m_strLine2)) +
                     2 * fm.horizontalAdvance(QLatin1Char('x'));
    // Both lines span the same grid columns, so widening the first widens the second too. The cap
    // is in pixels: a text of 1400 gets 1100 and has to be scrolled.
    m_ctlLine1->setMinimumWidth(qMin(text, 1100));
    FillLists();
}

// With an empty choice list the current text is empty, so the matching name member is emptied as
// well.
void TCAddPlayItemsDlg::TakeControls()
{
    m_strLine1 = m_ctlLine1->text();
    m_strLine2 = m_ctlLine2->text();
    m_strSongFiles = m_ctlSongFiles->text();
    m_strGroupName = m_cbGroups->currentText();
    m_strPlayListName = m_cbPlayLists->currentText();
}

void TCAddPlayItemsDlg::FillLists(int group, int playList)
{
    {
        // Adding items to the empty group list makes the first one current, which would run
        // OnGroupChanged and fill the playlists for the wrong group. The blocker ends with this
        // block, and the playlists are then filled once, by the direct call below.
        const QSignalBlocker blocker(m_cbGroups);
        m_cbGroups->clear();
        m_cbPlayLists->clear();
        // Both lists are already cleared here, so with no groups the dialog shows them empty and
        // nothing is current.
        if (!m_pGroupNames || m_pGroupNames->isEmpty())
            return;
        QStringList names;
        for (const TCGroupNamesLists &g : std::as_const(*m_pGroupNames))
            names.append(g.m_strGroupName);
        m_cbGroups->addItems(names);
        // An index outside the list, such as the default -1, means choose by name. The list is not
        // empty at this point, so the lookup always yields a valid group.
        if (group < 0 || group >= names.size())
            group = IndexForName(names, m_strGroupName);
        m_cbGroups->setCurrentIndex(group);
    }
    FillPlayLists(group, playList);
}

void TCAddPlayItemsDlg::FillPlayLists(int group, int playList)
{
    m_cbPlayLists->clear();
    if (!m_pGroupNames || group < 0 || group >= m_pGroupNames->size())
        return;
    const QStringList &names = m_pGroupNames->at(group).m_PlayListNames;
    m_cbPlayLists->addItems(names);
    // For a group without playlists even index 0 is out of range; the lookup then returns -1 and
    // no playlist becomes current.
    if (playList < 0 || playList >= names.size())
        playList = IndexForName(names, m_strPlayListName);
    m_cbPlayLists->setCurrentIndex(playList);
}

void TCAddPlayItemsDlg::OnGroupChanged(int index)
{
    if (index < 0)
        return;
    // Another group starts at its first playlist. Passing -1 here would look for the remembered
    // playlist name, which belongs to an earlier choice.
    FillPlayLists(index, 0);
}

// Either index is -1 when its list has no current item.
void TCAddPlayItemsDlg::StoreIndices()
{
    m_nGroupIndex = m_cbGroups->currentIndex();
    m_nPlayListIndex = m_cbPlayLists->currentIndex();
}

void TCAddPlayItemsDlg::OnFindSongs()
{
    QStringList picked;
    if (!PickMediaFiles(this, true, picked)) {
        // Cancelling forgets the last file, so the next picker starts in the document folder, if
        // one is set, and not beside that file.
        g_Options.m_strLastMediaFileName.clear();
        return;
    }
    // The picked files replace the field's text, whereas dropped files are added to it. Trimming
    // removes the blank that follows the last quoted path.
    m_strSongFiles = QuotedListFromFileDialog(picked).trimmed();
    if (m_strSongFiles.isEmpty())
        return;
    QStringList paths;
    SplitQuotedList(m_strSongFiles, paths);
    if (paths.isEmpty())
        return;
    g_Options.m_strLastMediaFileName = paths.first();
    // The picker strips leading stars and dots from this value, so it may be stored with or
    // without them.
    g_Options.m_strLastMediaFileExtSpec = ExtensionOf(paths.first());
    // Only the song field: a group or playlist chosen since opening stays chosen.
    m_ctlSongFiles->setText(m_strSongFiles);
}

void TCAddPlayItemsDlg::OnCreateGroup()
{
    if (!m_pDoc || !m_pGroupNames)
        return;
    int group = -1;
    const QString name = m_pDoc->CreateGroupList(group);
    if (name.isEmpty())
        return;
    // Set before the refill because FillLists falls back to this name when the index from the host
    // is out of range.
    m_strGroupName = name;
    // The new group's index is valid only in the rebuilt names, so this has to come before
    // FillLists. The song field is not touched.
    m_pDoc->BuildGroupNamesLists(*m_pGroupNames);
    FillLists(group);
}

void TCAddPlayItemsDlg::OnCreateSet()
{
    // The new set goes into the group list chosen here.
    const int group = m_cbGroups->currentIndex();
    if (!m_pDoc || group < 0)
        return;
    int playList = -1;
    const QString name = m_pDoc->CreatePlayList(group, playList);
    if (name.isEmpty())
        return;
    m_strGroupName = m_cbGroups->currentText();
    m_strPlayListName = name;
    // The set exists in the document by now; without the names list only the refresh of the two
    // choice lists is skipped.
    if (!m_pGroupNames)
        return;
    m_pDoc->BuildGroupNamesLists(*m_pGroupNames);
    FillLists(group, playList);
}

// Adds the songs to the chosen playlist and leaves the dialog open with the field unchanged, so
// the same songs can go to another playlist next.
void TCAddPlayItemsDlg::OnCreate()
{
    TakeControls();
    // The names are remembered even if the selection below fails or there are no songs to add.
    g_Options.m_strLastPlayListName = m_strPlayListName;
    g_Options.m_strLastGroupListName = m_strGroupName;
    StoreIndices();
    // The host adds songs at the manager tree's selection, so the playlist must be selected first.
    // If that fails, stopping here keeps the songs out of whatever else is selected.
    if (!m_pDoc || !m_pDoc->SelectPlayListItem(m_nGroupIndex, m_nPlayListIndex))
        return;
    if (m_strSongFiles.isEmpty())
        return;
    m_pDoc->AddSongsFromText(m_strSongFiles);
}

void TCAddPlayItemsDlg::OnHelp()
{
    if (m_pDoc)
        m_pDoc->ShowHelp(HelpAnchor());
}

// OK only hands the choices back to the caller. Song files still in the field are copied to the
// member but not added to a playlist; that is done by Create alone.
void TCAddPlayItemsDlg::accept()
{
    StoreIndices();
    TakeControls();
    QDialog::accept();
}

// Files dragged from a file manager onto the song field join its list, each in quotes.
bool TCAddPlayItemsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_ctlSongFiles)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases. Both have to
        // be accepted, or the drop would not be delivered.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (DroppedPaths(drag->mimeData()).isEmpty())
            return QDialog::eventFilter(watched, event);
        // Copy is forced because the files are only listed here; a move could lead the file
        // manager to remove the originals.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = DroppedPaths(drop->mimeData());
        if (paths.isEmpty())
            return QDialog::eventFilter(watched, event);
        QString text = m_ctlSongFiles->text();
        // Paths need a blank between them: a field holding "/a/x.mid" in quotes and a dropped
        // /b/y.mid become "/a/x.mid" "/b/y.mid". Only the control changes; the member follows at
        // the next Create or OK.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
        m_ctlSongFiles->setText(text + QuotedListFromFileDialog(paths).trimmed());
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}
