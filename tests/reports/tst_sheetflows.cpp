/*
 * Calls the monthly sheet and annual record flows directly, with a scripted dialog source and a
 * recording sink, to pin down the questions they ask, the answers they accept and when they stop.
 * init seeds one student with an absence on day 14 of month 12, plus one old marker row in each of
 * anwan, GhyabSHR, GhyabSnh and shhoor. oldTablesIntact checks that each marker is still the only
 * row, which tells a refused or cancelled flow from one that wrote. Each test queues answers and
 * runs a flow through runFlow. It then inspects the recorded calls with checkInput and checkError,
 * the templates sent to the sink and the tables.
 */
#include "Fixtures.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "SheetTestData.h"
#include "TestMain.h"

#include "reports/SheetFlows.h"

using data::Database;
using reports::ReportScope;
using reports::SheetKind;
using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;
using testsupport::WorkingSchool;
using Call = ScriptedDialogs::Call;
using namespace sheettest;

// The monthly sheet and annual record buttons of the reports window: the
// questions they ask, what they refuse, and what they leave untouched.
class TestSheetFlows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sectionOnly_data();
    void sectionOnly();
    void monthAnswers_data();
    void monthAnswers();
    void latenessSheetRunsTheSameTemplate();
    void annualAsksFiveQuestions();
    void annualTermRefused_data();
    void annualTermRefused();
    void annualMonthRefusedAtThirdQuestion_data();
    void annualMonthRefusedAtThirdQuestion();
    void annualCancelOrEmptyAtEachQuestion_data();
    void annualCancelOrEmptyAtEachQuestion();
    void databaseErrorIsShown();
    void reportFailureIsShown();

private:
    // Passed through test data as an int and cast back in the test.
    enum class Flow { Absence, Lateness, Annual };
    void runFlow(Flow flow, const ReportScope &scope);
    // The old rows that a refused or cancelled report must leave in place.
    bool oldTablesIntact() const;
    void checkInput(const Call &call, const QString &prompt) const;
    void checkError(const Call &call, const QString &text) const;

    std::optional<WorkingSchool> m_work;
    ScriptedDialogs m_dialogs;
    testsupport::RecordingSink m_sink;
    // A single section, neither whole grade nor whole school: the only scope the flows accept.
    ReportScope m_section{kGrade, kSection, false, false};
};

namespace {
const QString kBadMonth = QStringLiteral("رقم الشهر المدخل غير صحيح");
const QString kBadTerm = QStringLiteral("رقم الفصل الدراسي المدخل غير صحيح");
// The five annual questions in the order asked: the term first, then the four months.
const QStringList kAnnualPrompts = {
    QStringLiteral("ادخل رقم الفصل الدراسي "), QStringLiteral("ادخل رقم الشهر الأول"),
    QStringLiteral("ادخل رقم الشهر الثاني"), QStringLiteral("ادخل رقم الشهر الثالث"),
    QStringLiteral("ادخل رقم الشهر الرابع")};
} // namespace

void TestSheetFlows::init()
{
    m_work.emplace();
    Database &db = m_work->db;
    db.transaction([&] {
        addReference(db);
        addStudent(db, QStringLiteral("100"), QStringLiteral("سعد علي سعد الغامدي "));
        addAbsence(db, QStringLiteral("100"), 14, 12, QStringLiteral("2"));
        db.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("قديم")}});
        // Serial 99 cannot come from a real run, which numbers rows from 1, so this row shows the
        // table was left alone.
        db.insert(QStringLiteral("GhyabSHR"), {{QStringLiteral("TTT"), 99}});
        db.insert(QStringLiteral("GhyabSnh"),
                  {{QStringLiteral("FullName"), QStringLiteral("قديم")}});
        db.insert(QStringLiteral("shhoor"), {{QStringLiteral("shr1"), QStringLiteral("قديم")}});
    });
    m_dialogs = ScriptedDialogs();
    // A fresh sink, so neither recorded templates nor a queued failure carry over from another
    // test.
    m_sink = testsupport::RecordingSink();
}

void TestSheetFlows::cleanup()
{
    m_work.reset();
}

void TestSheetFlows::runFlow(Flow flow, const ReportScope &scope)
{
    const data::Locations locations = m_work->fx.locations();
    // Annual takes no sheet kind; the other two flows share the monthly flow and differ only in
    // the kind.
    if (flow == Flow::Annual)
        reports::annualRecordFlow(scope, locations, m_dialogs, nullptr, m_sink);
    else
        reports::monthlySheetFlow(flow == Flow::Absence ? SheetKind::Absence : SheetKind::Lateness,
                                  scope, locations, m_dialogs, nullptr, m_sink);
}

bool TestSheetFlows::oldTablesIntact() const
{
    const Database &db = m_work->db;
    // Each table must hold its marker and nothing else: a flow that cleared a table fails the
    // marker check, and one that added rows fails the total.
    return db.count(QStringLiteral("anwan"), QStringLiteral("AMM = ?"), {QStringLiteral("قديم")}) ==
               1 &&
           db.count(QStringLiteral("anwan")) == 1 &&
           db.count(QStringLiteral("GhyabSHR"), QStringLiteral("TTT = 99")) == 1 &&
           db.count(QStringLiteral("GhyabSHR")) == 1 && db.count(QStringLiteral("GhyabSnh")) == 1 &&
           db.count(QStringLiteral("GhyabSnh"), QStringLiteral("FullName = ?"),
                    {QStringLiteral("قديم")}) == 1 &&
           db.count(QStringLiteral("shhoor")) == 1 &&
           db.count(QStringLiteral("shhoor"), QStringLiteral("shr1 = ?"),
                    {QStringLiteral("قديم")}) == 1;
}

// Every input question shares one title and offers no default text.
void TestSheetFlows::checkInput(const Call &call, const QString &prompt) const
{
    QCOMPARE(call.kind, Call::Kind::Input);
    QCOMPARE(call.text, prompt);
    QCOMPARE(call.title, QStringLiteral("تحديدالشهر"));
    QVERIFY(call.defaultText.isEmpty());
}

// Errors are critical messages with a single OK button.
void TestSheetFlows::checkError(const Call &call, const QString &text) const
{
    QCOMPARE(call.kind, Call::Kind::Message);
    QCOMPARE(call.text, text);
    QCOMPARE(call.title, QStringLiteral("خطأ"));
    QCOMPARE(call.icon, ui::Dialogs::Icon::Critical);
    QCOMPARE(call.buttons, ui::Dialogs::Buttons::Ok);
}

void TestSheetFlows::sectionOnly_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<bool>("wholeGrade");
    QTest::addColumn<bool>("wholeSchool");
    for (const auto &[name, flow] :
         {std::pair{"absence", Flow::Absence}, std::pair{"lateness", Flow::Lateness},
          std::pair{"annual", Flow::Annual}}) {
        // Each flow is tried with the whole grade and with the whole school; both must be refused.
        QTest::addRow("%s, whole grade", name) << int(flow) << true << false;
        QTest::addRow("%s, whole school", name) << int(flow) << false << true;
    }
}

void TestSheetFlows::sectionOnly()
{
    QFETCH(int, flow);
    QFETCH(bool, wholeGrade);
    QFETCH(bool, wholeSchool);
    // Same grade and section as m_section, with only the scope flags changed.
    runFlow(Flow(flow), ReportScope{kGrade, kSection, wholeGrade, wholeSchool});
    // The refusal is the only call: no question comes before it.
    QCOMPARE(m_dialogs.calls().size(), 1);
    checkError(m_dialogs.last(),
               QStringLiteral("هذا التقرير خاص بفصل محدد . يجب تحديد فصل معين أولاً"));
    QVERIFY(m_sink.templates().isEmpty());
    QVERIFY(oldTablesIntact());
}

void TestSheetFlows::monthAnswers_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("refused"); // neither: stops without a message
    QTest::newRow("12") << std::optional<QString>(QStringLiteral("12")) << true << false;
    QTest::newRow("1") << std::optional<QString>(QStringLiteral("1")) << true << false;
    // A leading zero is refused although 01 names a real month.
    QTest::newRow("01") << std::optional<QString>(QStringLiteral("01")) << false << true;
    QTest::newRow("13") << std::optional<QString>(QStringLiteral("13")) << false << true;
    QTest::newRow("0") << std::optional<QString>(QStringLiteral("0")) << false << true;
    // Blanks are not trimmed: a 5 with a blank on either side is refused.
    QTest::newRow("blank before") << std::optional<QString>(QStringLiteral(" 5")) << false << true;
    QTest::newRow("blank after") << std::optional<QString>(QStringLiteral("5 ")) << false << true;
    QTest::newRow("blank only") << std::optional<QString>(QStringLiteral(" ")) << false << true;
    // The Arabic keyboard layout's digits are the digits they show.
    QTest::newRow("Arabic-Indic 12")
        << std::optional<QString>(QStringLiteral("١٢")) << true << false;
    // The leading-zero rule holds for Arabic-Indic digits too.
    QTest::newRow("Arabic-Indic 01")
        << std::optional<QString>(QStringLiteral("٠١")) << false << true;
    QTest::newRow("+5") << std::optional<QString>(QStringLiteral("+5")) << false << true;
    QTest::newRow("5.0") << std::optional<QString>(QStringLiteral("5.0")) << false << true;
    // An empty answer ends the flow quietly, exactly like cancel.
    QTest::newRow("empty") << std::optional<QString>(QString()) << false << false;
    QTest::newRow("cancel") << std::optional<QString>() << false << false;
}

void TestSheetFlows::monthAnswers()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, refused);
    if (answer)
        m_dialogs.typeNext(*answer);
    else
        m_dialogs.cancelNextInput();
    runFlow(Flow::Absence, m_section);

    checkInput(m_dialogs.calls().first(), QStringLiteral("ادخل رقم الشهر المطلوب"));
    // A refused answer adds one error message after the question.
    QCOMPARE(m_dialogs.calls().size(), refused ? 2 : 1);
    if (refused)
        checkError(m_dialogs.last(), kBadMonth);
    if (accepted) {
        QCOMPARE(m_sink.templates(), QStringList{QStringLiteral("gshr.rpt")});
        // The marker row is replaced by a single row for the one student, with serial 1.
        QCOMPARE(m_work->db.count(QStringLiteral("GhyabSHR")), 1);
        QCOMPARE(m_work->db.count(QStringLiteral("GhyabSHR"), QStringLiteral("TTT = 1")), 1);
        // The fixture absence is on day 14 of month 12, so Bdon and d1 are set only when month 12
        // was chosen, whether typed in Latin or Arabic-Indic digits.
        QCOMPARE(
            m_work->db.count(QStringLiteral("GhyabSHR"), QStringLiteral("Bdon = 1 AND d1 = 14")),
            answer == QStringLiteral("12") || answer == QStringLiteral("١٢") ? 1 : 0);
        QCOMPARE(m_work->db.count(QStringLiteral("anwan")), 1);
    } else {
        QVERIFY(m_sink.templates().isEmpty());
        QVERIFY(oldTablesIntact());
    }
}

void TestSheetFlows::latenessSheetRunsTheSameTemplate()
{
    // A lateness entry on day 21 of month 9, added after init.
    addLateness(m_work->db, QStringLiteral("100"), 21, 9, 1);
    m_dialogs.typeNext(QStringLiteral("9"));
    runFlow(Flow::Lateness, m_section);
    QCOMPARE(m_dialogs.calls().size(), 1);
    QCOMPARE(m_sink.templates(), QStringList{QStringLiteral("gshr.rpt")});
    // The entry counts in Athr, with day 21 recorded in d1.
    QCOMPARE(m_work->db.count(QStringLiteral("GhyabSHR"), QStringLiteral("Athr = 1 AND d1 = 21")),
             1);
    // The full title names the kind, the month, the year, the grade and the section.
    QCOMPARE(
        m_work->db.scalar(QStringLiteral("SELECT AMM FROM anwan")).toString(),
        QStringLiteral("كشف متابعة التأخير الشهري خلال شهر رمضان من عام 1425هـ للصف الأول / أ"));
}

void TestSheetFlows::annualAsksFiveQuestions()
{
    // Term 2, then months 12, 05, 1 and 12; the third answer 05 passes here, unlike the refused 01
    // of the monthly question.
    for (const char *answer : {"2", "12", "05", "1", "12"})
        m_dialogs.typeNext(QString::fromLatin1(answer));
    runFlow(Flow::Annual, m_section);
    QCOMPARE(m_dialogs.calls().size(), 5);
    for (int i = 0; i < 5; ++i)
        checkInput(m_dialogs.calls().at(i), kAnnualPrompts.at(i));
    QCOMPARE(m_sink.templates(), QStringList{QStringLiteral("gsnwy.rpt")});
    const auto rows = rowsOf(m_work->db, QStringLiteral("GhyabSnh"));
    QCOMPARE(rows.size(), 1);
    // The one absence in month 12 is counted once for each slot that names month 12, the first and
    // the fourth, so the total mgb is 2.
    QCOMPARE(rows.first().value(QStringLiteral("gb1")).toInt(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("gb4")).toInt(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("mgb")).toInt(), 2);
    QVERIFY(m_work->db.scalar(QStringLiteral("SELECT AMM FROM anwan"))
                .toString()
                .endsWith(QStringLiteral(" خلال الفصل الدراسي الثاني")));
    // The shhoor marker is replaced by one row.
    QCOMPARE(m_work->db.count(QStringLiteral("shhoor")), 1);
}

void TestSheetFlows::annualTermRefused_data()
{
    QTest::addColumn<QString>("term");
    QTest::newRow("3") << QStringLiteral("3");
    QTest::newRow("0") << QStringLiteral("0");
    QTest::newRow("letter") << QStringLiteral("ب");
}

void TestSheetFlows::annualTermRefused()
{
    QFETCH(QString, term);
    m_dialogs.typeNext(term);
    // Queued so that a flow which kept asking after the refusal would take it and show up as a
    // third call.
    m_dialogs.typeNext(QStringLiteral("1"));
    runFlow(Flow::Annual, m_section);
    QCOMPARE(m_dialogs.calls().size(), 2);
    checkInput(m_dialogs.calls().first(), kAnnualPrompts.first());
    checkError(m_dialogs.last(), kBadTerm);
    QVERIFY(m_sink.templates().isEmpty());
    QVERIFY(oldTablesIntact());
}

void TestSheetFlows::annualMonthRefusedAtThirdQuestion_data()
{
    QTest::addColumn<QString>("month");
    QTest::newRow("13") << QStringLiteral("13");
    QTest::newRow("0") << QStringLiteral("0");
}

void TestSheetFlows::annualMonthRefusedAtThirdQuestion()
{
    QFETCH(QString, month);
    // The third question is the second month; its bad answer must stop the flow before the fourth.
    for (const QString &answer : {QStringLiteral("1"), QStringLiteral("4"), month,
                                  QStringLiteral("6"), QStringLiteral("7")})
        m_dialogs.typeNext(answer);
    runFlow(Flow::Annual, m_section);
    // Three questions and then the error; the two remaining answers are left unused.
    QCOMPARE(m_dialogs.calls().size(), 4);
    for (int i = 0; i < 3; ++i)
        checkInput(m_dialogs.calls().at(i), kAnnualPrompts.at(i));
    checkError(m_dialogs.last(), kBadMonth);
    QVERIFY(m_sink.templates().isEmpty());
    QVERIFY(oldTablesIntact());
}

void TestSheetFlows::annualCancelOrEmptyAtEachQuestion_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("cancel");
    for (int q = 1; q <= 5; ++q) {
        QTest::addRow("cancel at %d", q) << q << true;
        QTest::addRow("empty at %d", q) << q << false;
    }
}

void TestSheetFlows::annualCancelOrEmptyAtEachQuestion()
{
    QFETCH(int, question);
    QFETCH(bool, cancel);
    // 2 is a valid answer to the term question and to every month question.
    for (int q = 1; q < question; ++q)
        m_dialogs.typeNext(QStringLiteral("2"));
    if (cancel)
        m_dialogs.cancelNextInput();
    else
        m_dialogs.typeNext(QString());
    // An extra answer, so a flow that went on after the cancel or empty answer would record
    // another call.
    m_dialogs.typeNext(QStringLiteral("2"));
    runFlow(Flow::Annual, m_section);
    // Exactly as many calls as questions reached, and no message: stopping is silent.
    QCOMPARE(m_dialogs.calls().size(), question);
    QVERIFY(m_dialogs.messageTexts().isEmpty());
    QVERIFY(m_sink.templates().isEmpty());
    QVERIFY(oldTablesIntact());
}

void TestSheetFlows::databaseErrorIsShown()
{
    {
        // Moving the database into a local that dies at once closes the connection, so the file
        // can be removed.
        const Database closed = std::move(m_work->db);
    } // closes the working database
    QFile::remove(m_work->fx.locations().workingDbPath());
    m_dialogs.typeNext(QStringLiteral("3"));
    runFlow(Flow::Absence, m_section);
    // The month is asked before the database is touched; the failure then shows as a second call
    // naming the database file.
    QCOMPARE(m_dialogs.calls().size(), 2);
    QCOMPARE(m_dialogs.last().title, QStringLiteral("خطأ"));
    QVERIFY(m_dialogs.last().text.contains(QStringLiteral("Tavrin.mdb")));
    QVERIFY(m_sink.templates().isEmpty());
}

void TestSheetFlows::reportFailureIsShown()
{
    m_dialogs.typeNext(QStringLiteral("3"));
    // The sink is set to fail, and its message must reach the user unchanged.
    m_sink.failWith(QStringLiteral("القالب مفقود"));
    runFlow(Flow::Absence, m_section);
    QCOMPARE(m_dialogs.calls().size(), 2);
    checkError(m_dialogs.last(), QStringLiteral("القالب مفقود"));
    // The title table holds one row, which shows the tables were already written when the report
    // failed.
    QCOMPARE(m_work->db.count(QStringLiteral("anwan")), 1);
}

TAVRIN_TEST_MAIN(TestSheetFlows)
#include "tst_sheetflows.moc"
