/*
 * Paints the performer's panel from two sources: the state last given to SetState and the live
 * settings in g_Options, which are read again on each paint. SetState stores a changed state and
 * requests a repaint; paintEvent then does the whole layout from the widget's current size. Bands
 * are cut from the top of one shrinking rectangle, the line for the next song is reserved at the
 * bottom, and the lyrics get what remains. The volume box is painted last because it covers the
 * rest.
 */
#include "views/TCLivePanel.h"

#include "model/TextHelpers.h"
#include "views/PlaylistTableModel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

// Used for the digits, the captions, the next-song line and the volume text; lyrics take their
// face from the options.
const QString kDigitFace = QStringLiteral("Liberation Sans");

QColor Q(Colour c)
{
    return PlaylistTableModel::ToQColor(c);
}

// Mixes one part background with two parts text colour, so it follows the chosen scheme: white
// text on black gives 170 per channel, black text on white gives 85.
QColor Muted()
{
    const QColor b = Q(g_Options.m_crBackground);
    const QColor t = Q(g_Options.m_crText);
    return QColor((b.red() + 2 * t.red()) / 3, (b.green() + 2 * t.green()) / 3,
                  (b.blue() + 2 * t.blue()) / 3);
}

// Kinds 1 to 3 have fixed colours picked for the dark or light scheme; any other kind falls back
// to the user's text colour.
Colour VoiceColour(int kind)
{
    const bool whiteOnBlack = g_Options.m_bWhiteOnBlack;
    switch (kind) {
    case 1:
        return whiteOnBlack ? Rgb(0, 255, 0) : Rgb(0, 0, 230);
    case 2:
        return whiteOnBlack ? Rgb(255, 192, 203) : Rgb(255, 0, 0);
    case 3:
        // The duet's orange is kept on black; on white a deeper shade of it reads.
        return whiteOnBlack ? Rgb(255, 165, 0) : Rgb(200, 105, 0);
    default:
        return g_Options.m_crText;
    }
}

// The largest pixel size at which `text` fits `box` on one line, at most `maxPixels`.
QFont FittedFont(QFont font, const QString &text, const QRect &box, int maxPixels)
{
    // The floor of 8 wins over the box height, so a very low box still gets 8-pixel type.
    int pixels = std::max(8, std::min(maxPixels, box.height()));
    font.setPixelSize(pixels);
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    // Scales in proportion to the overshoot: 60 pixels measuring 400 wide in a box of 300 becomes
    // 45.
    if (advance > box.width() && advance > 0)
        pixels = std::max(8, pixels * box.width() / advance);
    font.setPixelSize(pixels);
    // Glyph widths do not shrink exactly in step with the size, so the estimate is measured again
    // and lowered until it fits. At 8 pixels the loop stops even if the text is still too wide.
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(text) > box.width())
        font.setPixelSize(--pixels);
    return font;
}

void DrawFitted(QPainter &p, const QRect &box, const QString &text, const QFont &face,
                const QColor &colour, Qt::Alignment align, int maxPixels)
{
    p.setFont(FittedFont(face, text, box, maxPixels));
    p.setPen(colour);
    p.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
}

// Lines of `text` broken to `width` in `font`, at most `maxLines`, the last elided.
QStringList WrapText(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's start and length are read, since setting it
        // decides how much text the line takes.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.size() > maxLines) {
        // Everything from the last permitted line onward is joined before eliding. With five lines
        // and a limit of three, the first two stay and lines three to five become one shortened
        // line. The limit must be at least 1.
        const QString rest = QStringList(lines.mid(maxLines - 1)).join(QLatin1Char(' '));
        lines = lines.mid(0, maxLines - 1);
        lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
    }
    return lines;
}

} // namespace

TCLivePanel::TCLivePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LivePanel"));
    // Qt does not erase the background before painting with this attribute, so paintEvent has to
    // cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumWidth(120);
}

bool TCLivePanel::HasAnythingToShow()
{
    // The volume box does not count here: with these five options off the result is false even
    // while a volume change is to be shown.
    return g_Options.m_bLiveShowSongClock || g_Options.m_bLiveShowTimeOfDay ||
           g_Options.m_bLiveShowSetTimeLeft || g_Options.m_bLiveShowLyrics ||
           g_Options.m_bLiveShowNext;
}

QString TCLivePanel::ClockText(int seconds)
{
    return FormatSeconds(std::max(0, seconds));
}

void TCLivePanel::SetState(const LiveState &state)
{
    // Only the state is compared, so a changed colour or option does not cause a repaint through
    // this call.
    if (state == m_State)
        return;
    m_State = state;
    update();
}

void TCLivePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor background = Q(g_Options.m_crBackground);
    const QColor text = Q(g_Options.m_crText);
    p.fillRect(rect(), background);
    // A rule between playlist and panel.
    p.fillRect(QRect(0, 0, 3, height()), Muted());

    const int margin = std::max(8, width() / 40);
    QRect area = rect().adjusted(margin + 3, margin / 2, -margin, -margin / 2);
    QFont sans(kDigitFace);
    sans.setBold(true);
    QFont caption(kDigitFace);
    // Taken before any band is cut off, so later sizes are shares of the full height and do not
    // depend on which bands are switched on.
    const int h = area.height();
    const int captionPixels = std::max(12, h / 40);
    caption.setPixelSize(captionPixels);

    // Cuts a band off the top and moves the remaining area down, so the order of the calls is the
    // order on the screen. It does not check that enough height is left.
    const auto takeTop = [&area](int pixels) {
        QRect band(area.left(), area.top(), area.width(), pixels);
        area.setTop(area.top() + pixels);
        return band;
    };
    const auto drawCaption = [&](const QRect &band, const QString &label, Qt::Alignment align) {
        p.setFont(caption);
        p.setPen(Muted());
        p.drawText(band, int(align | Qt::AlignBottom), label);
    };

    // Time of day and the set's time left, side by side.
    if (g_Options.m_bLiveShowTimeOfDay || g_Options.m_bLiveShowSetTimeLeft) {
        // The bands are taken once for both values, and each value keeps its own half even when
        // the other is off.
        const QRect captions = takeTop(captionPixels + 4);
        const QRect band = takeTop(h / 9);
        const int half = band.width() / 2;
        if (g_Options.m_bLiveShowTimeOfDay) {
            drawCaption(captions, tr("Time"), Qt::AlignLeft);
            DrawFitted(p, QRect(band.left(), band.top(), half - margin, band.height()),
                       m_State.timeOfDay, sans, text, Qt::AlignLeft, band.height());
        }
        if (g_Options.m_bLiveShowSetTimeLeft) {
            drawCaption(captions, tr("Set left"), Qt::AlignRight);
            DrawFitted(p, QRect(band.left() + half, band.top(), half, band.height()),
                       ClockText(m_State.setLeftSeconds), sans, text, Qt::AlignRight,
                       band.height());
        }
        takeTop(margin);
    }

    // The song clock: elapsed and remaining, the largest digits on the screen.
    if (g_Options.m_bLiveShowSongClock) {
        const QRect captions = takeTop(captionPixels + 4);
        const QString elapsed = ClockText(m_State.elapsedSeconds);
        const QString remaining = QStringLiteral("-") + ClockText(m_State.remainingSeconds);
        drawCaption(captions, m_State.paused ? tr("Paused") : tr("Elapsed"), Qt::AlignLeft);
        drawCaption(captions, tr("Remaining"), Qt::AlignRight);
        const QRect band = takeTop(h / 6);
        const int gap = margin;
        // Equal halves let one font size serve both times, whichever text it was fitted to.
        const int half = (band.width() - gap) / 2;
        const QRect left(band.left(), band.top(), half, band.height());
        const QRect right(band.left() + half + gap, band.top(), half, band.height());
        // Both halves in one size, set by the wider text.
        const QFont digits =
            FittedFont(sans, remaining.size() >= elapsed.size() ? remaining : elapsed,
                       remaining.size() >= elapsed.size() ? right : left, band.height());
        p.setFont(digits);
        p.setPen(m_State.paused ? Muted() : text);
        p.drawText(left, int(Qt::AlignLeft | Qt::AlignVCenter), elapsed);
        p.setPen(Q(g_Options.m_crNextSong));
        p.drawText(right, int(Qt::AlignRight | Qt::AlignVCenter), remaining);
        // A position bar under the digits.
        const QRect bar = takeTop(std::max(6, h / 80));
        // A factor above 100 darkens and one below 100 lightens, so the track moves towards the
        // background in both schemes.
        p.fillRect(bar, Muted().darker(g_Options.m_bWhiteOnBlack ? 250 : 60));
        if (m_State.durationSeconds > 0) {
            // Clamping keeps the bar inside its track when elapsed time is negative or past the
            // end. Multiplying first preserves the fraction: 45 of 180 seconds on a 600-pixel bar
            // gives 150.
            const int done = bar.width() *
                             std::clamp(m_State.elapsedSeconds, 0, m_State.durationSeconds) /
                             m_State.durationSeconds;
            p.fillRect(QRect(bar.left(), bar.top(), done, bar.height()),
                       Q(g_Options.m_crCurrentSong));
        }
        takeTop(margin);
    }

    // The "Next:" line sits at the bottom; the lyrics take what is between.
    QRect nextBand;
    if (g_Options.m_bLiveShowNext) {
        const int pixels = std::max(16, h / 14);
        nextBand = QRect(area.left(), area.bottom() - pixels, area.width(), pixels);
        // Raising the bottom edge before the lyrics are laid out keeps them clear of the next-song
        // line.
        area.setBottom(nextBand.top() - margin);
    }

    if (g_Options.m_bLiveShowLyrics && !m_State.lyrics.isEmpty() && area.height() > 20) {
        QFont lyricFont(g_Options.m_strLyricsFontTypeName);
        lyricFont.setBold(true);
        const int count = int(m_State.lyrics.size());
        // The sung line largest; the lines after it smaller.
        int pixels = std::max(14, std::min(h / 11, area.height() / (2 * count + 1)));
        // The divisor leaves each lyric about two line heights for wrapping and gaps. With three
        // lyrics in an area 420 high, 420 / 7 gives 60 pixels, unless h / 11 is smaller.
        int y = area.top();
        for (int i = 0; i < count && y < area.bottom(); ++i) {
            const TCLyric &line = m_State.lyrics.at(i);
            lyricFont.setPixelSize(i == 0 ? pixels : pixels * 3 / 4);
            const QFontMetrics metrics(lyricFont);
            const int lineHeight = metrics.lineSpacing();
            // At least one line is passed on, which WrapText needs for its limit.
            const int linesLeft = std::max(1, (area.bottom() - y) / lineHeight);
            const QStringList wrapped =
                WrapText(line.text, lyricFont, area.width(), std::min(3, linesLeft));
            p.setFont(lyricFont);
            QColor colour = Q(VoiceColour(line.kind));
            // The lines to come a little dimmer on black; on white a paler shade would fade.
            if (i > 0 && g_Options.m_bWhiteOnBlack)
                colour.setAlphaF(0.75);
            p.setPen(colour);
            for (const QString &part : wrapped) {
                // A line may overhang the area by a quarter of its height: with height 40 and
                // bottom 500, one starting at 470 is drawn and one at 471 is dropped.
                if (y + lineHeight > area.bottom() + lineHeight / 4)
                    break;
                p.drawText(QRect(area.left(), y, area.width(), lineHeight),
                           int(Qt::AlignLeft | Qt::AlignVCenter), part);
                y += lineHeight;
            }
            y += lineHeight / 3;
        }
    }

    // The rectangle stays invalid, and this part is skipped, when the option is off.
    if (nextBand.isValid()) {
        QFont label(kDigitFace);
        label.setBold(true);
        label.setPixelSize(nextBand.height() * 3 / 4);
        const QString prefix = tr("Next:") + QLatin1Char(' ');
        p.setFont(label);
        p.setPen(Q(g_Options.m_crNextSong));
        const int prefixWidth = QFontMetrics(label).horizontalAdvance(prefix);
        p.drawText(nextBand, int(Qt::AlignLeft | Qt::AlignVCenter), prefix);
        // A name a little too long gets smaller type before it loses letters: the whole
        // name reads better from the stage than a cut one.
        const int namePixels = nextBand.height() * 3 / 4;
        const QRect rest = nextBand.adjusted(prefixWidth, 0, 0, 0);
        const QString shown = m_State.nextIsEnd ? tr("end of the set") : m_State.next;
        QFont name = FittedFont(QFont(kDigitFace), shown, rest, namePixels);
        // Shrinking ends at two thirds of the full size; beyond that the name is cut in the
        // middle. A band 60 high starts at 45 pixels and stops at 30.
        if (name.pixelSize() < namePixels * 2 / 3)
            name.setPixelSize(namePixels * 2 / 3);
        p.setFont(name);
        p.setPen(m_State.nextIsEnd ? Muted() : text);
        p.drawText(rest, int(Qt::AlignLeft | Qt::AlignVCenter),
                   QFontMetrics(name).elidedText(shown, Qt::ElideMiddle, rest.width()));
    }

    // A volume change shows over everything for a moment.
    if (m_State.showVolume && m_State.volume >= 0) {
        // Measured from the whole widget, because the bands above have already used up part of the
        // area.
        const QRect box(rect().width() / 8, rect().height() * 2 / 5, rect().width() * 3 / 4,
                        rect().height() / 6);
        p.fillRect(box, Muted().darker(g_Options.m_bWhiteOnBlack ? 300 : 70));
        p.setPen(QPen(text, 3));
        // The pen is three pixels wide and centred on the outline, so the inset keeps the frame
        // inside the filled box.
        p.drawRect(box.adjusted(1, 1, -2, -2));
        const QRect inner = box.adjusted(margin, margin / 2, -margin, -margin / 2);
        const QRect label(inner.left(), inner.top(), inner.width(), inner.height() * 3 / 5);
        DrawFitted(p, label, tr("Volume %1").arg(m_State.volume), sans, text, Qt::AlignHCenter,
                   label.height());
        const QRect bar(inner.left(), label.bottom() + margin / 2, inner.width(),
                        std::max(6, inner.height() / 6));
        p.fillRect(bar, background);
        // Only the bar is limited to 0 to 100; the label shows the volume as given.
        p.fillRect(QRect(bar.left(), bar.top(),
                         bar.width() * std::clamp(m_State.volume, 0, 100) / 100, bar.height()),
                   Q(g_Options.m_crCurrentSong));
    }
}
