#pragma once

#include "lyrics/TCLyricLines.h"

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

enum class TCLyricTag : quint8 {
    Artist,      // "ar:"
    Album,       // "al:"
    Title,       // "ti:"
    SongAuthor,  // "au:"
    Length,      // "length:"
    LyricWriter, // "by:"
    Editor,      // "re:"
    Version,     // "ve:"
    Offset,      // "offset:"
};
constexpr int kLyricTagCount = 9;

// The lyrics of one song: its timed lines and its nine tag texts.
class TCLyricSet
{
public:
    TCLyricLines lines; // in file order

    // Empty when the file did not set it.
    QString Tag(TCLyricTag tag) const;
    void SetTag(TCLyricTag tag, QStringView text);
    // Sets the tags that have a text here (Latin-1 or UTF-16), as SetTag would one by one:
    // an empty text clears its tag.
    using TagTexts = std::array<std::optional<QAnyStringView>, kLyricTagCount>;
    void SetTags(const TagTexts &texts);

    QString artist() const { return Tag(TCLyricTag::Artist); }
    QString album() const { return Tag(TCLyricTag::Album); }
    QString title() const { return Tag(TCLyricTag::Title); }
    QString songAuthor() const { return Tag(TCLyricTag::SongAuthor); }
    QString length() const { return Tag(TCLyricTag::Length); }
    QString lyricWriter() const { return Tag(TCLyricTag::LyricWriter); }
    QString editor() const { return Tag(TCLyricTag::Editor); }
    QString version() const { return Tag(TCLyricTag::Version); }
    QString offset() const { return Tag(TCLyricTag::Offset); }

    // Compares what was read, not how it is held.
    bool operator==(const TCLyricSet &o) const { return lines == o.lines && m_Tags == o.m_Tags; }

private:
    // The tags that have a text, in one buffer: every song of a show has a set, and nine
    // strings each would cost more than most sets' tags. Each entry is the tag's number, its
    // size in two units, then its text; entries go in tag order, so equal tags are equal
    // buffers.
    QString m_Tags;
};
