#pragma once

// The dialogs were drawn in dialog units, a quarter of the font's average character width
// across and an eighth of its height down; these turn them into pixels for the font in use,
// so the proportions hold at any type size.

#include <QFontMetrics>
#include <QString>

inline int DialogUnitsX(const QFontMetrics &fm, int units)
{
    const int average = (fm.horizontalAdvance(QStringLiteral(
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                             26 +
                         1) /
                        2;
    return units * average / 4;
}

inline int DialogUnitsY(const QFontMetrics &fm, int units)
{
    return units * fm.height() / 8;
}
