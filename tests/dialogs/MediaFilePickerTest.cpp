// The media file picker: the filter from the valid media types, its Qt form, the quoted list
// of a selection, and the real QFileDialog with its default extension and initial name.

#include "dialogs/MediaFilePicker.h"
#include "model/TCOptions.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The picker works on the global options, so the fixture puts back the four it touches and no test
// leaks into the next.
class MediaFilePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown() reads these back by position, so both lists must keep the same order.
        saved = {g_Options.m_strValidMediaFileExtensions, g_Options.m_strLastMediaFileName,
                 g_Options.m_strLastMediaFileExtSpec, g_Options.m_strDocFolder};
        // The media types are not cleared here; the tests that need them set their own.
        g_Options.m_strLastMediaFileName.clear();
        g_Options.m_strLastMediaFileExtSpec.clear();
        g_Options.m_strDocFolder.clear();
    }
    void TearDown() override
    {
        g_Options.m_strValidMediaFileExtensions = saved.value(0);
        g_Options.m_strLastMediaFileName = saved.value(1);
        g_Options.m_strLastMediaFileExtSpec = saved.value(2);
        g_Options.m_strDocFolder = saved.value(3);
    }
    QStringList saved;
};

} // namespace

TEST_F(MediaFilePickerTest, FilterFollowsTheMediaTypesAndStoresThemInLowerCase)
{
    struct Case
    {
        // The option before and after the call, then the program's own filter and its Qt form.
        const char *types, *storedAfter, *filter, *qt;
    };
    const Case cases[] = {
        {"mid mp3 wav wma", "mid mp3 wav wma",
         "Media Files (*.mid, *.mp3, *.wav, *.wma) | *.mid; *.mp3; *.wav; *.wma||",
         "Media Files (*.mid *.mp3 *.wav *.wma)"},
        {"MP3 Wav", "mp3 wav", "Media Files (*.mp3, *.wav) | *.mp3; *.wav||",
         "Media Files (*.mp3 *.wav)"},
        // No type at all: the program's own default filter.
        {"  ", "  ", "Media Files  (*.mp3, *.wav, *.mid, *.wma) | *.mp3; *.wav; *.mid;*.wma||",
         "Media Files (*.mp3 *.wav *.mid *.wma)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.types);
        g_Options.m_strValidMediaFileExtensions = QString::fromUtf8(c.types);
        // Building the filter also writes the types back in lower case, "MP3 Wav" as "mp3 wav", so
        // the option is checked only after this call. A blank option is left as it was.
        const QString filter = BuildMediaFileFilter();
        EXPECT_EQ(filter, QString::fromUtf8(c.filter));
        EXPECT_EQ(g_Options.m_strValidMediaFileExtensions, QString::fromUtf8(c.storedAfter));
        // The Qt form drops the part after the bar and the commas, and the double blank in the
        // default filter becomes one.
        EXPECT_EQ(QtFileDialogFilter(filter), QString::fromUtf8(c.qt));
    }
}

TEST_F(MediaFilePickerTest, ASelectionBecomesQuotedPathsEachFollowedByABlank)
{
    // The quotes keep a path with blanks in one piece. The last path has its trailing blank too,
    // while an empty selection gives no blank at all.
    EXPECT_EQ(QuotedListFromFileDialog({"/music/My Songs/a.mp3"}), "\"/music/My Songs/a.mp3\" ");
    EXPECT_EQ(QuotedListFromFileDialog({"/m/a.wav", "/m/b c.wav", "/m/d.mid"}),
              "\"/m/a.wav\" \"/m/b c.wav\" \"/m/d.mid\" ");
    EXPECT_EQ(QuotedListFromFileDialog({}), "");
}

TEST_F(MediaFilePickerTest, PickerOpensOnTheLastFileWithItsTypeAndReturnsEveryPick)
{
    QTemporaryDir dir;
    const QString a = testsupport::writeWav(dir, "set/a.wav", 0.1);
    // In the same folder as the first file, so that bare names can pick both, and with a blank in
    // its name to test the quoting.
    const QString b = testsupport::writeWav(dir, "set/b c.wav", 0.1);
    g_Options.m_strValidMediaFileExtensions = QStringLiteral("MP3 Wav");
    g_Options.m_strLastMediaFileName = a;
    // Differs from the last file's .wav on purpose: the suffix expected below is "mp3", so it must
    // come from this pattern and not from the file name.
    g_Options.m_strLastMediaFileExtSpec = QStringLiteral("*.mp3");

    QStringList filters;
    QString suffix, folder, typed;
    bool several = false;
    testsupport::answerNextModal([&](QDialog *d) {
        auto *picker = qobject_cast<QFileDialog *>(d);
        // A failed ASSERT leaves only this callback; the test goes on after the picker closes.
        ASSERT_TRUE(picker);
        filters = picker->nameFilters();
        suffix = picker->defaultSuffix();
        folder = picker->directory().absolutePath();
        several = picker->fileMode() == QFileDialog::ExistingFiles;
        // The object name belongs to Qt's own file dialog, so this finds nothing if a native one
        // is shown.
        auto *name = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        typed = name->text();
        // Qt's file dialog reads several quoted names as a multiple selection, resolved against
        // the folder it shows.
        name->setText(QStringLiteral("\"a.wav\" \"b c.wav\""));
    });
    QStringList picked;
    ASSERT_TRUE(PickMediaFiles(nullptr, true, picked));
    EXPECT_EQ(filters, QStringList{"Media Files (*.mp3 *.wav)"});
    EXPECT_EQ(suffix, "mp3");
    EXPECT_EQ(folder, QFileInfo(a).absolutePath());
    EXPECT_EQ(typed, "a.wav");
    EXPECT_TRUE(several);
    // Full paths are expected, in the order typed.
    EXPECT_EQ(picked, (QStringList{a, b}));

    // With no callback and false the picker is dismissed without a choice, which must be reported
    // as false.
    testsupport::answerNextModal(nullptr, false);
    EXPECT_FALSE(PickMediaFiles(nullptr, false, picked));
}
