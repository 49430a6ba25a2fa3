#pragma once

#include "lyrics/TCLyric.h"

#include <QList>
#include <QString>

// The lyrics of one song: its timed lines and its nine tag texts.
struct TCLyricSet {
    QList<TCLyric> lines; // in file order
    QString artist;       // "ar:"
    QString album;        // "al:"
    QString title;        // "ti:"
    QString songAuthor;   // "au:"
    QString length;       // "length:"
    QString lyricWriter;  // "by:"
    QString editor;       // "re:"
    QString version;      // "ve:"
    QString offset;       // "offset:"

    bool operator==(const TCLyricSet &) const = default;
};
