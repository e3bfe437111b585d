/*
 * Tests how one student's absence and lateness card is loaded from the school database and turned
 * into output. The tests cover record order, totals per term and year, absence ratios against the
 * study days, the Bitaqa and BitaqaSjl printing tables, and building the card from a student
 * number. Each test builds fresh fixture databases and calls fillSchool before loadCard. The
 * assertions follow fillSchool's records by their serials. The printing and by-number tests also
 * need a working database, where study days are read or saved and the tables are written.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/SchoolSession.h"
#include "data/StudyDays.h"
#include "data/WorkingSchema.h"
#include "followup/StudentCard.h"
#include "reports/ReportRequest.h"

#include <QtTest>

using namespace followup;

class TestStudentCard : public QObject
{
    Q_OBJECT

private:
    // Student 5 of the small fixture: absence and lateness of both kinds and
    // terms, some dated, one with an odd kind value; student 6 has his own.
    static void fillSchool(data::Database &school)
    {
        using F = testsupport::SchoolFixture;
        F::addGrade(school, 1, QStringLiteral("الأول"));
        F::addSection(school, 1, 1, QStringLiteral("أ"));
        F::addStudent(school, QStringLiteral("5"), {"سعد", "علي", "محمد", "الغامدي"}, 1, 1);
        F::addStudent(school, QStringLiteral("6"), {"خالد", "علي", "محمد", "الغامدي"}, 1, 1);
        // term 2 unexcused, undated, null reason code
        F::addAbsence(school, "5", 1, "2", 2, {}, {}, {}, QVariant());
        // term 1 unexcused, dated 3/4/1446, code 5
        F::addAbsence(school, "5", 2, "2", 1, 3, 4, 1446, 5);
        // term 1 excused, dated 1/4/1446, with a remark
        F::addAbsence(school, "5", 3, "1", 1, 1, 4, 1446);
        school.exec(QStringLiteral("UPDATE st_tavrin SET remark = ? WHERE mosalsal = 3"),
                    {QStringLiteral("مراجعة المستشفى")});
        // term 1, odd kind value
        F::addAbsence(school, "5", 4, "3", 1, 2, 4, 1446);
        // term 1 unexcused, code outside the list, the month before
        F::addAbsence(school, "5", 5, "2", 1, 30, 3, 1446, 9);
        // Student 6 has a term 1 absence on the same date as student 5's serial 2. Student 5 still
        // loads exactly five absences, which shows loadCard keeps only the given number's records.
        F::addAbsence(school, "6", 1, "2", 1, 3, 4, 1446, 1);
        F::addLateness(school, "5", 1, 1, 2, 10, 7, 1446);
        // The update matches by student number, so both lateness rows get the same free text. Only
        // serial 2 then gets late_reson 2, and only that record is expected to show this text.
        school.exec(QStringLiteral("UPDATE st_takhir SET alsabab = ? WHERE numberh = '5'"),
                    {QStringLiteral("موعد طبي")});
        F::addLateness(school, "5", 2, 2, 1, 9, 3, 1446);
        school.exec(QStringLiteral("UPDATE st_takhir SET late_reson = 2 WHERE mosalsal = 2"));
    }

    // Builds the entry loadCard is given: the number, the four name parts joined, and the grade
    // and section names as the fixture stored them.
    static StudentEntry student5()
    {
        return {QStringLiteral("5"), QStringLiteral("سعد علي محمد الغامدي"),
                QStringLiteral("الأول"), QStringLiteral("أ")};
    }

private slots:
    void recordsInTermAndDateOrder()
    {
        testsupport::SchoolFixture fx;
        data::Database school = fx.createSchool();
        fillSchool(school);
        const StudentCard card = loadCard(school, student5());

        // All five of student 5's records are loaded, including the odd kind and the undated one.
        QCOMPARE(card.absences.size(), 5);
        QList<qint64> serials;
        for (const CardRecord &r : card.absences)
            serials << r.serial;
        // term 1 by date (30/3, then 1, 2, 3/4), then term 2's undated record
        QCOMPARE(serials, (QList<qint64>{5, 3, 4, 2, 1}));
        // Serial 5's code 9 has no text of its own, so the reason falls back to the code itself.
        // Serial 2's code 5, checked below, does map to a text.
        QCOMPARE(card.absences.at(0).reason, QStringLiteral("9"));

        // Index 1 is serial 3. Its date 1/4/1446 sorts it right after 30/3. It was added without a
        // code, so its reason is empty while the remark set after it is kept.
        const CardRecord &excused = card.absences.at(1);
        QCOMPARE(excused.excuse, Excuse::Excused);
        QCOMPARE(data::hijriText(*excused.date), QStringLiteral("1/4/1446"));
        QCOMPARE(excused.remark, QStringLiteral("مراجعة المستشفى"));
        QVERIFY(excused.reason.isEmpty());

        // Serial 4's kind "3" is neither "1" (excused) nor "2" (unexcused), so it loads as Other.
        QCOMPARE(card.absences.at(2).excuse, Excuse::Other);
        QCOMPARE(card.absences.at(3).reason, QStringLiteral("تغيب عن حصة"));
        // The last entry is serial 1: term 2, no date and a null code, so the date is unset and
        // the reason is empty.
        QVERIFY(!card.absences.at(4).date);
        QCOMPARE(card.absences.at(4).term, 2);
        QVERIFY(card.absences.at(4).reason.isEmpty());

        // The first lateness shows a fixed text even though its free text was set. The second,
        // with late_reson 2, shows the free text.
        QCOMPARE(card.latenesses.size(), 2);
        QCOMPARE(card.latenesses.at(0).term, 1);
        QCOMPARE(card.latenesses.at(0).reason, QStringLiteral("تأخر عن الحصة الدراسية"));
        QCOMPARE(card.latenesses.at(1).reason, QStringLiteral("موعد طبي"));
    }

    void totalsPerTermAndYear()
    {
        testsupport::SchoolFixture fx;
        data::Database school = fx.createSchool();
        fillSchool(school);
        const StudentCard card = loadCard(school, student5());
        // year: 1 excused, 3 unexcused, 5 in all (the odd kind counts only in all)
        QCOMPARE(card.absence[0].excused, 1);
        QCOMPARE(card.absence[0].unexcused, 3);
        QCOMPARE(card.absence[0].all, 5);
        // Index 1 is term 1. It holds serials 2, 3, 4 and 5, which is 4 in all. Of these, 2 are
        // unexcused (serials 2 and 5) and 1 is excused (serial 3).
        QCOMPARE(card.absence[1].excused, 1);
        QCOMPARE(card.absence[1].unexcused, 2);
        QCOMPARE(card.absence[1].all, 4);
        // Index 2 is term 2, which holds only the undated, unexcused serial 1.
        QCOMPARE(card.absence[2].unexcused, 1);
        QCOMPARE(card.absence[2].all, 1);
        // Lateness uses the same index layout: 0 is the year, 1 is term 1 (one unexcused) and 2 is
        // term 2 (one excused).
        QCOMPARE(card.lateness[0].all, 2);
        QCOMPARE(card.lateness[1].unexcused, 1);
        QCOMPARE(card.lateness[2].excused, 1);
    }

    void ratioWithTheStudyDays()
    {
        testsupport::SchoolFixture fx;
        data::Database school = fx.createSchool();
        fillSchool(school);
        data::Database working = fx.createWorking();
        StudentCard card = loadCard(school, student5());

        // A fresh working database has no saved days, so readStudyDays returns an empty value and
        // the year ratio prints as a dash.
        card.days = data::readStudyDays(working);
        QVERIFY(!card.days);
        QCOMPARE(ratioText(cardRatios(card)[0]), QStringLiteral("—"));

        // f1 and f2 are the days of terms 1 and 2, and All_F is the year total 185 that total()
        // returns.
        working.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), 90},
                                                {QStringLiteral("f2"), 95},
                                                {QStringLiteral("All_F"), 185}});
        card.days = data::readStudyDays(working);
        QCOMPARE(card.days->total(), qint64(185));
        // Ratios are indexed like the totals: the year uses all 185 days, term 1 uses f1 and term
        // 2 uses f2.
        const auto ratios = cardRatios(card);
        QCOMPARE(ratioText(ratios[0]), QStringLiteral("2.703%")); // 5 / 185
        QCOMPARE(ratioText(ratios[1]), QStringLiteral("4.444%")); // 4 / 90
        QCOMPARE(ratioText(ratios[2]), QStringLiteral("1.053%")); // 1 / 95
    }

    // Each row checks the text format. Up to three decimals are kept and 10% prints without them.
    // Exact halves round to even: 1/1600 is 0.0625%, giving 0.062, and 3/1600 is 0.1875%, giving
    // 0.188. Zero study days print the dash.
    void ratioRounding_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("study");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 9 << 90 << "10%";
        QTest::newRow("half to even down") << 1 << 1600 << "0.062%";
        QTest::newRow("half to even up") << 3 << 1600 << "0.188%";
        QTest::newRow("no days") << 3 << 0 << "—";
    }
    void ratioRounding()
    {
        QFETCH(int, days);
        QFETCH(int, study);
        QFETCH(QString, text);
        QCOMPARE(ratioText(absenceRatio(days, study)), text);
    }

    void cardTablesForPrinting()
    {
        testsupport::SchoolFixture fx;
        data::Database school = fx.createSchool();
        fillSchool(school);
        data::Database working = fx.createWorking();
        // an older working database without the card tables gains them when opened
        working.exec(QStringLiteral("DROP TABLE IF EXISTS BitaqaSjl"));
        working.exec(QStringLiteral("PRAGMA user_version = 0"));
        working = data::openWorking(working.path());
        StudentCard card = loadCard(school, student5());
        // Terms of 90 and 95 days give a year of 185, so the head's ratio is 5/185, which prints
        // as 2.703%.
        card.days = CardDays{90, 95};
        writeCardTables(working, card);
        // a second card replaces the first
        const reports::BuiltReport built = writeCardTables(working, card);
        QCOMPARE(built.title, QStringLiteral("بطاقة غياب الطالب"));
        // Seven rows are the five absences plus the two latenesses.
        QCOMPARE(built.rows, 7);

        const QList<data::Row> head = working.select(QStringLiteral("SELECT * FROM Bitaqa"));
        QCOMPARE(head.size(), 1);
        QCOMPARE(head.first().value("Full_Name").toString(), student5().name);
        // g is the year's absence total of 5, and gb1 is term 1's 2 unexcused days. t is 2,
        // matching the two lateness records.
        QCOMPARE(head.first().value("g").toInt(), 5);
        QCOMPARE(head.first().value("gb1").toInt(), 2);
        QCOMPARE(head.first().value("t").toInt(), 2);
        QCOMPARE(head.first().value("n").toString(), QStringLiteral("2.703%"));

        // In TTT order the absences come first in card order, then the latenesses. So row 1 is the
        // excused serial 3, row 4 is the undated term 2 record, and row 5 is the first lateness.
        const QList<data::Row> rows =
            working.select(QStringLiteral("SELECT * FROM BitaqaSjl ORDER BY TTT"));
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(1).value("tarikh").toString(), QStringLiteral("1/4/1446"));
        QCOMPARE(rows.at(1).value("hala").toString(), QStringLiteral("بعذر"));
        QCOMPARE(rows.at(4).value("tarikh").toString(), QString());
        QCOMPARE(rows.at(5).value("nawText").toString(), QStringLiteral("تأخر"));
    }

    // The card asked by the student's number (the command line) reads the
    // saved study days as the card window does: the same ratio line.
    void cardByNumberTakesTheSavedDays_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QVariant>("ratio");
        QTest::newRow("days saved") << true << QVariant(QStringLiteral("2.703%"));
        QTest::newRow("none saved") << false << QVariant();
    }
    void cardByNumberTakesTheSavedDays()
    {
        QFETCH(bool, saved);
        QFETCH(QVariant, ratio);
        testsupport::SchoolFixture fx;
        data::Database school = fx.createSchool();
        fillSchool(school);
        data::Database working = fx.createWorking();
        if (saved)
            data::saveStudyDays(working, {90, 95});
        // The session is built from the fixture's file locations, so buildCard gets only the
        // working database and the request's student number.
        const data::SchoolSession session(fx.locations());
        reports::ReportRequest request{reports::ReportId::StudentCard};
        request.student = QStringLiteral("5");
        buildCard({working, &session}, request);
        const data::Row head = working.select(QStringLiteral("SELECT * FROM Bitaqa")).first();
        // n is null exactly when no days were saved. daysNote is the reverse: it is filled only
        // when days are missing.
        QCOMPARE(head.value("n").isNull(), ratio.isNull());
        if (!ratio.isNull())
            QCOMPARE(head.value("n").toString(), ratio.toString());
        QCOMPARE(head.value("daysNote").isNull(), saved);
    }
};

TAVRIN_TEST_MAIN(TestStudentCard)
#include "tst_studentcard.moc"
