/*
 * Tests buildMonthlySheet and monthlySheetTitle. For one month of absences or lateness, the sheet
 * gives each student of the section one GhyabSHR row with a serial TTT, Full_Name, excused and
 * unexcused counts Athr and Bdon, and the record days in d1 to d31 with the overflow counted in
 * dmore. As in the annual tests, init and cleanup give each test a fresh working school seeded
 * with reference data. The later tests check the title text, that the builder leaves anwan to the
 * engine, the deletion order under runBuilder, and that a DbError leaves the old rows in place.
 */
#include "Fixtures.h"
#include "SheetTestData.h"
#include "TestMain.h"

#include "reports/MonthlySheet.h"
#include "reports/ReportEngine.h"

using data::Database;
using reports::SheetKind;
using testsupport::SchoolFixture;
using testsupport::WorkingSchool;
using namespace sheettest;

// Building the monthly absence and lateness sheets from the working database.
class TestMonthlySheet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countsAndDaysOfTheMonth_data();
    void countsAndDaysOfTheMonth();
    void studentWithoutRecordsHasOnlySerialAndName();
    void serialsFollowTheSectionQuery();
    void moreRecordsThanDayFieldsAreCounted();
    void titles_data();
    void titles();
    void titleReturnedAndOldRowsGo();
    void titleWithoutSchoolHeaderRow();
    void emptiesSheetBeforeTitle();
    void sectionWithoutStudentsHasTitleOnly();
    void failureLeavesTablesAsTheyWere();

private:
    // Rebuilt for each test by init and dropped by cleanup.
    std::optional<WorkingSchool> m_work;
};

void TestMonthlySheet::init()
{
    m_work.emplace();
    addReference(m_work->db);
}

void TestMonthlySheet::cleanup()
{
    m_work.reset();
}

void TestMonthlySheet::countsAndDaysOfTheMonth_data()
{
    // The same test runs once per sheet kind.
    QTest::addColumn<bool>("lateness");
    QTest::newRow("absence") << false;
    QTest::newRow("lateness") << true;
}

// 3 excused and 2 unexcused records in month 5, stored in no particular day
// order, beside records of other months, students and years: the days stand
// in date order under the day columns.
void TestMonthlySheet::countsAndDaysOfTheMonth()
{
    QFETCH(bool, lateness);
    Database &db = m_work->db;
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد علي سعد الغامدي "));
    addStudent(db, QStringLiteral("200"), QStringLiteral("خالد فهد خالد العتيبي "));
    // Pairs of day and kind: kind 1 adds to Athr and kind 2 to Bdon, so three 1s and two 2s give
    // Athr 3 and Bdon 2.
    const QList<std::pair<int, int>> records = {{12, 1}, {3, 2}, {20, 1}, {7, 1}, {15, 2}};
    for (const auto &[day, kind] : records) {
        // Day 20 is stored in 1424 and still counts, because only the month is matched.
        if (lateness)
            addLateness(db, QStringLiteral("100"), day, 5, kind, day == 20 ? 1424 : 1425);
        else
            addAbsence(db, QStringLiteral("100"), day, 5, QString::number(kind),
                       day == 20 ? 1424 : 1425);
    }
    // Noise: another month, another student, and the other kind of record.
    if (lateness) {
        // Student 200 has one kind-2 record on day 4, giving Bdon 1 and d1 4 in its row; the other
        // records fall outside the month or the kind and are ignored.
        addLateness(db, QStringLiteral("100"), 9, 6, 1);
        addLateness(db, QStringLiteral("200"), 4, 5, 2);
        addAbsence(db, QStringLiteral("100"), 1, 5, QStringLiteral("1"));
    } else {
        addAbsence(db, QStringLiteral("100"), 9, 6, QStringLiteral("1"));
        addAbsence(db, QStringLiteral("200"), 4, 5, QStringLiteral("2"));
        addLateness(db, QStringLiteral("100"), 1, 5, 1);
    }

    QCOMPARE(reports::buildMonthlySheet(db, lateness ? SheetKind::Lateness : SheetKind::Absence, 5,
                                        kGrade, kSection)
                 .rows,
             2);
    const auto rows = rowsOf(db, QStringLiteral("GhyabSHR"));
    QCOMPARE(rows.size(), 2);
    const data::Row &row = rows.at(0);
    QCOMPARE(row.value(QStringLiteral("TTT")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("Full_Name")).toString(),
             QStringLiteral("سعد علي سعد الغامدي "));
    QCOMPARE(row.value(QStringLiteral("Athr")).toInt(), 3);
    QCOMPARE(row.value(QStringLiteral("Bdon")).toInt(), 2);
    // Stored as 12, 3, 20, 7, 15, the days come out sorted as 3, 7, 12, 15, 20.
    const QList<int> days = {3, 7, 12, 15, 20};
    for (int d = 0; d < days.size(); ++d)
        QCOMPARE(row.value(QStringLiteral("d%1").arg(d + 1)).toInt(), days.at(d));
    // With fewer than 31 records, the unused day fields and dmore stay null.
    QVERIFY(row.value(QStringLiteral("d6")).isNull());
    QVERIFY(row.value(QStringLiteral("dmore")).isNull());

    const data::Row &other = rows.at(1);
    // A count with no records is left null, not 0, unlike the annual record's figures.
    QVERIFY(other.value(QStringLiteral("Athr")).isNull());
    QCOMPARE(other.value(QStringLiteral("Bdon")).toInt(), 1);
    QCOMPARE(other.value(QStringLiteral("d1")).toInt(), 4);
    QVERIFY(other.value(QStringLiteral("d2")).isNull());
}

void TestMonthlySheet::studentWithoutRecordsHasOnlySerialAndName()
{
    Database &db = m_work->db;
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد علي سعد الغامدي "));
    addAbsence(db, QStringLiteral("100"), 2, 4, QStringLiteral("1"));
    reports::buildMonthlySheet(db, SheetKind::Absence, 5, kGrade, kSection);
    const auto rows = rowsOf(db, QStringLiteral("GhyabSHR"));
    QCOMPARE(rows.size(), 1);
    // Every column is walked: only TTT and Full_Name may be non-null, because the one absence is
    // in month 4, not 5.
    for (auto it = rows.first().cbegin(); it != rows.first().cend(); ++it) {
        const bool written =
            it.key() == QStringLiteral("TTT") || it.key() == QStringLiteral("Full_Name");
        QVERIFY2(written != it.value().isNull(), qPrintable(it.key()));
    }
}

void TestMonthlySheet::serialsFollowTheSectionQuery()
{
    Database &db = m_work->db;
    addStudent(db, QStringLiteral("30"), QStringLiteral("ج "));
    // 40 and 50 are outside kGrade and kSection, so three rows remain.
    addStudent(db, QStringLiteral("40"), QStringLiteral("د "), 1, 2); // section ب
    addStudent(db, QStringLiteral("10"), QVariant());                 // no full name
    addStudent(db, QStringLiteral("50"), QStringLiteral("هـ "), 2, 1); // grade الثاني, section أ
    addStudent(db, QStringLiteral("20"), QStringLiteral("ب "));
    reports::buildMonthlySheet(db, SheetKind::Absence, 1, kGrade, kSection);
    const auto rows = rowsOf(db, QStringLiteral("GhyabSHR"));
    // The rows come in the order the students were added (30, 10, 20), not sorted by number or
    // name, and TTT counts 1, 2, 3 along them.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).value(QStringLiteral("Full_Name")).toString(), QStringLiteral("ج "));
    QVERIFY(rows.at(1).value(QStringLiteral("Full_Name")).isNull());
    QCOMPARE(rows.at(2).value(QStringLiteral("Full_Name")).toString(), QStringLiteral("ب "));
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows.at(i).value(QStringLiteral("TTT")).toInt(), i + 1);
}

// Day fields end at d31; the rest of the month's records is counted in dmore
// and in the excused and unexcused totals.
void TestMonthlySheet::moreRecordsThanDayFieldsAreCounted()
{
    Database &db = m_work->db;
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد "));
    db.transaction([&] {
        // i % 30 + 1 gives days 1 to 30 for i 0 to 29, then days 1 to 5 again for i 30 to 34. The
        // first 20 records are coded "1" and the last 15 "2", hence Athr 20 and Bdon 15.
        for (int i = 0; i < 35; ++i)
            addAbsence(db, QStringLiteral("100"), i % 30 + 1, 7,
                       i < 20 ? QStringLiteral("1") : QStringLiteral("2"));
    });
    reports::buildMonthlySheet(db, SheetKind::Absence, 7, kGrade, kSection);
    const data::Row row = rowsOf(db, QStringLiteral("GhyabSHR")).first();
    QCOMPARE(row.value(QStringLiteral("Athr")).toInt(), 20);
    QCOMPARE(row.value(QStringLiteral("Bdon")).toInt(), 15);
    // In date order: days 1 to 5 twice, then 6 onwards; the last four days
    // are beyond the fields.
    QCOMPARE(row.value(QStringLiteral("d1")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("d2")).toInt(), 1);
    // The sorted list starts with 1, 1, 2, 2, …, 5, 5, which fills ten places. Place 30 is then
    // day 25 and place 31 day 26, and days 27 to 30 are left over, so dmore is 4.
    QCOMPARE(row.value(QStringLiteral("d30")).toInt(), 25);
    QCOMPARE(row.value(QStringLiteral("d31")).toInt(), 26);
    QCOMPARE(row.value(QStringLiteral("dmore")).toInt(), 4);
}

void TestMonthlySheet::titles_data()
{
    QTest::addColumn<bool>("lateness");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("expected");
    // The shared ending of every title: the year marker, then grade and section.
    const QString tail = QStringLiteral("هـ للصف الأول / أ");
    QTest::newRow("absence month 1")
        << false << 1 << QStringLiteral("1425")
        << QStringLiteral("كشف متابعة الغياب الشهري خلال شهر محرم من عام 1425") + tail;
    QTest::newRow("lateness month 9")
        << true << 9 << QStringLiteral("1430")
        << QStringLiteral("كشف متابعة التأخير الشهري خلال شهر رمضان من عام 1430") + tail;
    QTest::newRow("absence month 5")
        << false << 5 << QStringLiteral("1425")
        << QStringLiteral("كشف متابعة الغياب الشهري خلال شهر جماد الأول من عام 1425") + tail;
    QTest::newRow("lateness month 11")
        << true << 11 << QStringLiteral("1425")
        << QStringLiteral("كشف متابعة التأخير الشهري خلال شهر ذو القعدة من عام 1425") + tail;
}

void TestMonthlySheet::titles()
{
    QFETCH(bool, lateness);
    QFETCH(int, month);
    QFETCH(QString, year);
    QFETCH(QString, expected);
    // The year is passed as text, the same form in which the built sheet's title shows it.
    QCOMPARE(reports::monthlySheetTitle(lateness ? SheetKind::Lateness : SheetKind::Absence, month,
                                        year, kGrade, kSection),
             expected);
}

void TestMonthlySheet::titleReturnedAndOldRowsGo()
{
    Database &db = m_work->db;
    db.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("قديم")}});
    // A stale sheet row, marked TTT 99 so its removal can be checked.
    db.insert(QStringLiteral("GhyabSHR"), {{QStringLiteral("TTT"), 99}});
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد "));
    const reports::BuiltReport built =
        reports::buildMonthlySheet(db, SheetKind::Absence, 1, kGrade, kSection);
    QCOMPARE(built.title,
             QStringLiteral("كشف متابعة الغياب الشهري خلال شهر محرم من عام 1425هـ للصف الأول / أ"));
    QVERIFY(!built.days);
    // The title is the engine's to write.
    QCOMPARE(db.scalar(QStringLiteral("SELECT AMM FROM anwan")).toString(), QStringLiteral("قديم"));
    // Exactly one row, the new student's; the TTT 99 row is gone.
    QCOMPARE(db.count(QStringLiteral("GhyabSHR")), 1);
    QCOMPARE(db.count(QStringLiteral("GhyabSHR"), QStringLiteral("TTT = 99")), 0);
}

// With no row in mudeer the sheet still gets its title, without the year.
void TestMonthlySheet::titleWithoutSchoolHeaderRow()
{
    Database &db = m_work->db;
    // With mudeer empty, the year is left out, and the words before and after it simply meet.
    db.remove(QStringLiteral("mudeer"));
    QCOMPARE(reports::buildMonthlySheet(db, SheetKind::Absence, 2, kGrade, kSection).title,
             QStringLiteral("كشف متابعة الغياب الشهري خلال شهر صفر من عام هـ للصف الأول / أ"));
}

// Run as a report, GhyabSHR is emptied before anwan, which then holds the
// sheet's title alone.
void TestMonthlySheet::emptiesSheetBeforeTitle()
{
    Database &db = m_work->db;
    // Logs the order in which the two tables are emptied.
    logDeletions(db, {QStringLiteral("anwan"), QStringLiteral("GhyabSHR")});
    db.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("قديم")}});
    db.insert(QStringLiteral("GhyabSHR"), {{QStringLiteral("TTT"), 99}});
    reports::ReportRequest request{reports::ReportId::MonthlySheet,
                                   reports::ReportScope::ofSection(kGrade, kSection)};
    request.kind = SheetKind::Lateness;
    request.month = 1;
    // runBuilder runs buildMonthly with the request's kind and month, then stores the returned
    // title in anwan.
    const reports::BuiltReport built = reports::runBuilder(reports::buildMonthly, {db}, request);
    QCOMPARE(deletionOrder(db), QStringList({QStringLiteral("GhyabSHR"), QStringLiteral("anwan")}));
    QCOMPARE(db.count(QStringLiteral("anwan")), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT AMM FROM anwan")).toString(), built.title);
    // The title carries the lateness wording seen in the titles rows, so the request's kind
    // reached the builder.
    QVERIFY(built.title.contains(QStringLiteral("التأخير")));
}

void TestMonthlySheet::sectionWithoutStudentsHasTitleOnly()
{
    Database &db = m_work->db;
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد "));
    const reports::BuiltReport built =
        reports::buildMonthlySheet(db, SheetKind::Absence, 2, kGrade, QStringLiteral("ب"));
    QCOMPARE(built.rows, 0);
    // The title still names the grade and the requested section.
    QVERIFY(built.title.endsWith(QStringLiteral("الأول / ب")));
    QCOMPARE(db.count(QStringLiteral("GhyabSHR")), 0);
}

// A failure half way (here: no mudeer table) leaves the old sheet in place.
void TestMonthlySheet::failureLeavesTablesAsTheyWere()
{
    Database &db = m_work->db;
    db.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("قديم")}});
    db.insert(QStringLiteral("GhyabSHR"), {{QStringLiteral("TTT"), 99}});
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد "));
    // Without mudeer, the builder cannot read the school header and throws DbError.
    db.exec(QStringLiteral("DROP TABLE mudeer"));
    QVERIFY_THROWS_EXCEPTION(
        data::DbError, reports::buildMonthlySheet(db, SheetKind::Absence, 1, kGrade, kSection));
    // The old sheet row and the old title row both survive the failed build.
    QCOMPARE(db.count(QStringLiteral("GhyabSHR"), QStringLiteral("TTT = 99")), 1);
    QCOMPARE(db.count(QStringLiteral("anwan")), 1);
}

TAVRIN_TEST_MAIN(TestMonthlySheet)
#include "tst_monthlysheet.moc"
