/*
 * Shows one of two absence charts in a chart view, and can save it as a PNG picture or print it. A
 * change in either combo box calls redraw. redraw reads the working database from the session,
 * computes the data with monthlyAbsence or ratioByGrade, and hands it to drawMonthly or
 * drawRatios. Each of those builds a fresh QChart, swaps it into the view, deletes the old one and
 * sets the note under the chart. load fills the scope list and draws the first chart;
 * createChartsWindow runs it through ui::openLoaded.
 */
#include "ChartsWindow.h"

#include "data/AppError.h"
#include "data/ArabicText.h"
#include "data/Database.h"
#include "data/OutputFile.h"
#include "data/WorkingSchema.h"
#include "reports/ReportsData.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Remembered.h"
#include "ui/Style.h"
#include "ui/WindowParts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace followup {

namespace {

QFont chartFont(int size, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans Arabic"), size);
    f.setBold(bold);
    return f;
}

// A value axis on the right, as a right-to-left reader expects it.
QValueAxis *valueAxis(QChart *chart, double maximum, const QString &title)
{
    auto *axis = new QValueAxis;
    // The top is set 10% above the highest value before applyNiceNumbers rounds it, so the tallest
    // bar and its label keep some room. With nothing above zero the range falls back to 0 to 1
    // instead of being empty.
    axis->setRange(0, maximum > 0 ? maximum * 1.1 : 1);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setTitleText(title);
    axis->setTitleFont(chartFont(10));
    axis->setLabelsFont(chartFont(9));
    chart->addAxis(axis, Qt::AlignRight);
    return axis;
}

QBarCategoryAxis *categoryAxis(QChart *chart, const QStringList &labels)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(labels);
    axis->setLabelsFont(chartFont(9));
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

} // namespace

ChartsWindow::ChartsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                           QWidget *parent)
    : FixedWindow(QStringLiteral("Form14"), QStringLiteral("الرسوم البيانية للغياب"),
                  Background::Plain, Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs)
{
    ui::setBackground(this, ui::windowGrey());
    setFont(ui::font(QStringLiteral("Tahoma"), 10, true));

    // The item order must match Kind: index 0 is the monthly chart and index 1 the grade ratio,
    // and redraw compares against these values.
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("Combo1"));
    m_kind->addItems(
        {QStringLiteral("أيام الغياب حسب الشهر الهجري"), QStringLiteral("نسبة الغياب حسب الصف")});
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("Combo2"));
    m_scope->setMinimumWidth(200);

    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("Chart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setChart(new QChart);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Label3"));
    m_note->setFont(ui::font(QStringLiteral("Tahoma"), 9));

    auto *save = new QPushButton(QStringLiteral("حفظ صورة"), this);
    save->setObjectName(QStringLiteral("Command1"));
    auto *print = new QPushButton(QStringLiteral("طباعة"), this);
    print->setObjectName(QStringLiteral("Command2"));
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("Command3"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("الرسم"), this));
    top->addWidget(m_kind);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("النطاق"), this));
    top->addWidget(m_scope);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {save, print}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        bottom->addWidget(b);
    }
    bottom->addWidget(m_note, 1);
    close->setAutoDefault(false);
    close->setMinimumWidth(110);
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);
    resize(960, 620);

    // Either combo box redraws at once on a change. load blocks the scope's signals while it
    // refills the list, so this does not fire for each added item.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ChartsWindow::redraw);
    connect(m_scope, &QComboBox::currentIndexChanged, this, &ChartsWindow::redraw);
    connect(save, &QPushButton::clicked, this, &ChartsWindow::askAndSave);
    connect(print, &QPushButton::clicked, this, &ChartsWindow::askAndPrint);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void ChartsWindow::load()
{
    const data::Database working = m_session.working();
    {
        // Clearing and refilling would otherwise redraw on each index change over a half-filled
        // list. The single redraw below comes after the list is complete.
        const QSignalBlocker block(m_scope);
        m_scope->clear();
        m_scope->addItem(QStringLiteral("جميع طلاب المدرسة"));
        // Item 0 stands for the whole school, so grade names start at index 1, which redraw relies
        // on.
        m_scope->addItems(reports::gradeNames(working));
        m_scope->setCurrentIndex(0);
    }
    redraw();
}

QChart *ChartsWindow::chart() const
{
    return m_view->chart();
}

void ChartsWindow::redraw()
{
    const bool monthly = m_kind->currentIndex() == int(Kind::Monthly);
    // The ratio chart always covers all grades, so the scope list is usable only for the monthly
    // chart.
    m_scope->setEnabled(monthly);
    ui::attempt(m_dialogs, this, [&] {
        const data::Database working = m_session.working();
        if (monthly) {
            // Index 0 passes an empty grade, which monthlyAbsence treats as the whole school. The
            // chart title still uses the item's text.
            const QString grade = m_scope->currentIndex() > 0 ? m_scope->currentText() : QString();
            drawMonthly(monthlyAbsence(working, grade, chartSchoolYear(working)),
                        m_scope->currentText());
        } else {
            const std::optional<CardDays> days = data::readStudyDays(working);
            // Without stored study days the total is 0, and drawRatios then shows a note instead
            // of bars.
            const int total = days ? int(days->total()) : 0;
            drawRatios(ratioByGrade(working, total), total);
        }
    });
}

void ChartsWindow::drawMonthly(const MonthlyAbsence &data, const QString &scopeName)
{
    auto *chart = new QChart;
    QString title = QStringLiteral("أيام الغياب حسب الشهر الهجري - ") + scopeName;
    if (!data.years.isEmpty())
        title += QStringLiteral(" - ") + data.years + QStringLiteral(" هـ");
    chart->setTitle(title);
    chart->setTitleFont(chartFont(13, true));
    chart->legend()->setFont(chartFont(10));
    chart->legend()->setAlignment(Qt::AlignTop);

    auto *excused = new QBarSet(QStringLiteral("بعذر"));
    excused->setObjectName(QStringLiteral("excused"));
    excused->setColor(QColor(0x4e, 0x9a, 0x06));
    auto *unexcused = new QBarSet(QStringLiteral("بدون عذر"));
    unexcused->setObjectName(QStringLiteral("unexcused"));
    unexcused->setColor(QColor(0xcc, 0x33, 0x33));
    QStringList labels;
    double highest = 0;
    // Right to left: the first month stands on the right.
    for (auto it = data.months.crbegin(); it != data.months.crend(); ++it) {
        *excused << it->excused;
        *unexcused << it->unexcused;
        // Two lines, each word of the month under the other: whole at
        // every scale, the two Rabi' and the two Jumada told apart.
        labels << it->labelLines().join(QStringLiteral("<br>"));
        // The stack's height is excused plus unexcused. Records of another kind value are neither
        // drawn nor used to raise the axis.
        highest = std::max(highest, double(it->excused + it->unexcused));
    }
    auto *series = new QStackedBarSeries;
    series->append(excused);
    series->append(unexcused);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    series->attachAxis(categoryAxis(chart, labels));
    series->attachAxis(valueAxis(chart, highest, QStringLiteral("أيام الغياب")));

    QString note;
    // Notes are joined with single blanks and each is added only when it applies. When none
    // applies, the empty string clears the previous chart's note.
    if (data.months.isEmpty())
        note = QStringLiteral("لا توجد سجلات غياب مؤرخة في هذا النطاق.");
    if (data.undated > 0)
        note += (note.isEmpty() ? QString() : QStringLiteral(" ")) +
                QStringLiteral("سجلات بلا تاريخ لا تظهر في الرسم: %1").arg(data.undated);
    if (data.outside > 0)
        note += (note.isEmpty() ? QString() : QStringLiteral(" ")) +
                QStringLiteral("سجلات خارج العام الدراسي لا تظهر في الرسم: %1").arg(data.outside);
    m_note->setText(note);

    // The view takes the new chart but does not delete the one it held, so the old chart is
    // deleted here after the swap. Deleting it first would leave the view pointing at a freed
    // chart.
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

void ChartsWindow::drawRatios(const QList<GradeRatio> &grades, int studyDays)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("نسبة الغياب حسب الصف"));
    chart->setTitleFont(chartFont(13, true));
    chart->legend()->hide();
    if (studyDays <= 0) {
        // No bars of a guessed ratio: the note says what is missing.
        m_note->setText(reports::noStudyDaysMessage());
        QChart *old = m_view->chart();
        m_view->setChart(chart);
        delete old;
        return;
    }

    auto *ratios = new QBarSet(QStringLiteral("نسبة الغياب %"));
    ratios->setObjectName(QStringLiteral("ratio"));
    ratios->setColor(QColor(0x34, 0x65, 0xa4));
    QStringList labels;
    double highest = 0;
    // Grades are reversed like the months, so the first stored grade stands on the right. A grade
    // without a ratio shows as a zero bar.
    for (auto it = grades.crbegin(); it != grades.crend(); ++it) {
        const double value = it->ratio.value_or(0);
        *ratios << value;
        labels << it->grade;
        highest = std::max(highest, value);
    }
    auto *series = new QBarSeries;
    series->append(ratios);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value%"));
    chart->addSeries(series);
    series->attachAxis(categoryAxis(chart, labels));
    QValueAxis *axis = valueAxis(chart, highest, QStringLiteral("نسبة الغياب %"));
    // The ratio axis shows one decimal, unlike the whole numbers valueAxis sets, and nice numbers
    // are applied again after the format change.
    axis->setLabelFormat(QStringLiteral("%.1f"));
    axis->applyNiceNumbers();
    series->attachAxis(axis);

    m_note->setText(
        QStringLiteral("النسبة = أيام غياب طلاب الصف ÷ (عدد طلابه × %1 يوم دراسة)").arg(studyDays));

    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

bool ChartsWindow::saveImage(const QString &path)
{
    // Encoded in memory, then written whole or not at all.
    const QPixmap picture = m_view->grab();
    // The picture comes from grab, which takes the view at its current on-screen size, so the
    // image matches the window rather than a fixed size.
    QByteArray png;
    QBuffer buffer(&png);
    // A failed buffer open or PNG encoding stops here, before any file is touched.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        m_dialogs.error(this, QStringLiteral("تعذر حفظ الصورة: ") + data::pathText(path));
        return false;
    }
    try {
        data::writeWholeFile(path, png);
    } catch (const data::FileError &e) {
        // A full disk shows the error's own text, and any other failure shows the generic message
        // with the path. Both pass the technical text along.
        m_dialogs.error(this,
                        e.diskFull() ? e.userText()
                                     : QStringLiteral("تعذر حفظ الصورة: ") + data::pathText(path),
                        e.technicalText());
        return false;
    }
    return true;
}

void ChartsWindow::printOn(QPrinter &printer)
{
    // The orientation is set here as well because printOn is public and may be given a printer
    // that askAndPrint did not prepare.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = m_view->size();
    // The view's size is scaled to fit the page while keeping its ratio. For example, a 960 by 620
    // view on a 9000 by 6000 page becomes 9000 wide and about 5812 high.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    // The window is the view's own rectangle, so render draws in widget coordinates and the
    // painter maps them onto the scaled viewport.
    painter.setWindow(m_view->rect());
    m_view->render(&painter);
}

void ChartsWindow::askAndSave()
{
    QString path =
        m_dialogs.saveFile(this, QStringLiteral("حفظ صورة"), ui::remembered::saveFolder(),
                           {QStringLiteral("PNG (*.png)")});
    // An empty path from the dialog ends here with nothing written.
    if (path.isEmpty())
        return;
    // The check ignores case, so a typed ".PNG" is kept rather than doubled, and a name without
    // the extension gets ".png".
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    // The folder is remembered only after the file has been written.
    if (saveImage(path))
        ui::remembered::rememberSavedFile(path);
}

void ChartsWindow::askAndPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // Only an accepted dialog prints, and the printer carries the choices made in the dialog into
    // printOn.
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

QDialog *createChartsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                            QWidget *parent)
{
    auto *window = new ChartsWindow(session, dialogs, parent);
    // The window's load runs through ui::openLoaded before the window is returned.
    return ui::openLoaded(
        window, [window] { window->load(); }, dialogs);
}

} // namespace followup
