/*
 * Draws the toolbar icons in code and gives checkable actions a visible "on" state. Dress is the
 * entry point for an action: it keeps an icon the action already has or takes one from Drawn, then
 * adds the ticked variants through WithOnTick. Drawn picks a drawing by command id and Paint runs
 * it once per pixel size. Drawings use a 16 by 16 grid and multiply by s, so the same shapes serve
 * each size without scaling a bitmap.
 */
#include "app/ToolbarIcons.h"

#include "res/CommandTable.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace {

const QColor kInk(46, 52, 64);
const QColor kAccent(38, 110, 200);
const QColor kPlay(40, 150, 60);

using Drawing = std::function<void(QPainter &, qreal s)>; // s: pixels per unit of a 16 grid

QPen Pen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// `at`, the top left corner, is already in pixels, while `size` is in grid units. With s = 2, at =
// (16, 8) and size 9, the left edge is 18 pixels long and the tip lies at (31.66, 17); the factor
// 0.87, about half the square root of 3, makes the sides equal. The painter is left without a pen
// and with the green brush, so set both before drawing on.
void PlayTriangle(QPainter &p, qreal s, QPointF at, qreal size)
{
    QPainterPath path;
    path.moveTo(at);
    path.lineTo(at + QPointF(0, size * s));
    path.lineTo(at + QPointF(size * 0.87 * s, size * 0.5 * s));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kPlay);
    p.drawPath(path);
}

// `width` is the x of the right end, not a length: 8 gives lines from x = 2 to 8. Three lines lie
// at y = 3.5, 7 and 10.5.
void ListLines(QPainter &p, qreal s, int lines, qreal width)
{
    p.setPen(Pen(kInk, 1.6 * s));
    for (int i = 0; i < lines; ++i)
        p.drawLine(QPointF(2 * s, (3.5 + 3.5 * i) * s), QPointF(width * s, (3.5 + 3.5 * i) * s));
}

// The default case makes sure the result is callable for an unknown id too, so Paint runs it
// unchecked.
Drawing DrawingFor(int id)
{
    switch (id) {
    case Cmd::Rename: // a pencil
        return [](QPainter &p, qreal s) {
            p.setPen(Pen(kInk, 1.2 * s));
            p.setBrush(QColor(240, 190, 60));
            QPainterPath body;
            body.moveTo(11 * s, 2 * s);
            body.lineTo(14 * s, 5 * s);
            body.lineTo(6 * s, 13 * s);
            body.lineTo(2.5 * s, 13.5 * s);
            body.lineTo(3 * s, 10 * s);
            body.closeSubpath();
            p.drawPath(body);
        };
    case Cmd::SelectSongToMove: // four-way arrows
        return [](QPainter &p, qreal s) {
            p.setPen(Pen(kInk, 1.5 * s));
            p.drawLine(QPointF(8 * s, 2 * s), QPointF(8 * s, 14 * s));
            p.drawLine(QPointF(2 * s, 8 * s), QPointF(14 * s, 8 * s));
            // Each triple is wing, tip, wing of one arrowhead in grid units, scaled only when
            // drawn; the tips are the ends of the two lines above.
            for (const auto &[a, b, c] :
                 {std::tuple{QPointF(6, 4), QPointF(8, 2), QPointF(10, 4)},
                  std::tuple{QPointF(6, 12), QPointF(8, 14), QPointF(10, 12)},
                  std::tuple{QPointF(4, 6), QPointF(2, 8), QPointF(4, 10)},
                  std::tuple{QPointF(12, 6), QPointF(14, 8), QPointF(12, 10)}}) {
                p.drawPolyline(QList<QPointF>{a * s, b * s, c * s});
            }
        };
    case Cmd::ManagerImmediatePlay: // a tree with a play mark
        return [](QPainter &p, qreal s) {
            p.setPen(Pen(kInk, 1.4 * s));
            p.drawLine(QPointF(3 * s, 2 * s), QPointF(3 * s, 12 * s));
            p.drawLine(QPointF(3 * s, 6 * s), QPointF(6 * s, 6 * s));
            p.drawLine(QPointF(3 * s, 12 * s), QPointF(6 * s, 12 * s));
            p.setBrush(kInk);
            p.drawRect(QRectF(1.5 * s, 1 * s, 3 * s, 2 * s));
            PlayTriangle(p, s, QPointF(8 * s, 4 * s), 9);
        };
    case Cmd::AutoPlay: // a list that plays on
        return [](QPainter &p, qreal s) {
            ListLines(p, s, 3, 8);
            PlayTriangle(p, s, QPointF(9.5 * s, 5 * s), 7);
        };
    case Cmd::CreatePlayList: // a list with a plus
        return [](QPainter &p, qreal s) {
            ListLines(p, s, 3, 9);
            p.setPen(Pen(kPlay, 2 * s));
            p.drawLine(QPointF(12.5 * s, 8 * s), QPointF(12.5 * s, 15 * s));
            p.drawLine(QPointF(9 * s, 11.5 * s), QPointF(16 * s, 11.5 * s));
        };
    case Cmd::DynamicColours: // the three play colours
        return [](QPainter &p, qreal s) {
            const QColor colours[] = {QColor(220, 30, 30), QColor(30, 190, 60),
                                      QColor(240, 170, 0)};
            // Bars start at y = 2, 6.3 and 10.6 and are 3.2 high, which leaves gaps of 1.1.
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRectF(2 * s, (2 + 4.3 * i) * s, 12 * s, 3.2 * s), colours[i]);
        };
    case Cmd::WhiteOnBlack: // white on black, half and half
        return [](QPainter &p, qreal s) {
            const QRectF disc(1.5 * s, 1.5 * s, 13 * s, 13 * s);
            p.setPen(Pen(kInk, 1.2 * s));
            p.setBrush(Qt::white);
            p.drawEllipse(disc);
            p.setBrush(Qt::black);
            // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at 90 degrees and spanning 180 blackens the left half; the right keeps the
            // white of the ellipse.
            p.drawPie(disc, 90 * 16, 180 * 16);
        };
    case Cmd::SongLatency: // a stopwatch
        return [](QPainter &p, qreal s) {
            p.setPen(Pen(kInk, 1.4 * s));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(2 * s, 3 * s, 12 * s, 12 * s));
            p.drawLine(QPointF(8 * s, 1 * s), QPointF(8 * s, 3 * s));
            p.setPen(Pen(kAccent, 1.6 * s));
            p.drawLine(QPointF(8 * s, 9 * s), QPointF(8 * s, 5 * s));
            p.drawLine(QPointF(8 * s, 9 * s), QPointF(11 * s, 10 * s));
        };
    case Cmd::ResetGigdeck: // a circular arrow
        return [](QPainter &p, qreal s) {
            p.setPen(Pen(QColor(200, 60, 40), 1.8 * s));
            p.setBrush(Qt::NoBrush);
            // From 60 degrees through 290 to 350, leaving a gap of 70 on the right. The arc starts
            // near (10.75, 3.2), where the arrowhead drawn next has its tip.
            p.drawArc(QRectF(2.5 * s, 2.5 * s, 11 * s, 11 * s), 60 * 16, 290 * 16);
            p.drawPolyline(QList<QPointF>{QPointF(8.5 * s, 0.8 * s), QPointF(11.2 * s, 3 * s),
                                          QPointF(8.5 * s, 5.5 * s)});
        };
    case Cmd::LoadLastWindowState: // a window coming back
        return [](QPainter &p, qreal s) {
            p.setPen(Pen(kInk, 1.3 * s));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5 * s, 3 * s, 13 * s, 10 * s));
            p.fillRect(QRectF(1.5 * s, 3 * s, 13 * s, 2.5 * s), kAccent);
            p.setPen(Pen(kPlay, 1.6 * s));
            p.drawArc(QRectF(5 * s, 7 * s, 6 * s, 5 * s), 0, 180 * 16);
        };
    default: // a plain dot: a button keeps its place without pretending to mean something
        return [](QPainter &p, qreal s) {
            p.setPen(Pen(kInk, 1.2 * s));
            p.setBrush(kAccent);
            p.drawEllipse(QRectF(4 * s, 4 * s, 8 * s, 8 * s));
        };
    }
}

QPixmap Paint(const Drawing &drawing, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Divided as a floating-point number: size 24 gives 1.5 pixels per unit, where integers would
    // give 1.
    drawing(p, size / 16.0);
    return pixmap;
}

// Takes the pixmap by value; painting detaches the copy, so the caller's stays without a tick.
QPixmap Ticked(QPixmap pixmap)
{
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter works in logical units, so the pixel ratio is divided out: 32 pixels at ratio 2
    // count as 16, and the disc is then 9.28 across in the lower right corner.
    const qreal size = pixmap.width() / pixmap.devicePixelRatio();
    const qreal d = size * 0.58;
    const QRectF disc(size - d, size - d, d, d);
    // The lower bound keeps the rim visible on small icons: size 16 would give 0.67 and gets 1,
    // size 48 gets 2.
    p.setPen(QPen(Qt::white, std::max(1.0, size / 24)));
    p.setBrush(QColor(20, 150, 50));
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(Qt::white, std::max(1.5, d / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QList<QPointF>{disc.topLeft() + QPointF(d * 0.24, d * 0.52),
                                  disc.topLeft() + QPointF(d * 0.43, d * 0.72),
                                  disc.topLeft() + QPointF(d * 0.78, d * 0.30)});
    return pixmap;
}

} // namespace

namespace ToolbarIcons {

QIcon Drawn(int commandId)
{
    const Drawing drawing = DrawingFor(commandId);
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48})
        icon.addPixmap(Paint(drawing, size));
    return icon;
}

QIcon WithOnTick(const QIcon &icon)
{
    QIcon ticked;
    for (int size : {16, 20, 24, 32, 48}) {
        // The source is read in its Off state, so a tick is never drawn over a ticked image.
        const QPixmap off = icon.pixmap(size, size, QIcon::Normal, QIcon::Off);
        ticked.addPixmap(off, QIcon::Normal, QIcon::Off);
        ticked.addPixmap(icon.pixmap(size, size, QIcon::Disabled, QIcon::Off), QIcon::Disabled,
                         QIcon::Off);
        ticked.addPixmap(Ticked(off), QIcon::Normal, QIcon::On);
        // Active is the mode of a button under the mouse; it gets the tick too.
        ticked.addPixmap(Ticked(off), QIcon::Active, QIcon::On);
    }
    return ticked;
}

void Dress(QAction *action, int commandId)
{
    if (!action || action->property("gigdeckDressed").toBool())
        return;
    // Marked before the icon is set, because setIcon emits changed() and a slot calling Dress
    // again then returns at once.
    action->setProperty("gigdeckDressed", true);
    if (action->icon().isNull())
        action->setIcon(Drawn(commandId));
    // Looked at only in this one pass, so an action has to be made checkable before it is dressed.
    if (action->isCheckable()) {
        action->setIcon(WithOnTick(action->icon()));
        // Menus draw a tick for a checkable entry only when it shows no image.
        action->setIconVisibleInMenu(false);
    }
}

// For the tool bar's style sheet; the fill is the green of the tick's disc, made translucent so
// the icon's surroundings show through.
QString CheckedButtonStyle()
{
    return QStringLiteral("QToolButton:checked { background: rgba(20, 150, 50, 70);"
                          " border: 2px solid rgb(20, 130, 45); border-radius: 4px; }");
}

} // namespace ToolbarIcons
