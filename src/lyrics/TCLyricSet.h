#pragma once

#include "lyrics/TCLyricLines.h"

#include <QList>
#include <QString>

// The lyrics of one song: its timed lines and its nine tag texts.
struct TCLyricSet
{
    TCLyricLines lines;  // in file order
    QString artist;      // "ar:"
    QString album;       // "al:"
    QString title;       // "ti:"
    QString songAuthor;  // "au:"
    QString length;      // "length:"
    QString lyricWriter; // "by:"
    QString editor;      // "re:"
    QString version;     // "ve:"
    QString offset;      // "offset:"
    // Compares what was read, not how it is held.
    bool operator==(const TCLyricSet &o) const
    {
        return lines == o.lines && artist == o.artist && album == o.album && title == o.title &&
               songAuthor == o.songAuthor && length == o.length && lyricWriter == o.lyricWriter &&
               editor == o.editor && version == o.version && offset == o.offset;
    }
};
