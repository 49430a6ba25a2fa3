#include "playback/CWMPHost.h"

#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/MediaPlayer.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

const QString kNoTime = QStringLiteral("--:--");

QColor ToQColor(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QLabel *MakeCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return caption;
}

QLabel *MakeDigits(const QString &objectName, QWidget *parent)
{
    auto *digits = new QLabel(QStringLiteral("00:00"), parent);
    digits->setObjectName(objectName);
    digits->setAlignment(Qt::AlignCenter);
    QFont font = digits->font();
    font.setBold(true);
    digits->setFont(font);
    digits->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return digits;
}

} // namespace

CWMPHost::CWMPHost(std::unique_ptr<MediaPlayer> player, QWidget *parent)
    : QWidget(parent), m_pPlayer(std::move(player))
{
    setObjectName(QStringLiteral("CWMPHost"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);

    m_lblNoPlayer = new QLabel(
        QStringLiteral("No media player is available: GStreamer, its playbin or its audio "
                       "codecs are missing. Songs cannot be played."),
        this);
    m_lblNoPlayer->setObjectName(QStringLiteral("noPlayer"));
    m_lblNoPlayer->setWordWrap(true);
    m_lblNoPlayer->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_lblNoPlayer);

    m_wndDisplay = new QWidget(this);
    auto *display = new QVBoxLayout(m_wndDisplay);
    display->setContentsMargins(0, 0, 0, 0);

    m_lblFileName = new QLabel(m_wndDisplay);
    m_lblFileName->setObjectName(QStringLiteral("fileName"));
    m_lblFileName->setAlignment(Qt::AlignCenter);
    m_lblFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont nameFont = m_lblFileName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    m_lblFileName->setFont(nameFont);
    m_lblFileName->installEventFilter(this); // elided anew whenever the layout resizes it
    display->addWidget(m_lblFileName);

    m_layTimes = new QBoxLayout(QBoxLayout::LeftToRight);
    QBoxLayout *times = m_layTimes;
    auto *elapsedColumn = new QVBoxLayout;
    elapsedColumn->addWidget(MakeCaption(QStringLiteral("Elapsed"), m_wndDisplay));
    m_lblElapsed = MakeDigits(QStringLiteral("elapsed"), m_wndDisplay);
    elapsedColumn->addWidget(m_lblElapsed, 1);
    auto *remainingColumn = new QVBoxLayout;
    remainingColumn->addWidget(MakeCaption(QStringLiteral("Remaining"), m_wndDisplay));
    m_lblRemaining = MakeDigits(QStringLiteral("remaining"), m_wndDisplay);
    remainingColumn->addWidget(m_lblRemaining, 1);
    times->addLayout(elapsedColumn, 1);
    times->addLayout(remainingColumn, 1);
    display->addLayout(times, 1);

    m_barPosition = new QProgressBar(m_wndDisplay);
    m_barPosition->setObjectName(QStringLiteral("position"));
    m_barPosition->setTextVisible(false);
    m_barPosition->setFixedHeight(14);
    m_barPosition->setRange(0, 1);
    m_barPosition->setValue(0);
    // The volume beside the bar, so that a step on F8/F9 (or a pedal) is seen to have landed;
    // in the bar's own height, so the pane needs no more room than before.
    m_lblVolume = new QLabel(m_wndDisplay);
    m_lblVolume->setObjectName(QStringLiteral("volume"));
    m_lblVolume->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont volumeFont = m_lblVolume->font();
    volumeFont.setPixelSize(13);
    m_lblVolume->setFont(volumeFont);
    m_lblVolume->setFixedHeight(m_barPosition->height());
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(m_barPosition, 1);
    barRow->addWidget(m_lblVolume);
    display->addLayout(barRow);

    layout->addWidget(m_wndDisplay, 1);

    m_lblNoPlayer->setVisible(!m_pPlayer);
    m_wndDisplay->setVisible(bool(m_pPlayer));

    m_refreshTimer.setInterval(kRefreshIntervalMs);
    m_refreshTimer.callOnTimeout(this, &CWMPHost::Refresh);
    Refresh();
}

CWMPHost::~CWMPHost() = default;

void CWMPHost::Refresh()
{
    ApplyColours();
    if (!m_pPlayer)
        return;
    const QString url = m_pPlayer->url();
    const int duration_s = m_pPlayer->duration();
    const double position_s = m_pPlayer->position();
    const int elapsed_s = int(qBound(0.0, position_s, double(INT_MAX)));

    // A stopped player names the song Enter starts next, so the pane follows the current song
    // when the set moves on without playing.
    QString shownPath = url;
    if (position_s == 0.0) {
        const int s = g_Options.CurrentSongIndex();
        if (g_Options.IsValidSongIndex(s)) {
            const TCPlayListItem &song = g_Options.CurrentPlayList()->m_Songs.at(s);
            shownPath = song.m_strFolder + song.m_strFileName;
        }
    }
    if (url != m_strLoadedUrl) {
        m_strLoadedUrl = url;
        m_strLoadedName = FileNameOf(url);
    }
    if (shownPath != m_strShownPath || m_strFileName.isEmpty()) {
        m_strShownPath = shownPath;
        m_strFileName =
            shownPath.isEmpty() ? QStringLiteral("No file loaded") : FileNameOf(shownPath);
        ShowFileName();
        m_lblFileName->setToolTip(ShownText(shownPath));
    }
    // The times are the loaded file's: they show only beside its name.
    const bool timesApply = shownPath == url || m_strLoadedName == m_strFileName;
    m_lblElapsed->setText(FormatSeconds(elapsed_s));
    ShowVolume(m_pPlayer->volume());
    if (duration_s > 0 && timesApply) {
        m_lblRemaining->setText(QLatin1Char('-') + FormatSeconds(qMax(0, duration_s - elapsed_s)));
        // Tenths, so that a short song's bar still moves smoothly.
        const int tenths = duration_s > INT_MAX / 10 ? INT_MAX : duration_s * 10;
        m_barPosition->setRange(0, tenths);
        m_barPosition->setValue(int(qBound(0.0, position_s * 10.0, double(tenths))));
    } else {
        m_lblRemaining->setText(kNoTime); // no media, or its length is not known yet
        m_barPosition->setRange(0, 1);
        m_barPosition->setValue(0);
    }
    // "-02:00:00" is half as wide again as "-00:00": the digits shrink when a text grows.
    const qsizetype longest = qMax(m_lblElapsed->text().size(), m_lblRemaining->text().size());
    if (longest != m_nLongestDigits) {
        m_nLongestDigits = longest;
        FitDigits();
    }
}

// A change is shown in bold for a moment, then the volume stays in plain type.
void CWMPHost::ShowVolume(int volume)
{
    if (volume != m_nShownVolume) {
        if (m_nShownVolume >= 0)
            m_volumeChanged.start();
        m_nShownVolume = volume;
        m_lblVolume->setText(QStringLiteral("Volume %1").arg(volume));
    }
    const bool recent = m_volumeChanged.isValid() && m_volumeChanged.elapsed() < kVolumeNoticeMs;
    QFont font = m_lblVolume->font();
    if (font.bold() != recent) {
        font.setBold(recent);
        m_lblVolume->setFont(font);
    }
}

// The stage colours of the playlist view, so the pane reads the same in the dark.
void CWMPHost::ApplyColours()
{
    const std::array<Colour, 4> colours = {g_Options.m_crBackground, g_Options.m_crText,
                                           g_Options.m_crNextSong, g_Options.m_crCurrentSong};
    if (m_bColoursShown && colours == m_ShownColours)
        return;
    m_bColoursShown = true;
    m_ShownColours = colours;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(g_Options.m_crBackground));
    pal.setColor(QPalette::WindowText, ToQColor(g_Options.m_crText));
    setPalette(pal);
    QPalette remaining = m_lblRemaining->palette();
    remaining.setColor(QPalette::WindowText, ToQColor(g_Options.m_crNextSong));
    m_lblRemaining->setPalette(remaining);
    // A dim groove with the current-song colour, not a white bar glaring on a dark stage.
    QPalette bar = m_barPosition->palette();
    bar.setColor(QPalette::Base, QColor(70, 70, 70));
    bar.setColor(QPalette::Window, QColor(70, 70, 70));
    bar.setColor(QPalette::Highlight, ToQColor(g_Options.m_crCurrentSong));
    m_barPosition->setPalette(bar);
}

// A long name keeps its start, which is what tells songs apart.
void CWMPHost::ShowFileName()
{
    const int room = qMax(0, m_lblFileName->width() - 8);
    m_lblFileName->setText(
        m_lblFileName->fontMetrics().elidedText(ShownText(m_strFileName), Qt::ElideRight, room));
}

// The digits take what the pane gives them: side by side in a wide pane, one above the other
// in a tall one, as large as the longest time shown fits ("-00:00", or "-00:00:00" for a song
// of an hour or more).
void CWMPHost::FitDigits()
{
    const bool stacked = height() > width();
    m_layTimes->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    constexpr qsizetype kShortTime = 6; // "-00:00", for which the width rules below are made
    const qsizetype chars = qMax(kShortTime, m_nLongestDigits);
    const int byWidth = int((stacked ? width() / 4 : width() / 8) * kShortTime / chars);
    const int byHeight = stacked ? height() / 5 : height() * 2 / 5;
    const int pixels = qBound(12, qMin(byWidth, byHeight), 160);
    for (QLabel *digits : {m_lblElapsed, m_lblRemaining}) {
        QFont font = digits->font();
        if (font.pixelSize() == pixels)
            continue;
        font.setPixelSize(pixels);
        digits->setFont(font);
    }
}

bool CWMPHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblFileName && event->type() == QEvent::Resize)
        ShowFileName();
    return QWidget::eventFilter(watched, event);
}

void CWMPHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
    if (m_pPlayer)
        m_refreshTimer.start();
}

void CWMPHost::hideEvent(QHideEvent *event)
{
    m_refreshTimer.stop();
    QWidget::hideEvent(event);
}

void CWMPHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitDigits();
}
