// The private-profile file: Windows read and write semantics on real files.

#include "platform/ProfileFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened looks the same as an empty one here.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProfileFileTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Also sets the member path, which the tests later read back; a second call overwrites
    // test.ini. The load is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    ProfileFile Loaded(const QByteArray &bytes)
    {
        path = testsupport::writeFile(dir, "test.ini", bytes);
        ProfileFile file(path);
        EXPECT_TRUE(file.load());
        return file;
    }

    QTemporaryDir dir;
    QString path;
};

// The order of lines matters: "first" has to precede "second", and the second Main section has to
// follow another section, for the cases on duplicates to mean anything.
const QByteArray kSample = "; comment line\n"
                           "  [ Main ]  \n"
                           "Name = Glass water  \n"
                           "Quoted=\"  kept inside  \"\n"
                           "Single='x'\n"
                           "Lone=\"\n"
                           "Empty=\n"
                           "NoEquals\n"
                           "dup=first\n"
                           "DUP=second\n"
                           "Number=  -42xyz\n"
                           "Word=abc\n"
                           "Plus=+7\n"
                           "Blank=   \n"
                           "[other]\n"
                           "Name=other section\n"
                           "[MAIN]\n"
                           "Late=in a second Main section\n";

} // namespace

TEST_F(ProfileFileTest, ReadsStringsTheWindowsWay)
{
    const ProfileFile file = Loaded(kSample);
    const struct
    {
        const char *section, *key, *defaultValue, *expected;
    } cases[] = {
        {"Main", "Name", "d", "Glass water"},       // trimmed both sides
        {"main", "NAME", "d", "Glass water"},       // names ignore case
        {"Main", "Quoted", "d", "  kept inside  "}, // one pair of quotes dropped
        {"Main", "Single", "d", "x"},
        {"Main", "Lone", "d", "\""},    // an unmatched quote stays
        {"Main", "Empty", "d", ""},     // present but empty: not the default
        {"Main", "Blank", "d", ""},     // blanks only: trimmed to empty
        {"Main", "NoEquals", "d", "d"}, // a line without "=" holds no key
        {"Main", "dup", "d", "first"},  // the first key of a name wins
        {"Main", "Late", "d", "d"},     // only the first section of a name is read
        {"Other", "Name", "d", "other section"},
        {"Main", "Missing", "fallback  ", "fallback"},       // default loses trailing blanks
        {"Main", "Missing", "\"as given\"", "\"as given\""}, // but keeps its quotes
        {"Missing", "Name", "", ""},
    };
    for (const auto &c : cases) {
        // The marker shows that out is written in every case, also when the answer is empty. The
        // count is the length of the text without a terminator.
        QString out = "untouched";
        const int count = file.readString(c.section, c.key, c.defaultValue, out);
        EXPECT_EQ(out, c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(count, out.size()) << c.key;
    }
}

// Text that is present but not a number gives 0, while an empty, blank or missing value gives the
// default of 99.
TEST_F(ProfileFileTest, ReadsIntegersTheWindowsWay)
{
    const ProfileFile file = Loaded(kSample);
    const struct
    {
        const char *key;
        int expected;
    } cases[] = {
        {"Number", -42},                // blanks, sign, digits up to the first non-digit
        {"Plus", 7},     {"Word", 0},   // not a number
        {"Empty", 99},   {"Blank", 99}, // nothing to read: the default
        {"Missing", 99},
    };
    for (const auto &c : cases)
        EXPECT_EQ(file.readInt("Main", c.key, 99), c.expected) << c.key;
}

// One place of the buffer is kept for a terminator, so at most size - 1 characters come back: with
// a size of 3, "abc" is cut to "ab" and the count is 2. A size of 0 gives a count of 0, not -1.
TEST_F(ProfileFileTest, LongValuesAreCutToTheBuffer)
{
    const QByteArray value(5000, 'v');
    const ProfileFile file = Loaded("[S]\nLong=" + value + "\nShort=abc\n");
    QString out;
    EXPECT_EQ(file.readString("S", "Long", "", out), ProfileFile::kReadBufferChars - 1);
    EXPECT_EQ(out, QString(value.left(ProfileFile::kReadBufferChars - 1)));
    EXPECT_EQ(file.readString("S", "Short", "", out, 3), 2);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(file.readString("S", "Short", "", out, 0), 0);
}

TEST_F(ProfileFileTest, MissingFileLoadsNothingAndSaveCreatesIt)
{
    ProfileFile file(dir.filePath("new.ini"));
    EXPECT_FALSE(file.load());
    EXPECT_FALSE(file.contains("S", "k"));
    // A file that opens but cannot be read through is unreadable too.
    EXPECT_FALSE(ProfileFile("/proc/self/mem").load());
    // After a failed load the object can still be filled and saved. The new file gets LF line ends
    // and no blank line before its first section.
    file.writeString("S", "k", "v");
    file.writeString("S", "n", "1");
    ASSERT_TRUE(file.save());
    EXPECT_EQ(ReadBytes(file.path()), "[S]\nk=v\nn=1\n");
}

// Added lines take over the CR LF style of the file. "Added" goes after the last key and before
// the blank line that closes its section, and a new section is set off by a blank line. Section
// and key are matched without case, so "name" updates the existing Name line instead of adding
// another.
TEST_F(ProfileFileTest, WritesKeepEverythingElse)
{
    ProfileFile file = Loaded("; keep me\r\n"
                              "[Main]\r\n"
                              "Name=old\r\n"
                              "other = 1\r\n"
                              "\r\n"
                              "[Second]\r\n"
                              "x=y\r\n");
    file.writeString("MAIN", "name", "new value"); // replaced in place, spelling kept
    file.writeString("main", "Added", "2");        // after the section's last key
    file.writeString("Third", "z", "3");           // a new section at the end
    ASSERT_TRUE(file.save());
    EXPECT_EQ(ReadBytes(path), "; keep me\r\n"
                               "[Main]\r\n"
                               "Name=new value\r\n"
                               "other = 1\r\n"
                               "Added=2\r\n"
                               "\r\n"
                               "[Second]\r\n"
                               "x=y\r\n"
                               "\r\n"
                               "[Third]\r\n"
                               "z=3\r\n");
}

TEST_F(ProfileFileTest, LineBreaksInAValueCannotAddKeys)
{
    ProfileFile file(dir.filePath("inject.ini"));
    // Each CR and each LF becomes one space, so the lone \n leaves one space and the \r\n two.
    file.writeString("Main", "Song", "a\n[Main]\r\nAdmin=Yes");
    ASSERT_TRUE(file.save());

    // A second object reads the file from disk, so the result does not depend on what the first
    // still holds in memory.
    ProfileFile reread(file.path());
    ASSERT_TRUE(reread.load());
    QString out;
    reread.readString("Main", "Song", "", out);
    EXPECT_EQ(out, "a [Main]  Admin=Yes");
    EXPECT_FALSE(reread.contains("Main", "Admin"));
}

// The encoding has to be remembered from load to save, together with the mark and the line ends,
// or the byte comparison fails. UTF-8 is covered with and without a mark, UTF-16 only with one.
TEST_F(ProfileFileTest, Utf8AndUtf16FilesReadAndWriteBackInTheirEncoding)
{
    const QString text = QString::fromUtf8("[Main]\r\nName=Caf\u00e9 \u266b\r\n");
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + testsupport::utf16le(text);
    const struct
    {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"utf-8", text.toUtf8()},
        {"utf-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf-16le with mark", utf16},
    };
    for (const auto &c : cases) {
        // Loaded rewrites the same test.ini in each round, so path refers to the current case's
        // bytes.
        ProfileFile file = Loaded(c.bytes);
        QString out;
        file.readString("Main", "Name", "", out);
        EXPECT_EQ(out, QString::fromUtf8("Caf\u00e9 \u266b")) << c.label;

        // Writing the same value back leaves the bytes as they were.
        file.writeString("Main", "Name", out);
        ASSERT_TRUE(file.save());
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.label;
    }
}

// The missing folders are not created by the save, and the caller learns of the failure only
// through the return value checked here.
TEST_F(ProfileFileTest, FailedSaveReportsFalse)
{
    ProfileFile file(dir.filePath("no/such/folder/x.ini"));
    file.writeString("S", "k", "v");
    EXPECT_FALSE(file.save());
    EXPECT_FALSE(QFile::exists(file.path()));
}
