/*
 * Builds a fixed-size modal box from labels, a group box and one button. The constructor takes its
 * main text from ProgramLine, which joins the program name, the version macro and the compile
 * date. ProgramLine is static, so the same text can be had without making a dialog.
 */
#include "app/CAboutDlg.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#ifndef GIGDECK_VERSION
// Used when the build does not define a version itself.
#define GIGDECK_VERSION "1.0.0"
#endif

namespace {

// __DATE__ reads "Mmm dd yyyy", with a blank for the tens of a one-digit day.
QString BuildDate()
{
    // simplified() turns the two blanks before a one-digit day into one, so that the "d" in the
    // format matches it.
    const QDate date =
        QDate::fromString(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    // If the date cannot be parsed, the compiler's own text is shown unchanged.
    return date.isValid() ? QLocale(QLocale::English).toString(date, QStringLiteral("d MMMM yyyy"))
                          : QString::fromLatin1(__DATE__);
}

} // namespace

QString CAboutDlg::ProgramLine()
{
    return LoadString(Ids::ProgramName) + QStringLiteral(" Version ") +
           QStringLiteral(GIGDECK_VERSION) + QStringLiteral(" 64 Bit ") + BuildDate();
}

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About ") + LoadString(Ids::ProgramName));

    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto *program = new QLabel(ProgramLine(), this);
    program->setObjectName(QStringLiteral("ProgramLine"));

    auto *note = new QGroupBox(this);
    auto *noteLayout = new QVBoxLayout(note);
    auto *noteText = new QLabel(QStringLiteral("This product plays its media through GStreamer,\n"
                                               "the open source multimedia framework"),
                                note);
    noteText->setObjectName(QStringLiteral("MediaNote"));
    noteLayout->addWidget(noteText);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->addWidget(program);
    texts->addWidget(note);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
