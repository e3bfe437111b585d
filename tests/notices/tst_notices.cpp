/*
 * Tests the absence-notice rules. Per-school notice levels are read and written through the
 * program store, and findDueNotices picks the one level each student is due for from the working
 * database. recordNotices and saveNoticeLetters write the register, and findDueNotices leaves out
 * what the register already holds. The notice report renders one page per letter. Each test builds
 * a fresh SchoolFixture with one grade and one section, adds records, and checks what is due
 * before and after recording. The register must outlive rebuilds of the working database, and it
 * must stay empty when the letters file is not written.
 */
#include "Fixtures.h"
#include "FollowUpFixture.h"
#include "TestMain.h"

#include "data/Dates.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolSession.h"
#include "notices/Notices.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "sync/EntrySync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace followup;
using namespace notices;
using namespace followuptest;
using testsupport::SchoolFixture;

namespace {

// School code given to every store call and to locationsOf, so levels and register rows written
// here are found again under the same school.
const QString kSchool = QStringLiteral("12");
// Print date for rendered letters; the letter text is expected to contain its Hijri form.
const QDate kToday(2024, 10, 1);

// Fills the school header table that the letters draw on: the year 1446 (which data::schoolYear
// later reads back), the head teacher, the administration and the school name.
void header(data::Database &working)
{
    working.insert(QStringLiteral("mudeer"),
                   {{QStringLiteral("aamd"), QStringLiteral("1446")},
                    {QStringLiteral("muder"), QStringLiteral("صالح بن عبدالله الناصر")},
                    {QStringLiteral("idarh"), QStringLiteral("الإدارة العامة للتعليم")},
                    {QStringLiteral("mdrsh"), QStringLiteral("مدرسة الأمل الابتدائية")}});
}

// One grade, one section, the students given; the working database as the
// entry leaves it, with a head teacher.
data::Database workingWith(SchoolFixture &fx, const QStringList &students)
{
    // The working database starts from the fixture's empty schema; the grade, section and students
    // are added by hand rather than through an entry.
    data::Database working = fx.createWorking();
    header(working);
    addGrade(working, 1, QStringLiteral("الأول المتوسط"));
    addSection(working, 1, 1, QStringLiteral("أ"));
    for (const QString &number : students)
        addStudent(working, number, QStringLiteral("عبدالله محمد سعد الغامدي ") + number, 1, 1);
    return working;
}

// `days` unexcused absences of term 1 without dates (so no run forms).
void addUnexcused(data::Database &working, const QString &number, int days)
{
    // Each call adds one record of kind "2", which these tests treat as unexcused, in term 1 with
    // no day, so it raises the unexcused count but can never join a run of consecutive days.
    for (int i = 0; i < days; ++i)
        addRecord(working, number, QStringLiteral("2"), 1);
}

// Absences of term 1 on the given days of Rabi al-Awwal 1446.
void addDays(data::Database &working, const QString &number, const QList<int> &days,
             const QString &othr = QStringLiteral("2"))
{
    // Day d of month 3 of 1446; kind defaults to "2" (unexcused), while "1" gives an excused day
    // that still counts towards a run.
    for (int d : days)
        addRecord(working, number, othr, 1, d, 3, 1446);
}

data::Locations locationsOf(const SchoolFixture &fx)
{
    // Takes the fixture's paths and installs the report templates in its work folder, so
    // notice.rpt and noticereg.rpt can be rendered.
    data::Locations loc = fx.locations();
    loc.schoolCode = kSchool;
    data::installTemplates(loc.workDir);
    return loc;
}

QList<NoticeLevel> levelsOf(const QList<DueNotice> &due)
{
    QList<NoticeLevel> out;
    for (const DueNotice &n : due)
        out << n.level;
    return out;
}

// Lists what is due with the levels currently stored for kSchool, so levels written during a test
// take effect on the next call; `only` narrows the result to one level.
QList<DueNotice> dueNow(const data::Database &working, const data::ProgramStore &store,
                        std::optional<NoticeLevel> only = {})
{
    NoticeFilter filter;
    filter.level = only;
    return findDueNotices(working, store, kSchool, readNoticeLevels(store, kSchool), filter);
}

// Records the notices as issued on 27/3/1446 to letters.pdf, in the school year read from the
// working database header (1446); registerKeepsTermAndYearApart checks these values back from the
// register.
void record(data::ProgramStore &store, const data::Database &working, const QList<DueNotice> &due)
{
    recordNotices(store, kSchool, data::schoolYear(working), due, {27, 3, 1446},
                  QStringLiteral("letters.pdf"));
}

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT

private slots:
    void levelsStoredPerSchool();
    void levelsAtTheEdges_data();
    void levelsAtTheEdges();
    void dueForTheNextLevelOnly();
    void consecutiveNotice();
    void registerKeepsTermAndYearApart();
    void datesSummarised_data();
    void datesSummarised();
    void letterOnePagePerStudent();
    void sixtyDatesStillOnePage();
    void nothingRecordedWhenTheFileIsNotWritten_data();
    void nothingRecordedWhenTheFileIsNotWritten();
    void registerOutlivesTheEntry();
    void lettersWrittenPartByPart();
};

void TestNotices::levelsStoredPerSchool()
{
    QTemporaryDir dir;
    data::ProgramStore store(dir.path());
    // A fresh store with nothing written reads as {3, 5, 10, 3}: first, second and pledge days,
    // then the consecutive-day run. An unset school also reads as NoticeLevels{}, so the test
    // expects NoticeLevels{} to equal these defaults.
    QCOMPARE(readNoticeLevels(store, kSchool), (NoticeLevels{3, 5, 10, 3}));
    writeNoticeLevels(store, kSchool, {4, 6, 12, 5});
    // Read through a second store on the same folder, so the levels must have been written to disk
    // and not just held in memory.
    QCOMPARE(readNoticeLevels(data::ProgramStore(dir.path()), kSchool),
             (NoticeLevels{4, 6, 12, 5}));
    QCOMPARE(readNoticeLevels(store, QStringLiteral("34")), NoticeLevels{});
    // The order of the levels is fixed: levels out of order are not valid.
    QVERIFY(!(NoticeLevels{5, 5, 10, 3}).isValid());
    // The second level above the pledge (11 > 10) breaks the order just as an equal pair does.
    QVERIFY(!(NoticeLevels{3, 11, 10, 3}).isValid());
    // A run of zero days is invalid too.
    QVERIFY(!(NoticeLevels{3, 5, 10, 0}).isValid());
    // A value set out of order by other means is not used.
    store.setSetting(kSchool, QStringLiteral("notice_second"), QStringLiteral("20"));
    // With a second level of 20, above the pledge's 10, the stored set is invalid, so the reader
    // falls back to the defaults instead of returning it.
    QCOMPARE(readNoticeLevels(store, kSchool), NoticeLevels{});
}

void TestNotices::levelsAtTheEdges_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<NoticeLevel>>("due");
    // Edges of the default levels 3, 5 and 10: one day below each is the level before, and only
    // the highest level reached is due.
    QTest::newRow("2 days") << 2 << QList<NoticeLevel>{};
    QTest::newRow("3 days") << 3 << QList<NoticeLevel>{NoticeLevel::First};
    QTest::newRow("4 days") << 4 << QList<NoticeLevel>{NoticeLevel::First};
    QTest::newRow("5 days") << 5 << QList<NoticeLevel>{NoticeLevel::Second};
    QTest::newRow("9 days") << 9 << QList<NoticeLevel>{NoticeLevel::Second};
    QTest::newRow("10 days") << 10 << QList<NoticeLevel>{NoticeLevel::Pledge};
}

void TestNotices::levelsAtTheEdges()
{
    QFETCH(int, days);
    QFETCH(QList<NoticeLevel>, due);
    SchoolFixture fx;
    data::Database working = workingWith(fx, {QStringLiteral("1001"), QStringLiteral("1002")});
    addUnexcused(working, QStringLiteral("1001"), days);
    // Excused days and the other term never count towards a level.
    for (int i = 0; i < 6; ++i) {
        // Student 1001 gets six excused term-1 days, which show in its excused and total counts
        // but not in its level; 1002 gets six unexcused days in term 2, which the term-1 default
        // filter does not see, so 1002 is never due.
        addRecord(working, QStringLiteral("1001"), QStringLiteral("1"), 1);
        addRecord(working, QStringLiteral("1002"), QStringLiteral("2"), 2);
    }
    data::ProgramStore store(fx.workDir());
    const QList<DueNotice> found = dueNow(working, store);
    QCOMPARE(levelsOf(found), due);
    // Each row due belongs to 1001. Its total is its unexcused days plus the six excused, for
    // example 10 + 6 = 16.
    if (!found.isEmpty()) {
        QCOMPARE(found.first().number, QStringLiteral("1001"));
        QCOMPARE(found.first().unexcused, days);
        QCOMPARE(found.first().excused, 6);
        QCOMPARE(found.first().absences, days + 6);
    }
}

void TestNotices::dueForTheNextLevelOnly()
{
    SchoolFixture fx;
    data::Database working = workingWith(fx, {QStringLiteral("1001")});
    data::ProgramStore store(fx.workDir());
    addUnexcused(working, QStringLiteral("1001"), 3);
    record(store, working, dueNow(working, store));
    // Once the first notice is recorded, three days stay at the first level, so nothing more is
    // due.
    QVERIFY(dueNow(working, store).isEmpty());

    // At 6 days with a first notice sent: the second only, under its level alone.
    addUnexcused(working, QStringLiteral("1001"), 3);
    // Six days passes the second level (5); the first is already sent, so only the second is
    // listed.
    QCOMPARE(levelsOf(dueNow(working, store)), QList<NoticeLevel>{NoticeLevel::Second});
    // Filtering by the first level finds nothing, since the filter keeps only the level a student
    // is due for now.
    QVERIFY(dueNow(working, store, NoticeLevel::First).isEmpty());
    QCOMPARE(dueNow(working, store, NoticeLevel::Second).size(), 1);
    record(store, working, dueNow(working, store));
    QVERIFY(dueNow(working, store).isEmpty());

    // Past the pledge's days: the pledge, never the levels passed over.
    addUnexcused(working, QStringLiteral("1001"), 6);
    // 6 + 6 = 12 days passes the pledge's 10, so the pledge alone is listed.
    QCOMPARE(levelsOf(dueNow(working, store)), QList<NoticeLevel>{NoticeLevel::Pledge});

    // Changed levels take effect at once.
    writeNoticeLevels(store, kSchool, {2, 4, 20, 3});
    // With the pledge moved to 20 and the second notice already sent, 12 days reach nothing new.
    QVERIFY(dueNow(working, store).isEmpty());
}

void TestNotices::consecutiveNotice()
{
    SchoolFixture fx;
    data::Database working =
        workingWith(fx, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});
    data::ProgramStore store(fx.workDir());
    // School days are the days any absence falls on: 2, 5, 6, 9, 10; the
    // others are never absent two school days in a row.
    addDays(working, QStringLiteral("1002"), {2, 6, 10}, QStringLiteral("1"));
    addDays(working, QStringLiteral("1003"), {5, 9}, QStringLiteral("1"));
    // Absent on 2 and 5 (in a row: there was no school day between) but
    // not on 6: a run of two.
    addDays(working, QStringLiteral("1001"), {2, 5}, QStringLiteral("1"));
    // The run 2, 5 has two days, short of the default run of 3.
    QVERIFY(dueNow(working, store).isEmpty());

    // Also on 6: three school days in a row, all excused; no unexcused level.
    addDays(working, QStringLiteral("1001"), {6}, QStringLiteral("1"));
    QList<DueNotice> due = dueNow(working, store);
    QCOMPARE(levelsOf(due), QList<NoticeLevel>{NoticeLevel::Run});
    // The run covers school days 2, 5 and 6, which is three days, from 2/3 to 6/3; 1001 was not
    // absent on 9, so the run ends there.
    QCOMPARE(due.first().runDays, 3);
    QCOMPARE(data::hijriText(*due.first().runFrom), QStringLiteral("2/3/1446"));
    QCOMPARE(data::hijriText(*due.first().runTo), QStringLiteral("6/3/1446"));
    record(store, working, due);
    // The recorded run notice is not due again while no new run forms.
    QVERIFY(dueNow(working, store).isEmpty());

    // A new run after the one notified is due again, and only the new one.
    addDays(working, QStringLiteral("1002"), {12, 16});
    addDays(working, QStringLiteral("1003"), {13});
    // 12, 13 and 16 become school days through the other students; 1001 is absent on all three,
    // which forms a run starting after the recorded one.
    addDays(working, QStringLiteral("1001"), {12, 13, 16}, QStringLiteral("1"));
    due = dueNow(working, store, NoticeLevel::Run);
    QCOMPARE(due.size(), 1);
    // The new run is reported from 12/3, not merged with the run from 2/3 that was already
    // notified.
    QCOMPARE(data::hijriText(*due.first().runFrom), QStringLiteral("12/3/1446"));
    QCOMPARE(due.first().runDays, 3);
}

void TestNotices::registerKeepsTermAndYearApart()
{
    SchoolFixture fx;
    data::Database working = workingWith(fx, {QStringLiteral("1001")});
    data::ProgramStore store(fx.workDir());
    addUnexcused(working, QStringLiteral("1001"), 3);
    const QList<DueNotice> due = dueNow(working, store);
    // A notice of another school year or school does not count for this one.
    recordNotices(store, kSchool, QStringLiteral("1445"), due, {1, 3, 1445}, {});
    recordNotices(store, QStringLiteral("34"), QStringLiteral("1446"), due, {1, 3, 1446}, {});
    QCOMPARE(dueNow(working, store).size(), 1);
    // Term 2 has its own notices.
    for (int i = 0; i < 3; ++i)
        addRecord(working, QStringLiteral("1001"), QStringLiteral("2"), 2);
    // The term-1 first notice is now recorded, yet term 2, with its own three unexcused days,
    // still has a first notice due.
    record(store, working, due);
    NoticeFilter term2;
    term2.term = 2;
    // NoticeLevels{} passes the default levels directly, without reading the store.
    QCOMPARE(findDueNotices(working, store, kSchool, NoticeLevels{}, term2).size(), 1);

    // The term-1 register of 1446 holds only the notice recorded through record(), not the 1445
    // copy.
    const QList<IssuedNotice> reg = termRegister(store, kSchool, QStringLiteral("1446"), 1);
    QCOMPARE(reg.size(), 1);
    QCOMPARE(reg.first().number, QStringLiteral("1001"));
    QCOMPARE(reg.first().unexcused, 3);
    QCOMPARE(reg.first().level, NoticeLevel::First);
    QCOMPARE(data::hijriText(reg.first().issued), QStringLiteral("27/3/1446"));
    QCOMPARE(reg.first().destination, QStringLiteral("letters.pdf"));
    // Two notices for 1001 under school 12: the 1445 copy and the 1446 one; the row under school
    // 34 is not counted.
    QCOMPARE(studentNotices(store, kSchool, QStringLiteral("1001")).size(), 2);
}

void TestNotices::datesSummarised_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // No dates give an empty string.
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("a few, by month") << 3 << QStringLiteral("ربيع الأول 1446: 1، 2، 3");
    QTest::newRow("many, counted by month")
        << 40
        << QStringLiteral("40 يوماً من 1/3/1446 إلى 12/4/1446: ربيع الأول 1446 (28 يوماً)، "
                          "ربيع الآخر 1446 (12 يوماً)");
}

void TestNotices::datesSummarised()
{
    QFETCH(int, count);
    QFETCH(QString, expected);
    QList<HijriDate> dates;
    for (int i = 0; i < count; ++i)
        dates << HijriDate{1 + i % 28, 3 + i / 28, 1446};
    QCOMPARE(datesSummary(dates), expected);
}

void TestNotices::letterOnePagePerStudent()
{
    SchoolFixture fx;
    data::Database working = workingWith(fx, {QStringLiteral("1001"), QStringLiteral("1002")});
    addUnexcused(working, QStringLiteral("1001"), 5);
    addDays(working, QStringLiteral("1002"), {2, 3, 4});
    const data::Locations loc = locationsOf(fx);
    data::ProgramStore store(fx.workDir());
    const QList<DueNotice> due = dueNow(working, store);
    // 1002's days 2, 3 and 4 are three unexcused days (first level) and also three school days in
    // a row (a run), so that one student has two letters.
    QCOMPARE(due.size(), 3); // 1001 second; 1002 first and days in a row
    writeNoticeTables(working, due);
    reports::ReportEngine engine(loc.workingDbPath());
    engine.setPrintDate(kToday);
    const auto doc = engine.render(loc.templatePath(QStringLiteral("notice.rpt")));
    // One page per notice, three in all.
    QCOMPARE(doc->pages(), 3);
    const QString text = doc->toPlainText();
    QVERIFY(text.contains(QStringLiteral("عبدالله محمد سعد الغامدي 1001")));
    QVERIFY(text.contains(QStringLiteral("صالح بن عبدالله الناصر")));
    QVERIFY(text.contains(QStringLiteral("5 أيام بدون عذر")));
    QVERIFY(text.contains(QStringLiteral("الإشعار الثاني بالغياب")));
    QVERIFY(text.contains(QStringLiteral("إشعار بالغياب المتصل")));
    QVERIFY(text.contains(QStringLiteral("من 2/3/1446 إلى 4/3/1446")));
    QVERIFY(text.contains(data::hijriDateText(kToday)));
    // Every page holds a whole letter whose body ends above the slip; none is cut across pages.
    for (int page = 0; page < doc->pages(); ++page) {
        const reports::ReportLayout &layout = doc->layout();
        QVERIFY(!layout.letterCut(page));
        QVERIFY(!layout.slipRect(page).isNull());
        QVERIFY(layout.letterBodyRect(page).bottom() < layout.slipRect(page).top());
    }

    // Written as one PDF with nothing recorded, as the command's preview does.
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("letters.pdf"));
    // With the last flag false, the PDF is written but the register stays empty, so the same
    // notices stay due; with it true, all three are recorded and nothing is due.
    QVERIFY(saveNoticeLetters(loc, store, due, pdf, false, kToday));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(store.database().count(QStringLiteral("NoticeRegister")), 0);
    QVERIFY(saveNoticeLetters(loc, store, due, pdf, true, kToday));
    QCOMPARE(store.database().count(QStringLiteral("NoticeRegister")), 3);
    QVERIFY(dueNow(working, store).isEmpty());
}

void TestNotices::sixtyDatesStillOnePage()
{
    SchoolFixture fx;
    data::Database working = workingWith(fx, {QStringLiteral("1001")});
    // Day 1 + i % 29 in month 3 + i / 29: days 1 to 29 of months 3 and 4, then days 1 and 2 of
    // month 5, which gives the range 1/3 to 2/5 checked below.
    for (int i = 0; i < 60; ++i)
        addRecord(working, QStringLiteral("1001"), QStringLiteral("2"), 1, 1 + i % 29, 3 + i / 29,
                  1446);
    const data::Locations loc = locationsOf(fx);
    data::ProgramStore store(fx.workDir());
    // Sixty unexcused days reach the pledge; the filter keeps the list to that one notice.
    const QList<DueNotice> due = dueNow(working, store, NoticeLevel::Pledge);
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.first().dates.size(), 60);
    writeNoticeTables(working, due);
    const auto doc = reports::ReportEngine(loc.workingDbPath())
                         .render(loc.templatePath(QStringLiteral("notice.rpt")));
    // All sixty dates must fit on the single page, uncut.
    QCOMPARE(doc->pages(), 1);
    QVERIFY(!doc->layout().letterCut(0));
    QVERIFY(doc->toPlainText().contains(QStringLiteral("60 يوماً من 1/3/1446 إلى 2/5/1446")));
}

void TestNotices::nothingRecordedWhenTheFileIsNotWritten_data()
{
    QTest::addColumn<QString>("how");
    // Three ways the letters file fails to appear. The first two make saveNoticeLetters throw, and
    // cancelling makes it return false.
    QTest::newRow("folder missing") << QStringLiteral("missing");
    QTest::newRow("folder read-only") << QStringLiteral("read-only");
    QTest::newRow("cancelled") << QStringLiteral("cancelled");
}

void TestNotices::nothingRecordedWhenTheFileIsNotWritten()
{
    QFETCH(QString, how);
    SchoolFixture fx;
    data::Database working = workingWith(fx, {QStringLiteral("1001"), QStringLiteral("1002")});
    addUnexcused(working, QStringLiteral("1001"), 3);
    addUnexcused(working, QStringLiteral("1002"), 3);
    const data::Locations loc = locationsOf(fx);
    data::ProgramStore store(fx.workDir());
    const QList<DueNotice> due = dueNow(working, store);
    QTemporaryDir out;
    QString pdf = QDir(out.path()).filePath(QStringLiteral("letters.pdf"));
    if (how == QStringLiteral("missing"))
        pdf = QDir(out.path()).filePath(QStringLiteral("gone/letters.pdf"));
    if (how == QStringLiteral("read-only"))
        QVERIFY(QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Some accounts can write to a folder despite its permissions; the case cannot be tested under
    // them.
    if (how == QStringLiteral("read-only") && QFileInfo(out.path()).isWritable())
        QSKIP("running with rights that ignore a read-only folder");

    if (how == QStringLiteral("cancelled")) {
        int asked = 0;
        // The progress callback returns true on its first call and false on its second, so saving
        // stops after the first of the two letters.
        QVERIFY(!saveNoticeLetters(loc, store, due, pdf, true, kToday,
                                   [&asked](int, int) { return ++asked < 2; }));
    } else {
        QVERIFY_THROWS_EXCEPTION(data::AppError,
                                 saveNoticeLetters(loc, store, due, pdf, true, kToday));
    }
    // Write permission is restored before the checks, so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(out.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Whatever the failure, no partial PDF is left, nothing is recorded and both notices stay due.
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(store.database().count(QStringLiteral("NoticeRegister")), 0);
    QCOMPARE(dueNow(working, store).size(), 2);
}

void TestNotices::registerOutlivesTheEntry()
{
    SchoolFixture fx;
    // The school database is the source the entry copies from; four unexcused absences with
    // serials 1 to 4 put 1001 at the first level.
    data::Database school = fx.createSchool();
    SchoolFixture::addGrade(school, 1, QStringLiteral("الأول"));
    SchoolFixture::addSection(school, 1, 1, QStringLiteral("أ"));
    SchoolFixture::addStudent(school, QStringLiteral("1001"),
                              {QStringLiteral("عبدالله"), QStringLiteral("محمد"),
                               QStringLiteral("سعد"), QStringLiteral("الغامدي")},
                              1, 1);
    for (int i = 0; i < 4; ++i)
        SchoolFixture::addAbsence(school, QStringLiteral("1001"), i + 1, QStringLiteral("2"), 1);
    const data::Locations loc = locationsOf(fx);
    // Builds the working database from the school database.
    entrysync::runEntry(loc.schoolDbPath, loc.workingDbPath());
    {
        // Store and working database sit in a scope, so both are closed before the next entry
        // rebuilds the working file.
        data::ProgramStore store(fx.workDir());
        data::Database working = data::Database::open(loc.workingDbPath());
        const QList<DueNotice> due = dueNow(working, store);
        QCOMPARE(levelsOf(due), QList<NoticeLevel>{NoticeLevel::First});
        record(store, working, due);
    }
    // The next entry rebuilds the working database; even one found damaged
    // and built anew leaves the register as it was.
    entrysync::runEntry(loc.schoolDbPath, loc.workingDbPath());
    // Deleting the working file makes the next entry build it from nothing; the register, kept in
    // the program store, must still hold the notice.
    QFile::remove(loc.workingDbPath());
    entrysync::runEntry(loc.schoolDbPath, loc.workingDbPath());
    data::ProgramStore store(fx.workDir());
    data::Database working = data::Database::open(loc.workingDbPath());
    QCOMPARE(store.database().count(QStringLiteral("NoticeRegister")), 1);
    QVERIFY(dueNow(working, store).isEmpty());
}

// More letters than are laid out at a time: every part follows the one
// before, one page a letter in the order of the list, each page's text (as a
// viewer reads it back) that of its own letter, and the register follows.
void TestNotices::lettersWrittenPartByPart()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("poppler-utils is not installed");
    SchoolFixture fx;
    // Two full parts plus seven, so the last part is partial and the joins between parts are
    // crossed twice.
    const int count = 2 * reports::ReportDocument::kLettersPerPart + 7;
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QString::number(7001 + i); // no year or count on a letter reads so
    data::Database working = workingWith(fx, numbers);
    // One transaction wraps all the inserts for the long student list.
    working.transaction([&] {
        for (const QString &number : std::as_const(numbers))
            addUnexcused(working, number, 3);
    });
    const data::Locations loc = locationsOf(fx);
    data::ProgramStore store(fx.workDir());
    const QList<DueNotice> due = dueNow(working, store);
    QCOMPARE(due.size(), count);
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("letters.pdf"));
    QList<int> told;
    // The callback reports letters done so far. Exactly count calls ending at count mean one call
    // per letter, and returning true lets every part be written.
    QVERIFY(saveNoticeLetters(loc, store, due, pdf, true, kToday, [&told](int done, int) {
        told << done;
        return true;
    }));
    QCOMPARE(told.size(), count);
    QCOMPARE(told.last(), count);

    QProcess text;
    // pdftotext writes the PDF's text to standard output and ends each page with a form feed.
    text.start(pdftotext,
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The text after the last form feed is empty and is not a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QCOMPARE(pages.size(), count);
    for (int i = 0; i < count; ++i) {
        // Page i must carry due[i]'s number, so the pages come in the order of the due list across
        // every part.
        QVERIFY2(pages.at(i).contains(due.at(i).number), qPrintable(QString::number(i)));
        QVERIFY2(pages.at(i).contains(QStringLiteral("الإشعار الأول بالغياب")),
                 qPrintable(pages.at(i)));
        // A letter names its own student only.
        QVERIFY(i == 0 || !pages.at(i).contains(due.at(i - 1).number));
    }
    // With the last flag true, every letter of every part is recorded.
    QCOMPARE(store.database().count(QStringLiteral("NoticeRegister")), count);
}

TAVRIN_TEST_MAIN(TestNotices)
#include "tst_notices.moc"
