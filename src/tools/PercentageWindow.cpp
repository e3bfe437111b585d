/*
 * Builds the absence percentage calculator: two whole-number fields, a boxed result label and two
 * buttons, all placed in twips through ui::place. Pressing the default button runs compute(). It
 * reads both fields and passes them to absencePercentage with the system locale's decimal point.
 * It then either shows the text or, when no percentage results, warns and gives focus back to the
 * study field. Escape closes the window.
 */
#include "PercentageWindow.h"

#include "Percentage.h"
#include "data/StudyDays.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace tools {

namespace {

// Places a right-aligned caption beside its field at the same top; AlignAbsolute keeps right
// meaning right under the window's right-to-left direction.
QLabel *addCaption(QWidget *parent, const QString &text, int top)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    ui::place(label, 3120, top, 1500, 375);
    return label;
}

} // namespace

PercentageWindow::PercentageWindow(ui::Dialogs &dialogs, QWidget *parent)
    : FixedWindow(QStringLiteral("Form7"), QStringLiteral("حساب نسبة الغياب"), 4800, 2895,
                  Background::Grey, Escape::Closes, parent),
      m_dialogs(dialogs)
{
    QFont font = ui::font(QStringLiteral("Tahoma"), 10, true);
    // The bold Tahoma is built at 10 points and then set to exactly 9.75 points, a fractional size
    // the integer argument cannot carry.
    font.setPointSizeF(9.75);
    setFont(font);

    m_study = addField(0, QStringLiteral("عدد أيام الدراسة"), 240);
    m_absence = addField(1, QStringLiteral("عدد أيام الغياب"), 840);

    addCaption(this, QStringLiteral("نسبة الغياب"), 1440);
    m_result = new QLabel(QStringLiteral("0"), this);
    m_result->setObjectName(QStringLiteral("Label2"));
    m_result->setAlignment(Qt::AlignCenter);
    m_result->setFrameShape(QFrame::Box);
    ui::setBackground(m_result, Qt::white);
    ui::place(m_result, 2160, 1440, 855, 375);

    m_compute = new QPushButton(QStringLiteral("أحسب"), this);
    m_compute->setObjectName(QStringLiteral("Command1"));
    // As the default button, it is pressed by Enter in either field, which runs compute().
    m_compute->setDefault(true);
    ui::place(m_compute, 2760, 2160, 1335, 495);

    // Esc closes the window through QDialog's own cancel handling.
    m_exit = new QPushButton(QStringLiteral("خروج"), this);
    m_exit->setObjectName(QStringLiteral("Command2"));
    ui::place(m_exit, 840, 2160, 1335, 495);

    connect(m_compute, &QPushButton::clicked, this, &PercentageWindow::compute);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

ui::NumberEdit *PercentageWindow::addField(int index, const QString &caption, int top)
{
    auto *field = new ui::NumberEdit(this);
    field->setObjectName(QStringLiteral("Text1(%1)").arg(index));
    // Whole numbers 0-999, so at most three characters: typing takes digits
    // only, pasting only such a number. (No maxLength: it would cut a pasted
    // "1000" down to "100" instead of refusing it.)
    field->setMaximum(::data::kMaxStudyDays);
    field->setAlignment(Qt::AlignCenter);
    field->setText(QStringLiteral("0"));
    ui::place(field, 2160, top, 855, 375);
    addCaption(this, caption, top);
    // A zero is kept selected so that the next digit typed replaces it.
    connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        // An empty field is skipped so a cleared field stays empty; any text whose value is zero,
        // such as "0", is selected.
        if (!text.isEmpty() && field->value() == 0)
            field->selectAll();
    });
    return field;
}

void PercentageWindow::compute()
{
    const std::optional<QString> percentage =
        absencePercentage(m_absence->value(), m_study->value(), QLocale::system().decimalPoint());
    if (!percentage) {
        m_dialogs.message(this, QStringLiteral("    لا يمكن أن يكون عدد أيام الدراسة صفر    "));
        m_study->setFocus(Qt::OtherFocusReason);
        return;
    }
    // On the failing path above, the label keeps its previous result.
    m_result->setText(*percentage);
}

} // namespace tools
