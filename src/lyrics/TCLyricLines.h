#pragma once

#include "lyrics/TCLyric.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <iterator>
#include <vector>

// The timed lines of one song, held compactly: a show holds hundreds of thousands of lines,
// so each is a 16-byte record into one text buffer per song. The buffer is Latin-1 when every
// character fits, else UTF-8 or UTF-16, whichever is smaller (UTF-16 also when a text is not
// well-formed, which UTF-8 would not keep). Lines are handed out as TCLyric values whose texts
// are their own, so they outlive the set. Copies share the data.
class TCLyricLines
{
public:
    // Walks the lines as TCLyric values.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TCLyric;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = TCLyric;

        const_iterator() = default;
        const_iterator(const TCLyricLines *lines, qsizetype index)
            : m_pLines(lines), m_nIndex(index)
        {
        }
        TCLyric operator*() const { return m_pLines->at(m_nIndex); }
        const_iterator &operator++()
        {
            ++m_nIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator was = *this;
            ++m_nIndex;
            return was;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const TCLyricLines *m_pLines = nullptr;
        qsizetype m_nIndex = 0;
    };

    // A line whose text is a view into a text the caller keeps until the lines are made: a
    // file read goes into the compact form without a string for each line.
    template <typename View> struct ViewLine
    {
        View text;
        int start = 0;
        int end = TCLyric::kOpenEnd;
        int kind = 0;
    };
    using Latin1Line = ViewLine<QLatin1StringView>;
    using Utf16Line = ViewLine<QStringView>;

    TCLyricLines() = default;
    TCLyricLines(const QList<TCLyric> &lines);
    explicit TCLyricLines(const std::vector<Latin1Line> &lines);
    explicit TCLyricLines(const std::vector<Utf16Line> &lines);
    TCLyricLines(std::initializer_list<TCLyric> lines) : TCLyricLines(QList<TCLyric>(lines)) {}

    qsizetype size() const { return m_Records.size(); }
    bool isEmpty() const { return m_Records.isEmpty(); }
    TCLyric at(qsizetype i) const;
    TCLyric operator[](qsizetype i) const { return at(i); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    QList<TCLyric> toList() const;

    // One field of line i, without decoding its text.
    QString LineText(qsizetype i) const;
    int LineStart(qsizetype i) const { return m_Records.at(i).start; }
    int LineEnd(qsizetype i) const { return m_Records.at(i).end; }
    int LineKind(qsizetype i) const { return int(m_Records.at(i).kind); }

    void append(const TCLyric &line);
    void clear();

    // Compares the lines, not how their texts are held.
    bool operator==(const TCLyricLines &o) const;

private:
    enum class Encoding : quint8 { Latin1, Utf8, Utf16 };

    struct Record
    {
        quint32 offset = 0;     // into m_Text
        quint32 bytes : 28 = 0; // a lyric file is at most 64 MB: 192 MB as UTF-8
        quint32 kind : 4 = 0;   // the file's four voices and a little room
        qint32 start = 0;
        qint32 end = 0;

        bool operator==(const Record &) const = default;
    };

    static Encoding EncodingFor(const std::vector<Utf16Line> &lines);
    bool Holds(QStringView text) const;
    template <typename Line> void Fill(const std::vector<Line> &lines);
    qsizetype TextBytes(QStringView text) const;
    static qsizetype TextBytes(QLatin1StringView text);
    void WriteText(char *to, QStringView text) const;
    static void WriteText(char *to, QLatin1StringView text);
    template <typename Line>
    static Record RecordOf(qsizetype offset, qsizetype bytes, const Line &line);

    QList<Record> m_Records;
    QByteArray m_Text;
    Encoding m_Encoding = Encoding::Latin1;
};
