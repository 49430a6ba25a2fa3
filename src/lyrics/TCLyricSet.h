#pragma once

#include "lyrics/TCLyric.h"

#include <QList>
#include <QString>

// The lyrics of one song: its timed lines and its nine tag texts.
struct TCLyricSet
{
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
    // The characters of the line texts read from a file, in one piece: a show holds hundreds
    // of thousands of lines, and one allocation each would cost more than the texts. Those
    // lines' texts point into it (QString::fromRawData); copies of the set share it, so the
    // texts stay valid while any copy lives. A line copied out of every set must get a
    // text of its own (GetLyricWindow does).
    QString lineTexts;

    // Compares what was read, not how it is held.
    bool operator==(const TCLyricSet &o) const
    {
        return lines == o.lines && artist == o.artist && album == o.album && title == o.title &&
               songAuthor == o.songAuthor && length == o.length && lyricWriter == o.lyricWriter &&
               editor == o.editor && version == o.version && offset == o.offset;
    }
};
