/*
 * Tests the Arabic-aware student search. foldForSearch maps spelling variants, digits, blanks and
 * Latin case to one form, and find matches folded queries against a fixed sample of numbers and
 * names. Other tests check that the result limit caps how many students are returned, and that
 * StudentSearch::load builds the list from a fixture school database with grade and section names
 * and a set order.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "followup/ArabicSearch.h"

#include <QtTest>

using followup::StudentEntry;
using followup::StudentSearch;

class TestStudentSearch : public QObject
{
    Q_OBJECT

private:
    // Keeps the order of the results, so the comparisons also check ranking.
    static QStringList numbers(const QList<StudentEntry> &found)
    {
        QStringList out;
        for (const StudentEntry &s : found)
            out << s.number;
        return out;
    }

    // Grade and section are left empty. 2100 is stored before 21 so that the exact-number row can
    // show ranking rather than storage order. One name joins عبدالله and another spaces it.
    static StudentSearch sample()
    {
        return StudentSearch({
            {QStringLiteral("1001"), QStringLiteral("أحمد محمد علي الغامدي"), {}, {}},
            {QStringLiteral("1002"), QStringLiteral("إبراهيم سعد عبدالله القحطاني"), {}, {}},
            {QStringLiteral("1003"), QStringLiteral("فاطمة عائشة سالم آل مؤمن"), {}, {}},
            {QStringLiteral("2100"), QStringLiteral("سعد عبد الله مصطفى الحربي"), {}, {}},
            {QStringLiteral("21"), QStringLiteral("علاء أسامة يحيى الزهراني"), {}, {}},
        });
    }

private slots:
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("hamza above alef") << "أحمد"
                                          << "احمد";
        QTest::newRow("hamza below alef") << "إبراهيم"
                                          << "ابراهيم";
        QTest::newRow("madda") << "آل"
                               << "ال";
        QTest::newRow("waw hamza") << "مؤمن"
                                   << "مومن";
        QTest::newRow("yaa hamza and taa marbuta") << "عائشة"
                                                   << "عايشه";
        QTest::newRow("alef maqsura") << "مصطفى"
                                      << "مصطفي";
        // A lone hamza is dropped rather than mapped to another letter.
        QTest::newRow("lone hamza") << "علاء"
                                    << "علا";
        QTest::newRow("harakat and tatweel") << "مُحـمَّد"
                                             << "محمد";
        QTest::newRow("arabic-indic digits") << "١٠٠٢"
                                             << "1002";
        // Leading and trailing blanks are trimmed, and runs of blanks inside become one space.
        QTest::newRow("blanks") << "  سعد   عبد  "
                                << "سعد عبد";
        QTest::newRow("latin case") << "AbC"
                                    << "abc";
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(followup::foldForSearch(text), folded);
    }

    void find_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("part of a name") << "غامد" << QStringList{"1001"};
        QTest::newRow("bare alef finds hamza above") << "احمد" << QStringList{"1001"};
        QTest::newRow("hamza below typed bare") << "ابراهيم" << QStringList{"1002"};
        QTest::newRow("hamza above typed for hamza below") << "أبراهيم" << QStringList{"1002"};
        QTest::newRow("haa for taa marbuta") << "فاطمه" << QStringList{"1003"};
        QTest::newRow("taa marbuta and yaa for hamza") << "عايشة" << QStringList{"1003"};
        QTest::newRow("waw for waw hamza") << "مومن" << QStringList{"1003"};
        // Each query word may match anywhere in the entry, in any order.
        QTest::newRow("words in any order") << "الحربي سعد" << QStringList{"2100"};
        QTest::newRow("joined name finds spaced") << "عبدالله الحربي" << QStringList{"2100"};
        // Spaced and joined forms match each other, so both 1002 (joined) and 2100 (spaced) are
        // found.
        QTest::newRow("spaced finds joined") << "عبد الله" << QStringList{"1002", "2100"};
        // Numbers match by substring, so 2100 is found because it contains 100.
        QTest::newRow("number part") << "100" << QStringList{"1001", "1002", "1003", "2100"};
        // 21 comes before 2100 although the sample stores it after, so an exact number match is
        // ranked first.
        QTest::newRow("exact number first") << "21" << QStringList{"21", "2100"};
        QTest::newRow("arabic-indic number") << "١٠٠٣" << QStringList{"1003"};
        QTest::newRow("no match") << "خالد" << QStringList{};
        // A query that folds to nothing returns no students rather than all of them.
        QTest::newRow("empty") << "  " << QStringList{};
    }
    void find()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QCOMPARE(numbers(sample().find(query)), found);
    }

    // The second argument caps the results: "1" matches several entries, but only two come back.
    void limit() { QCOMPARE(sample().find(QStringLiteral("1"), 2).size(), 2); }

    void loadsEnrolledStudentsSortedWithTheirClass()
    {
        testsupport::SchoolFixture fx;
        data::Database school = fx.createSchool();
        fx.addGrade(school, 1, QStringLiteral("الأول"));
        fx.addSection(school, 1, 1, QStringLiteral("أ"));
        fx.addSection(school, 1, 2, QStringLiteral("ب"));
        // The missing third name is skipped when the full name is joined, so no double space
        // appears.
        fx.addStudent(school, QStringLiteral("7"), {"يوسف", "علي", QString(), "البكري"}, 1, 2);
        fx.addStudent(school, QStringLiteral("8"), {"أحمد", "سعد", "علي", "البكري"}, 1, 1);
        // Student 9, added with the extra value 1001, and the student with no number are both left
        // out, which leaves two students.
        fx.addStudent(school, QStringLiteral("9"), {"أحمد", "خالد", "علي", "البكري"}, 1, 1, 1001);
        fx.addStudent(school, QString(), {"بدر", "سعد", "علي", "البكري"}, 1, 1);
        const StudentSearch search = StudentSearch::load(school);
        QCOMPARE(search.students().size(), 2);
        // Student 8 in section أ comes before student 7 in section ب.
        QCOMPARE(search.students().at(0).number, QStringLiteral("8"));
        QCOMPARE(search.students().at(1).name, QStringLiteral("يوسف علي البكري"));
        QCOMPARE(search.students().at(1).section, QStringLiteral("ب"));
        QCOMPARE(search.students().at(1).grade, QStringLiteral("الأول"));
        // Both students match the shared family name, and find keeps the loaded order.
        QCOMPARE(numbers(search.find(QStringLiteral("البكري"))), (QStringList{"8", "7"}));
    }
};

TAVRIN_TEST_MAIN(TestStudentSearch)
#include "tst_studentsearch.moc"
