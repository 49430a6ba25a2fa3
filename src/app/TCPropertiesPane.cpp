/*
 * Builds the pane's tree from one static table and copies values out of g_Options into it. The
 * table pairs pointers to the handle members of TCOptions with caption ids, so the same list
 * drives both making the rows and clearing their handles. CreatePropertiesPane makes the widget,
 * then the rows, then sets the two global refresh hooks and fills in the values; the destructor
 * undoes this. The refreshes test the handles and indices they need before writing, and their
 * writes go through SetValue, which keeps a full copy of the value beside the shown text.
 */
#include "app/TCPropertiesPane.h"

#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

// Not an owner: the Qt parent deletes the pane, and the destructor then sets this back to null so
// that a new pane can be made.
TCPropertiesPane *s_pane = nullptr;

using Handle = TreeItemHandle TCOptions::*;

// One caption and value line below a category.
struct Row
{
    // Names the slot in g_Options, not the tree item itself, so the table can be constant and
    // outlive any pane.
    Handle handle;
    int captionId;
};

// A top-level row with its children. It has a handle of its own because code here expands one
// category and tests another.
struct Category
{
    Handle handle;
    int captionId;
    QList<Row> rows;
};

// Top to bottom as the pane shows them.
const QList<Category> &Layout()
{
    // Built on the first call and then shared. An entry added here is created and cleared without
    // further code, but its value stays empty until one of the refreshes sets it.
    static const QList<Category> layout = {
        {&TCOptions::m_pCatPlaylistManager,
         Ids::CatPlaylistManager,
         {{&TCOptions::m_pItemSongFileName, Ids::SongFileName},
          {&TCOptions::m_pItemSongFolder, Ids::SongFolder},
          {&TCOptions::m_pItemPlayListName, Ids::PlayListName},
          {&TCOptions::m_pItemGroupName, Ids::GroupName},
          {&TCOptions::m_pItemDocFileName, Ids::DocFileName},
          {&TCOptions::m_pItemDocFolder, Ids::DocFolder}}},
        {&TCOptions::m_pCatOptions,
         Ids::CatOptions,
         {{&TCOptions::m_pItemLatency, Ids::Latency},
          {&TCOptions::m_pItemVolumeStep, Ids::VolumeStep},
          {&TCOptions::m_pItemFFFRStep, Ids::FFFRStep},
          {&TCOptions::m_pItemFontSize, Ids::FontSize}}},
        {&TCOptions::m_pCatLyrics,
         Ids::CatLyrics,
         {{&TCOptions::m_pItemArtist, Ids::Artist},
          {&TCOptions::m_pItemAlbum, Ids::Album},
          {&TCOptions::m_pItemTitle, Ids::Title},
          {&TCOptions::m_pItemSongCreator, Ids::SongCreator},
          {&TCOptions::m_pItemLyricLength, Ids::LyricLength},
          {&TCOptions::m_pItemLyricWriter, Ids::LyricWriter},
          {&TCOptions::m_pItemEditor, Ids::Editor},
          {&TCOptions::m_pItemVersion, Ids::Version},
          {&TCOptions::m_pItemLyricDelay, Ids::LyricDelay}}},
        {&TCOptions::m_pCatProgram,
         Ids::CatProgram,
         {{&TCOptions::m_pItemProgramPath, Ids::ProgramPath},
          {&TCOptions::m_pItemDataPath, Ids::DataPath}}},
    };
    return layout;
}

// Nulls the slots without deleting anything: the tree owns its items.
void ClearHandles()
{
    for (const Category &category : Layout()) {
        g_Options.*category.handle = nullptr;
        for (const Row &row : category.rows)
            g_Options.*row.handle = nullptr;
    }
}

// Lets a refresh treat its rows as a group: one null handle makes it skip them all.
bool AllExist(std::initializer_list<TreeItemHandle> items)
{
    for (TreeItemHandle item : items) {
        if (!item)
            return false;
    }
    return true;
}

// Ignores a null item, which is what lets SetLatencyText run while there is no pane.
void SetValue(TreeItemHandle item, const QString &value)
{
    if (!item)
        return;
    // The row shows and tells what a screen can hold; the whole value stays for Copy.
    const QString shown = ShownText(value);
    // ValueOf reads this copy, so Copy gives the whole value even where ShownText changed the
    // visible one.
    item->setData(1, Qt::UserRole, value);
    item->setText(1, shown);
    // Paths are often wider than the column.
    item->setToolTip(1, shown);
}

QString Number(int value)
{
    return QString::number(value);
}

void MakeRows(TCPropertiesPane *pane)
{
    // A factor of 106 divides the brightness by 1.06: a grey of 240 becomes about 226, just enough
    // to set the category bars apart.
    const QColor categoryBack = pane->palette().color(QPalette::Window).darker(106);
    for (const Category &category : Layout()) {
        auto *top = new QTreeWidgetItem(pane);
        top->setText(0, LoadString(category.captionId));
        // Spanning works only for an item that is already in a tree, which passing the pane to the
        // constructor has ensured.
        top->setFirstColumnSpanned(true);
        top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        top->setBackground(0, categoryBack);
        g_Options.*category.handle = top;
        for (const Row &row : category.rows) {
            auto *item = new QTreeWidgetItem(top);
            item->setText(0, LoadString(row.captionId));
            item->setToolTip(0, item->text(0));
            // Selectable so a value can be copied; never editable.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            g_Options.*row.handle = item;
        }
    }
}

// Captions are cut at their end; values, mostly paths, in the middle so that the file name
// stays in view.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Changes only where long text is cut and leaves the rest of the drawing to the base class.
    // Column 1 holds the values.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = index.column() == 1 ? Qt::ElideMiddle : Qt::ElideRight;
    }
};

} // namespace

// Sets up the look only. The rows and the refresh hooks come from CreatePropertiesPane, so a pane
// constructed directly stays empty.
TCPropertiesPane::TCPropertiesPane(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesPane"));
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new CellDelegate(this));
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    // Rows sit one level below their category; a narrow step leaves the captions, which get
    // only 0.4 of the width, as much of it as it can.
    setIndentation(fontMetrics().height());
}

// The body runs before the QTreeWidget base deletes the items, so the handles are null by the time
// the rows go. The test keeps a pane that is not the registered one from clearing the handles of
// the one that is.
TCPropertiesPane::~TCPropertiesPane()
{
    if (s_pane == this) {
        s_pane = nullptr;
        ClearHandles();
        g_RefreshProperties = nullptr;
        g_RefreshPlaylistManagerInfo = nullptr;
    }
}

TCPropertiesPane *TCPropertiesPane::Instance()
{
    return s_pane;
}

// Having a parent is what tells a value row from a category. A row whose value was never set gives
// an empty string.
QString TCPropertiesPane::ValueOf(const QTreeWidgetItem *item)
{
    return item && item->parent() ? item->data(1, Qt::UserRole).toString() : QString();
}

// With no current item the clipboard keeps its content; a row with an empty value replaces it with
// empty text.
void TCPropertiesPane::CopySelectedValue() const
{
    const QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    const QString text = item->parent() ? ValueOf(item) : item->text(0);
    QApplication::clipboard()->setText(text);
}

bool TCPropertiesPane::event(QEvent *event)
{
    // Ctrl+C here copies a value instead of reaching the Copy Song command.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then turns into the copy.
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void TCPropertiesPane::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelectedValue();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TCPropertiesPane::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // A column width is a fixed number of pixels, so the share has to be worked out again for each
    // new size.
    PlaceDivider();
}

void TCPropertiesPane::contextMenuEvent(QContextMenuEvent *event)
{
    // itemAt expects viewport coordinates. The row under the pointer becomes current because Copy
    // acts on the current item; a click below the rows keeps the earlier one.
    if (QTreeWidgetItem *item = itemAt(viewport()->mapFromGlobal(event->globalPos())))
        setCurrentItem(item);
    if (!currentItem())
        return;
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &TCPropertiesPane::CopySelectedValue);
    menu.exec(event->globalPos());
}

void TCPropertiesPane::PlaceDivider()
{
    // At a viewport width of 301, 120.4 is cut to 120 for the captions, and the stretched last
    // column takes the other 181.
    setColumnWidth(0, int(viewport()->width() * kDividerRatio));
}

TCPropertiesPane *CreatePropertiesPane(QWidget *parent)
{
    // A second call ignores its parent argument; the existing pane stays where it is.
    if (s_pane)
        return s_pane;
    auto *pane = new TCPropertiesPane(parent);
    s_pane = pane;
    pane->setWindowTitle(LoadString(Ids::PropertiesPaneTitle));
    MakeRows(pane);
    // Needs the handle MakeRows has just stored. The other categories start collapsed.
    g_Options.m_pCatPlaylistManager->setExpanded(true);
    g_RefreshProperties = RefreshProperties;
    g_RefreshPlaylistManagerInfo = RefreshPlaylistManagerInfo;
    RefreshProperties();
    return pane;
}

void RefreshProperties()
{
    const TCOptions &o = g_Options;
    // Does its own checks, so an invalid song position does not hold back the option rows below.
    RefreshPlaylistManagerInfo(o.m_nCurrentGroup, o.m_nCurrentPlayList, o.CurrentSongIndex());
    if (AllExist({o.m_pItemLatency, o.m_pItemVolumeStep, o.m_pItemFFFRStep, o.m_pItemFontSize,
                  o.m_pItemProgramPath, o.m_pItemDataPath, o.m_pItemDocFileName,
                  o.m_pItemDocFolder})) {
        SetValue(o.m_pItemLatency, Number(o.m_nSongLatencySeconds));
        SetValue(o.m_pItemVolumeStep, Number(o.m_nVolumeStep));
        SetValue(o.m_pItemFFFRStep, Number(o.m_nFFFRTimeStep));
        SetValue(o.m_pItemFontSize, Number(o.m_nPlayListFontSize));
        SetValue(o.m_pItemProgramPath, ProgramFolder());
        SetValue(o.m_pItemDataPath, DataFolder());
        SetValue(o.m_pItemDocFileName, o.m_strDocFileName);
        SetValue(o.m_pItemDocFolder, o.m_strDocFolder);
    }
    RefreshLyricsInfo();
}

// The indices are checked from the outside in, each against the list the one before it selected,
// and nothing is written until all three pass. The four rows therefore describe the same song:
// with one group, g = 1 returns early and they keep the previous one.
void RefreshPlaylistManagerInfo(int g, int p, int s)
{
    const TCOptions &o = g_Options;
    if (!AllExist({o.m_pItemGroupName, o.m_pItemPlayListName, o.m_pItemSongFileName,
                   o.m_pItemSongFolder}))
        return;
    if (g < 0 || g >= o.m_Groups.size())
        return;
    const TCPlayGroups &group = o.m_Groups.at(g);
    if (p < 0 || p >= group.m_PlayLists.size())
        return;
    const TCPlayList &playList = group.m_PlayLists.at(p);
    if (s < 0 || s >= playList.m_Songs.size())
        return;
    const TCPlayListItem &song = playList.m_Songs.at(s);
    SetValue(o.m_pItemGroupName, group.m_strName);
    SetValue(o.m_pItemPlayListName, playList.m_strName);
    SetValue(o.m_pItemSongFileName, song.m_strFileName);
    SetValue(o.m_pItemSongFolder, song.m_strFolder);
}

void RefreshLyricsInfo()
{
    const TCOptions &o = g_Options;
    if (!AllExist({o.m_pCatLyrics, o.m_pItemArtist, o.m_pItemAlbum, o.m_pItemTitle,
                   o.m_pItemSongCreator, o.m_pItemLyricLength, o.m_pItemLyricWriter,
                   o.m_pItemEditor, o.m_pItemVersion, o.m_pItemLyricDelay}))
        return;
    // The validity test must come first, since the lookup below uses the index and the current
    // playlist without checking them again.
    const int s = o.CurrentSongIndex();
    if (!o.IsValidSongIndex(s))
        return;
    const TCLyricSet &lyrics = o.CurrentPlayList()->m_Songs.at(s).m_Lyrics;
    SetValue(o.m_pItemArtist, lyrics.artist());
    SetValue(o.m_pItemAlbum, lyrics.album());
    SetValue(o.m_pItemTitle, lyrics.title());
    SetValue(o.m_pItemSongCreator, lyrics.songAuthor());
    SetValue(o.m_pItemLyricLength, lyrics.length());
    SetValue(o.m_pItemLyricWriter, lyrics.lyricWriter());
    SetValue(o.m_pItemEditor, lyrics.editor());
    SetValue(o.m_pItemVersion, lyrics.version());
    SetValue(o.m_pItemLyricDelay, lyrics.offset());
}

// Changes the row only, not m_nSongLatencySeconds; the next RefreshProperties writes the stored
// number over it.
void SetLatencyText(const QString &text)
{
    SetValue(g_Options.m_pItemLatency, text);
}
