/*
 * Carries one song's file data from the caller through the dialog's widgets into a playlist.
 * setVisible() copies the public members into the widgets as the window opens, accept() copies the
 * widgets back on OK, and ApplyTo() then writes the members into the song and its playlist.
 * ApplyTo() does not look at the widgets, so it belongs after an accepted exec(). In between,
 * OnSetDir() replaces the folder from a picked file and also updates the global options, which
 * stay updated even if the dialog is cancelled.
 */
#include "dialogs/TCSongProperties.h"

#include "dialogs/DialogUnits.h"
#include "dialogs/MediaFilePicker.h"
#include "lyrics/LyricFile.h"
#include "model/TCOptions.h"
#include "model/TCPlayList.h"
#include "model/TextHelpers.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *MakeField(QWidget *parent, const char *name, bool readOnly)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(readOnly);
    // A read-only field takes the window's background colour, so it does not look like a place to
    // type.
    if (readOnly) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        field->setPalette(palette);
    }
    return field;
}

// The buddy makes the "&" letter in the text a shortcut that moves the focus to that field, so the
// field has to exist before its label.
QLabel *MakeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TCSongProperties::TCSongProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCSongProperties"));
    setWindowTitle(QStringLiteral("Song properties"));

    auto *box = new QGroupBox(this);
    auto *note1 = new QLabel(
        QStringLiteral("To change the song's (s) file path, use the \"Set Dir\" button"), box);
    auto *note2 = new QLabel(
        QStringLiteral("to navigate to the required directory folder and select any song"), box);
    m_ctlUseFolderForAll = new QCheckBox(
        QStringLiteral("&Use this directory/file path to update all songs in this playlist"), box);
    m_ctlUseFolderForAll->setObjectName(QStringLiteral("useFolderForAll"));
    m_ctlUseExtensionForAll = new QCheckBox(
        QStringLiteral("Use this files's &extention type for all songs in this playlist"), box);
    m_ctlUseExtensionForAll->setObjectName(QStringLiteral("useExtensionForAll"));
    m_ctlSongFolder = MakeField(box, "songFolder", false);
    m_ctlSetDir = new QPushButton(QStringLiteral("Set &Dir"), box);
    m_ctlSetDir->setObjectName(QStringLiteral("setDir"));
    m_ctlSongFileName = MakeField(box, "songFileName", false);
    m_ctlSongTime = MakeField(box, "songTime", true);
    m_ctlPlayListFile = MakeField(box, "playListFile", true);
    m_ctlGroupListFile = MakeField(box, "groupListFile", true);
    m_ctlOk = new QPushButton(QStringLiteral("&OK"), this);
    m_ctlOk->setObjectName(QStringLiteral("ok"));
    m_ctlOk->setDefault(true);
    m_ctlCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_ctlCancel->setObjectName(QStringLiteral("cancel"));

    const QFontMetrics fm = fontMetrics();
    for (QLineEdit *field :
         {m_ctlSongFolder, m_ctlSongFileName, m_ctlSongTime, m_ctlPlayListFile, m_ctlGroupListFile})
        field->setMinimumWidth(DialogUnitsX(fm, 171));
    for (QPushButton *button : {m_ctlSetDir, m_ctlOk, m_ctlCancel})
        button->setMinimumWidth(DialogUnitsX(fm, 50));

    // Labels on the left, the fields in one column that takes any extra width, Set Dir
    // beside the folder.
    auto *grid = new QGridLayout(box);
    grid->addWidget(note1, 0, 1, 1, 2);
    grid->addWidget(note2, 1, 1, 1, 2);
    grid->addWidget(m_ctlUseFolderForAll, 2, 1, 1, 2);
    grid->addWidget(m_ctlUseExtensionForAll, 3, 1, 1, 2);
    grid->addWidget(MakeLabel(box, QStringLiteral("Song File &Path:"), m_ctlSongFolder), 4, 0);
    grid->addWidget(m_ctlSongFolder, 4, 1);
    grid->addWidget(m_ctlSetDir, 4, 2);
    grid->addWidget(MakeLabel(box, QStringLiteral("Song &Name:"), m_ctlSongFileName), 5, 0);
    grid->addWidget(m_ctlSongFileName, 5, 1);
    grid->addWidget(MakeLabel(box, QStringLiteral("Song &Time:"), m_ctlSongTime), 6, 0);
    grid->addWidget(m_ctlSongTime, 6, 1);
    grid->addWidget(MakeLabel(box, QStringLiteral("Play&list Name:"), m_ctlPlayListFile), 7, 0);
    grid->addWidget(m_ctlPlayListFile, 7, 1);
    grid->addWidget(MakeLabel(box, QStringLiteral("&Grouplist Name:"), m_ctlGroupListFile), 8, 0);
    grid->addWidget(m_ctlGroupListFile, 8, 1);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    // The stretches share the spare width 1:2:1; with 400 pixels to spare, 100 go to each side and
    // 200 between the buttons.
    buttons->addStretch(1);
    buttons->addWidget(m_ctlOk);
    buttons->addStretch(2);
    buttons->addWidget(m_ctlCancel);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);

    // Reading order.
    QWidget *order[] = {m_ctlUseFolderForAll, m_ctlUseExtensionForAll, m_ctlSongFolder,
                        m_ctlSetDir,          m_ctlSongFileName,       m_ctlSongTime,
                        m_ctlPlayListFile,    m_ctlGroupListFile,      m_ctlOk,
                        m_ctlCancel};
    // Each call links one neighbouring pair, so ten widgets take nine calls; the `i + 1` test
    // keeps the last step inside the array.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(m_ctlSetDir, &QPushButton::clicked, this, &TCSongProperties::OnSetDir);
    connect(m_ctlOk, &QPushButton::clicked, this, &TCSongProperties::accept);
    connect(m_ctlCancel, &QPushButton::clicked, this, &TCSongProperties::reject);
}

// Fills the widgets here and not in the constructor, because the caller sets the members only
// after construction.
void TCSongProperties::setVisible(bool visible)
{
    // Only the change from hidden to shown loads the members; a repeated call on the open dialog
    // would otherwise overwrite what the user has typed.
    if (visible && !isVisible()) {
        m_ctlUseFolderForAll->setChecked(m_bUseFolderForAll);
        m_ctlSongFolder->setText(m_strSongFolder);
        m_ctlSongFileName->setText(m_strSongFileName);
        m_ctlSongTime->setText(m_strSongTime);
        m_ctlPlayListFile->setText(m_strPlayListFile);
        m_ctlGroupListFile->setText(m_strGroupListFile);
        m_ctlUseExtensionForAll->setChecked(m_bUseExtensionForAll);
        // setText() leaves the cursor at the end, which would scroll a long path to its tail;
        // position 0 shows its start.
        for (QLineEdit *field :
             {m_ctlSongFolder, m_ctlSongFileName, m_ctlPlayListFile, m_ctlGroupListFile})
            field->setCursorPosition(0);
        // Long paths are shown whole when the screen has room; the fields grow with the
        // window.
        const QFontMetrics fm = m_ctlSongFolder->fontMetrics();
        int widest = 0;
        for (const QString *text :
             {&m_strSongFolder, &m_strSongFileName, &m_strPlayListFile, &m_strGroupListFile})
            widest = qMax(widest, fm.horizontalAdvance(*text));
        // The fields share one grid column, so widening this one widens them all. Given a lower
        // bound below 600, a widest text of 600 pixels and an "x" of 7 give 628, while a text of
        // 1200 is held at 900. It is set before the base call, so that the window opens at the
        // fitting size.
        m_ctlSongFolder->setMinimumWidth(
            qBound(DialogUnitsX(fontMetrics(), 171), widest + 4 * fm.horizontalAdvance('x'), 900));
    }
    QDialog::setVisible(visible);
    if (visible)
        m_ctlSongFolder->setFocus(Qt::OtherFocusReason);
}

// The members must be complete before QDialog::accept() ends exec(), since the caller reads them
// from then on. Cancel goes to reject() and copies nothing.
void TCSongProperties::accept()
{
    m_bUseFolderForAll = m_ctlUseFolderForAll->isChecked();
    m_strSongFolder = m_ctlSongFolder->text();
    m_strSongFileName = m_ctlSongFileName->text();
    m_strSongTime = m_ctlSongTime->text();
    m_strPlayListFile = m_ctlPlayListFile->text();
    m_strGroupListFile = m_ctlGroupListFile->text();
    m_bUseExtensionForAll = m_ctlUseExtensionForAll->isChecked();
    QDialog::accept();
}

void TCSongProperties::OnSetDir()
{
    QStringList picked;
    // Without a pick the remembered file name is cleared, while the remembered extension and the
    // dialog's fields stay.
    if (!PickMediaFiles(this, false, picked)) {
        g_Options.m_strLastMediaFileName.clear();
        return;
    }
    // value(0) yields an empty string for an empty list, so that case ends at the test below with
    // nothing changed.
    const QString path = picked.value(0).trimmed();
    if (path.isEmpty())
        return;
    g_Options.m_strLastMediaFileName = path;
    g_Options.m_strLastMediaFileExtSpec = ExtensionOf(path);
    m_strSongFolder = FolderOf(path);
    // Only the folder: a name typed since the dialog opened stays.
    m_ctlSongFolder->setText(m_strSongFolder);
}

bool TCSongProperties::ApplyTo(TCPlayListItem &song, TCPlayList &playList) const
{
    // The old paths are taken before anything is assigned, as they are the only record of what
    // changed. They are matched by index, so the songs must keep their number and order until the
    // loop below.
    QStringList before;
    for (const TCPlayListItem &s : std::as_const(playList.m_Songs))
        before.append(s.FullPath());

    song.m_strFolder = m_strSongFolder;
    song.m_strFileName = m_strSongFileName;
    playList.m_bUseFolderForAll = m_bUseFolderForAll ? 1 : 0;
    playList.m_bUseExtensionForAll = m_bUseExtensionForAll ? 1 : 0;
    // The path is built from the folder and the file name, so both are assigned first.
    CheckSongFile(song, NativePath(song.FullPath()));
    if (m_bUseFolderForAll)
        playList.SetSongsFolder(m_strSongFolder);
    if (m_bUseExtensionForAll)
        playList.SetSongsExtension(m_strSongFileName);

    bool changed = false;
    for (qsizetype i = 0; i < playList.m_Songs.size(); ++i) {
        TCPlayListItem &s = playList.m_Songs[i];
        // Comparing paths catches the edited song and those changed through the check boxes alike;
        // a song already at the new path keeps its lyrics.
        if (s.FullPath() == before.value(i))
            continue;
        changed = true;
        // The words belong to the file: the lyric file beside the new one replaces them.
        s.m_Lyrics = TCLyricSet();
        // LoadLyrics() clears only the lines, hence the fresh set: old tags would otherwise
        // remain, and an old offset of 500 would move a line at 10000 ms to 9500 when the new file
        // gives no offset.
        LoadLyrics(s.m_Lyrics, NativePath(s.FullPath()));
    }
    return changed;
}
