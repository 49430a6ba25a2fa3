#pragma once

// One Windows private-profile (ini) file held in memory, read and written with the
// semantics of GetPrivateProfileString, GetPrivateProfileInt and
// WritePrivateProfileString: sections in [brackets], section and key names compared
// without regard to case, values trimmed, the first section and the first key of a
// name win. The file's own lines are kept, so a save changes only the keys written.
// This is deliberately not QSettings' INI format, which escapes values and turns
// commas into lists. Owned and called by one thread (the UI thread).

#include <QString>
#include <QStringConverter>
#include <QStringList>

class ProfileFile
{
public:
    // The read buffer the program passes; a value read into it keeps at most one
    // character less (the Windows buffer also holds the terminating null).
    static constexpr int kReadBufferChars = 4092;

    explicit ProfileFile(const QString &path);

    const QString &path() const { return m_path; }

    // Reads the file. False, leaving no sections, when it cannot be opened for
    // reading or cannot be read through. UTF-8 unless a byte-order mark says UTF-16
    // (or UTF-32).
    bool load();

    // Writes every line atomically, in the encoding the file was read in; on any
    // failure the previous file stays as it was. The folder must exist.
    bool save() const;

    // GetPrivateProfileString: the value of `key` in `section`, or `defaultValue`
    // (trailing blanks dropped) when the key is missing. Surrounding matching quotes
    // of a stored value are dropped; the text is cut to bufferChars - 1 characters.
    // Returns the number of characters placed in `out`. A key present with an empty
    // value reads as empty, not as the default.
    int readString(const QString &section, const QString &key, const QString &defaultValue,
                   QString &out, int bufferChars = kReadBufferChars) const;

    // GetPrivateProfileInt: the leading decimal number of the value (blanks
    // skipped, optional sign); 0 when the value is not a number; `defaultValue`
    // when the key is missing or its value is empty.
    int readInt(const QString &section, const QString &key, int defaultValue) const;

    bool contains(const QString &section, const QString &key) const;

    // WritePrivateProfileString: replaces the value of an existing key in place,
    // else adds the key at the end of its section, else adds the section at the end
    // of the file. Line breaks in the value become blanks, so a value can never
    // start a new key or section.
    void writeString(const QString &section, const QString &key, const QString &value);

    // The file's lines as they will be saved.
    const QStringList &lines() const { return m_lines; }

private:
    struct SectionRange
    {
        qsizetype header = -1; // -1 when the section does not exist
        qsizetype end = 0;     // one past its last line
    };

    SectionRange findSection(const QString &section) const;
    qsizetype findKey(const SectionRange &range, const QString &key, QString *value) const;

    QString m_path;
    QStringList m_lines;
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    bool m_writeBom = false;
    QString m_lineEnd = QStringLiteral("\n");
};
