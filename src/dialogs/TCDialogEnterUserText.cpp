#include "dialogs/TCDialogEnterUserText.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The dialog's layout was drawn in dialog units; these convert them for the font in use
// so the proportions hold on any screen.
double dialogUnitX(const QFontMetrics &fm)
{
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (width / 26 + 1) / 2 / 4.0;
}

constexpr int kEditWidthUnits = 287;
constexpr int kButtonWidthUnits = 50;
constexpr int kButtonGapUnits = 29;

QLineEdit *makeExplanationLine(QWidget *parent, const char *name)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    // Read-only keeps selection and copy; click focus lets the text be selected without
    // putting the lines into the Tab cycle of answer, OK and Cancel.
    line->setReadOnly(true);
    line->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    line->setPalette(palette);
    return line;
}

} // namespace

TCDialogEnterUserText::TCDialogEnterUserText(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Text"));

    m_ctlText = new QLineEdit(this);
    m_ctlText->setObjectName(QStringLiteral("text"));
    m_ctlOk = new QPushButton(QStringLiteral("&OK"), this);
    m_ctlOk->setObjectName(QStringLiteral("ok"));
    m_ctlOk->setDefault(true);
    m_ctlCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_ctlCancel->setObjectName(QStringLiteral("cancel"));
    m_ctlLine1 = makeExplanationLine(this, "line1");
    m_ctlLine2 = makeExplanationLine(this, "line2");

    const double unit = dialogUnitX(fontMetrics());
    const int buttonWidth = int(kButtonWidthUnits * unit);
    m_ctlOk->setMinimumWidth(buttonWidth);
    m_ctlCancel->setMinimumWidth(buttonWidth);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ctlOk);
    buttons->addSpacing(int(kButtonGapUnits * unit));
    buttons->addWidget(m_ctlCancel);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_ctlLine1);
    layout->addWidget(m_ctlLine2);
    layout->addWidget(m_ctlText);
    layout->addLayout(buttons);
    // The dialog is as large as its content: no resizing, as the prompt it replaces.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_ctlText, m_ctlOk);
    setTabOrder(m_ctlOk, m_ctlCancel);

    connect(m_ctlOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ctlCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TCDialogEnterUserText::TitleForMode(int mode)
{
    switch (mode) {
    case 0:
        return LoadString(Ids::TitleCreateGroup);
    case 1:
        return LoadString(Ids::TitleCreateSetList);
    case 2:
        return LoadString(Ids::SongLatencyTitle);
    default:
        return LoadString(Ids::TitleEnterProperty);
    }
}

// Opening moves the members into the controls before the window is sized and shown, so
// every exec() starts from what the caller has just set.
void TCDialogEnterUserText::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        m_ctlLine1->setText(m_strLine1);
        m_ctlLine2->setText(m_strLine2);
        m_ctlText->setText(m_strText);
        // Long explanations would otherwise open scrolled to their end.
        m_ctlLine1->setCursorPosition(0);
        m_ctlLine2->setCursorPosition(0);
        setWindowTitle(TitleForMode(m_nMode));
        fitWidthToLines();
    }
    QDialog::setVisible(visible);
    if (visible) {
        // Selected, so a value prompt's current value is replaced by what is typed.
        m_ctlText->setFocus(Qt::OtherFocusReason);
        m_ctlText->selectAll();
    }
}

void TCDialogEnterUserText::accept()
{
    m_strLine1 = m_ctlLine1->text();
    m_strLine2 = m_ctlLine2->text();
    m_strText = m_ctlText->text();
    QDialog::accept();
}

// All three fields share the width of the longest explanation line, at least the width
// of the original layout and at most what the screen can show; a longer text scrolls.
void TCDialogEnterUserText::fitWidthToLines()
{
    const QFontMetrics fm = m_ctlLine1->fontMetrics();
    const int chrome = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_ctlLine1) +
                       2 * fm.horizontalAdvance(QLatin1Char('x'));
    const int textWidth =
        qMax(fm.horizontalAdvance(m_strLine1), fm.horizontalAdvance(m_strLine2)) + chrome;

    int width = qMax(int(kEditWidthUnits * dialogUnitX(fontMetrics())), textWidth);
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const int margins =
            layout()->contentsMargins().left() + layout()->contentsMargins().right();
        width = qMin(width, screen->availableGeometry().width() * 9 / 10 - margins);
    }
    for (QLineEdit *field : {m_ctlLine1, m_ctlLine2, m_ctlText})
        field->setMinimumWidth(width);
}

bool TCDialogEnterUserText::Ask(QWidget *parent, int mode, const QString &line1,
                                const QString &line2, QString &text)
{
    TCDialogEnterUserText dialog(parent);
    dialog.m_nMode = mode;
    dialog.m_strLine1 = line1;
    dialog.m_strLine2 = line2;
    dialog.m_strText = text;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.m_strText;
    return true;
}
