/*
 * Drives the reports window through its own widgets to check that the monthly absence, monthly
 * lateness and annual record buttons read the grade, section and whole-grade choice from the
 * window itself. Each test builds a fresh working school with three students and two entries. A
 * scripted dialog source and a recording report sink are handed to the window before it loads and
 * shows. A test picks a section in the combo box, queues the answers the button will ask for and
 * clicks. It then reads the dialog calls, the templates sent to the sink and the rows left in the
 * sheet tables.
 */
#include "Fixtures.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "SheetTestData.h"
#include "TestMain.h"

#include "reports/ReportsWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using data::Database;
using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;
using testsupport::WorkingSchool;
using namespace sheettest;

// The sheet buttons of the reports window take the grade, section and
// scope as the window shows them.
class TestSheetButtons : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void monthlySheetOfTheChosenSection_data();
    void monthlySheetOfTheChosenSection();
    void annualRecordOfTheChosenSection();
    void wholeGradeIsRefused();

private:
    QPushButton *button(const QString &name) const
    {
        return m_window->findChild<QPushButton *>(name);
    }
    void chooseSection(const QString &section);

    std::optional<WorkingSchool> m_work;
    ScriptedDialogs m_dialogs;
    testsupport::RecordingSink m_sink;
    std::unique_ptr<reports::ReportsWindow> m_window;
};

void TestSheetButtons::init()
{
    // A new working school for every test, so no rows written by one test reach the next.
    m_work.emplace();
    Database &db = m_work->db;
    db.transaction([&] {
        addReference(db);
        addStudent(db, QStringLiteral("100"), QStringLiteral("سعد "));
        // Students 200 and 300 take the extra arguments 1, 2 and are the two rows expected once
        // section ب is chosen; student 100 is added without them and stays out of that section.
        addStudent(db, QStringLiteral("200"), QStringLiteral("فهد "), 1, 2);
        addStudent(db, QStringLiteral("300"), QStringLiteral("خالد "), 1, 2);
        // Both entries fall in month 5, the month the tests answer, so each student of the section
        // has exactly one counted entry.
        addAbsence(db, QStringLiteral("200"), 11, 5, QStringLiteral("1"));
        addLateness(db, QStringLiteral("300"), 12, 5, 2);
    });
    // Dialogs and sink are reset before the window is built, because the window is given these
    // members rather than its own.
    m_dialogs = ScriptedDialogs();
    m_sink.clear();
    m_window = std::make_unique<reports::ReportsWindow>(m_work->fx.locations(), m_dialogs, m_sink);
    m_window->load();
    m_window->show();
}

void TestSheetButtons::cleanup()
{
    // The window goes first, before the working school it was loaded from is torn down.
    m_window.reset();
    m_work.reset();
}

void TestSheetButtons::chooseSection(const QString &section)
{
    // The section is chosen by its shown text, so a section name missing from the list fails the
    // test here instead of clicking with the old choice.
    auto *combo2 = m_window->findChild<QComboBox *>(QStringLiteral("Combo2"));
    QVERIFY(combo2);
    const int index = combo2->findText(section);
    QVERIFY(index >= 0);
    combo2->setCurrentIndex(index);
}

void TestSheetButtons::monthlySheetOfTheChosenSection_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field"); // the count the section's record lands in
    QTest::addColumn<int>("serial");
    // Each row pairs a button with the count column the section's entry should set and the serial
    // of the student that owns the entry.
    QTest::newRow("absence") << QStringLiteral("Command3") << QStringLiteral("Athr") << 1;
    QTest::newRow("lateness") << QStringLiteral("Command5") << QStringLiteral("Bdon") << 2;
}

void TestSheetButtons::monthlySheetOfTheChosenSection()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(int, serial);
    chooseSection(QStringLiteral("ب"));
    // The monthly button asks exactly one question, the month; 5 is the month both entries fall
    // in.
    m_dialogs.typeNext(QStringLiteral("5"));
    QTest::mouseClick(this->button(button), Qt::LeftButton);
    // One call only: the month question was accepted and no error followed.
    QCOMPARE(m_dialogs.calls().size(), 1);
    QCOMPARE(m_sink.templates(), QStringList{QStringLiteral("gshr.rpt")});
    // One row per student of the chosen section: 200 and 300, not 100.
    QCOMPARE(m_work->db.count(QStringLiteral("GhyabSHR")), 2);
    // Only the row with the expected serial has its count column set to 1; the other student's
    // entry is of the other kind.
    QCOMPARE(m_work->db.count(QStringLiteral("GhyabSHR"),
                              QStringLiteral("TTT = ? AND %1 = 1").arg(field), {serial}),
             1);
    // The title stored for the report ends with the grade and the section as the window shows
    // them.
    QVERIFY(m_work->db.scalar(QStringLiteral("SELECT AMM FROM anwan"))
                .toString()
                .endsWith(QStringLiteral("هـ للصف الأول / ب")));
}

void TestSheetButtons::annualRecordOfTheChosenSection()
{
    chooseSection(QStringLiteral("ب"));
    // The annual button asks for the term and then four months; 5, the month of both entries, is
    // the first month.
    for (const QString &answer : {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("6"),
                                  QStringLiteral("7"), QStringLiteral("8")})
        m_dialogs.typeNext(answer);
    QTest::mouseClick(button(QStringLiteral("Command4")), Qt::LeftButton);
    // Five inputs and no error message.
    QCOMPARE(m_dialogs.calls().size(), 5);
    QCOMPARE(m_sink.templates(), QStringList{QStringLiteral("gsnwy.rpt")});
    const auto rows = rowsOf(m_work->db, QStringLiteral("GhyabSnh"));
    // One row per section student; the absence lands in ga1 of the first row and the lateness in
    // tb1 of the second, both first-month columns.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(QStringLiteral("ga1")).toInt(), 1);
    QCOMPARE(rows.at(1).value(QStringLiteral("tb1")).toInt(), 1);
}

void TestSheetButtons::wholeGradeIsRefused()
{
    // Ticking Check1 selects the whole grade, which none of the three sheet buttons accepts.
    QTest::mouseClick(m_window->findChild<QCheckBox *>(QStringLiteral("Check1")), Qt::LeftButton);
    for (const QString &name :
         {QStringLiteral("Command3"), QStringLiteral("Command4"), QStringLiteral("Command5")}) {
        // Cleared per button, so each click is counted on its own.
        m_dialogs.clear();
        QTest::mouseClick(button(name), Qt::LeftButton);
        // The refusal is the only call: no question is asked before it.
        QCOMPARE(m_dialogs.calls().size(), 1);
        QCOMPARE(m_dialogs.last().text,
                 QStringLiteral("هذا التقرير خاص بفصل محدد . يجب تحديد فصل معين أولاً"));
    }
    // None of the three buttons reached the report sink.
    QVERIFY(m_sink.templates().isEmpty());
}

TAVRIN_TEST_MAIN(TestSheetButtons)
#include "tst_sheetbuttons.moc"
