/*
 * Drives the text prompt through real modal openings and checks its title, focus, editable fields
 * and the text handed back. Since exec() blocks, each test first gives
 * testsupport::answerNextModal a callback, which runs while the dialog is up and finds widgets by
 * object name. What it sees is kept in locals and checked, along with the dialog's public members,
 * once exec() has returned. The last test covers the helper itself, with one dialog opened inside
 * another.
 */
#include "dialogs/TCDialogEnterUserText.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Searches children at any depth and gives null for an unknown name. The callers use the result
// unchecked, so a renamed widget crashes the test.
QLineEdit *field(QDialog *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

struct TitleCase
{
    int mode;
    const char *title;
};

class EnterUserTextTitle : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(EnterUserTextTitle, TitleFollowsTheMode)
{
    TCDialogEnterUserText dialog;
    dialog.m_nMode = GetParam().mode;
    QString title;
    testsupport::answerNextModal([&](QDialog *d) { title = d->windowTitle(); }, false);
    dialog.exec();
    EXPECT_EQ(title, QString::fromUtf8(GetParam().title));
}

// Modes 0 to 2 have titles of their own; 3, -1 and 99 show that values on either side fall back to
// a common one. The comparison is exact, so the blank ending the first title counts.
INSTANTIATE_TEST_SUITE_P(Modes, EnterUserTextTitle,
                         ::testing::Values(TitleCase{0, "Create A Group Of Playlists "},
                                           TitleCase{1, "Create A Set List"},
                                           TitleCase{2, "Set Song Latency"},
                                           TitleCase{3, "Enter property"},
                                           TitleCase{-1, "Enter property"},
                                           TitleCase{99, "Enter property"}));

class EnterUserTextDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.m_nMode = 2;
        dialog.m_strLine1 =
            QStringLiteral("Enter the value for the volume step size e.g. 5 (max= 100)");
        dialog.m_strLine2 = QStringLiteral(
            "The volume stepsize is unit amount by which the volume changes on each key press");
        // The starting answer that later tests look for when the dialog must leave the text alone.
        dialog.m_strText = QStringLiteral("5");
    }

    TCDialogEnterUserText dialog;
};

TEST_F(EnterUserTextDialog, OpensWithTheMembersShownAndTheAnswerFocused)
{
    bool focused = false;
    QString line1, line2, answer, selected;
    bool linesFit = false;
    testsupport::answerNextModal(
        [&](QDialog *d) {
            // The wait comes first because Qt reports no focus widget until a window of the
            // program is active.
            focused =
                QTest::qWaitForWindowActive(d) && QApplication::focusWidget() == field(d, "text");
            line1 = field(d, "line1")->text();
            line2 = field(d, "line2")->text();
            answer = field(d, "text")->text();
            selected = field(d, "text")->selectedText();
            const QLineEdit *longest = field(d, "line2");
            // Compares pixels in the field's own font. The width includes the frame, so this is a
            // lower bound for the room needed.
            linesFit = longest->width() >= longest->fontMetrics().horizontalAdvance(line2);
        },
        false);
    dialog.exec();
    EXPECT_TRUE(focused);
    EXPECT_EQ(line1, dialog.m_strLine1);
    EXPECT_EQ(line2, dialog.m_strLine2);
    EXPECT_EQ(answer, QStringLiteral("5"));
    EXPECT_EQ(selected, QStringLiteral("5")) << "typing replaces the current value";
    EXPECT_TRUE(linesFit) << "the longest explanation line is shown whole";
}

TEST_F(EnterUserTextDialog, ExplanationLinesAreReadOnlyButCanBeCopied)
{
    QString afterTyping, copied;
    bool readOnly = false;
    testsupport::answerNextModal(
        [&](QDialog *d) {
            QLineEdit *line = field(d, "line1");
            readOnly = line->isReadOnly();
            line->setFocus();
            // A read-only field ignores the typing but still takes the select and copy keys below.
            QTest::keyClicks(line, QStringLiteral("xyz"));
            afterTyping = line->text();
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
        },
        false);
    dialog.exec();
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(afterTyping, dialog.m_strLine1);
    EXPECT_EQ(copied, dialog.m_strLine1);
}

TEST_F(EnterUserTextDialog, OkReturnsTheTypedText)
{
    testsupport::answerNextModal([](QDialog *d) {
        // The "5" is selected at opening, so typing replaces it. Without the selection the result
        // would be "5  12 ".
        QTest::keyClicks(field(d, "text"), QStringLiteral("  12 "));
        d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strText, QStringLiteral("  12 ")) << "the caller trims, not the dialog";
}

TEST_F(EnterUserTextDialog, EnterPressesOkAndAnEmptyAnswerIsAccepted)
{
    testsupport::answerNextModal([](QDialog *d) {
        QLineEdit *answer = field(d, "text");
        answer->clear();
        QTest::keyClick(answer, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Null and empty strings compare equal in Qt, so either one passes.
    EXPECT_EQ(dialog.m_strText, QString());
}

// Cancel, Esc and the close box all leave what the caller set.
TEST_F(EnterUserTextDialog, CancelEscAndCloseKeepTheCallersText)
{
    const std::vector<std::function<void(QDialog *)>> leave = {
        [](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("cancel"))->click(); },
        [](QDialog *d) { QTest::keyClick(field(d, "text"), Qt::Key_Escape); },
        [](QDialog *d) { d->close(); },
    };
    // One dialog serves all three passes, so a "99" that slipped into m_strText would show at once
    // and in the passes after it.
    for (size_t i = 0; i < leave.size(); ++i) {
        SCOPED_TRACE(i);
        // The index is copied and the rest is held by reference, which is sound because the
        // callback runs inside exec() in the same pass.
        testsupport::answerNextModal([&, i](QDialog *d) {
            QTest::keyClicks(field(d, "text"), QStringLiteral("99"));
            leave[i](d);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.m_strText, QStringLiteral("5"));
    }
}

// The dialog re-reads its members at every opening, as the callers reuse nothing else.
TEST_F(EnterUserTextDialog, EachOpeningShowsTheCurrentMembers)
{
    // This opening does nothing but put the first values on show, so that the second could reveal
    // stale ones.
    testsupport::answerNextModal([](QDialog *) {}, false);
    dialog.exec();
    dialog.m_nMode = 1;
    dialog.m_strText = QStringLiteral("Set 2");
    QString title, answer;
    testsupport::answerNextModal(
        [&](QDialog *d) {
            title = d->windowTitle();
            answer = field(d, "text")->text();
        },
        false);
    dialog.exec();
    EXPECT_EQ(title, QStringLiteral("Create A Set List"));
    EXPECT_EQ(answer, QStringLiteral("Set 2"));
}

// A prompt opened from inside another modal dialog is answered by its own helper.
TEST(AnswerNextModal, AnswersANestedDialogFromInsideTheOuterOne)
{
    QDialog outer;
    TCDialogEnterUserText inner;
    int innerResult = -1;
    testsupport::answerNextModal([&](QDialog *) {
        // Registered only once the outer dialog is up, so the next modal it meets is the inner
        // one. inner.exec() then runs its own event loop within the outer callback.
        testsupport::answerNextModal(
            [](QDialog *d) { QTest::keyClicks(field(d, "text"), QStringLiteral("Tallowmere")); });
        innerResult = inner.exec();
    });
    // The outer dialog has no buttons, so its Accepted comes from the helper, which accepts after
    // the callback unless told otherwise.
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_EQ(innerResult, QDialog::Accepted);
    EXPECT_EQ(inner.m_strText, QStringLiteral("Tallowmere"));
}

} // namespace
