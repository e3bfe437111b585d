#include "Fixtures.h"
#include "LiteralSync.h"
#include "TestMain.h"

#include "data/Database.h"
#include "data/DemoSchool.h"
#include "sync/EntrySync.h"

#include <QFile>

using data::Database;
using testsupport::SchoolFixture;

// The set-based entry against the row-at-a-time yardstick on a generated
// school of a few hundred students with the awkward rows a real school has.
class TestEntrySyncYardstick : public QObject
{
    Q_OBJECT
private slots:
    void sameTablesAsRowAtATime();
};

namespace {

void addAwkwardRows(Database &school)
{
    // Absence of a number that has no student row, and of no number at all.
    SchoolFixture::addAbsence(school, QStringLiteral("9999999"), 1, QStringLiteral("2"), 1);
    school.insert(QStringLiteral("st_tavrin"),
                  {{QStringLiteral("othr"), QStringLiteral("1")}, {QStringLiteral("term"), 2}});
    // Kinds and terms that are neither; a lateness kind stored as text.
    SchoolFixture::addAbsence(school, QStringLiteral("1100001"), 90, QStringLiteral("3"), 1);
    SchoolFixture::addAbsence(school, QStringLiteral("1100001"), 91, QStringLiteral("1"), 4);
    SchoolFixture::addLateness(school, QStringLiteral("1100002"), 90, 0, 7);
    school.insert(QStringLiteral("st_takhir"),
                  {{QStringLiteral("numberh"), QStringLiteral("1100003")},
                   {QStringLiteral("is_accept"), QStringLiteral("2")},
                   {QStringLiteral("term"), 1}});
    // A second student row with a number already used: the first row counts.
    SchoolFixture::addStudent(
        school, QStringLiteral("1100004"),
        {QStringLiteral("مكرر"), QStringLiteral("ب"), QStringLiteral("ج"), QStringLiteral("د")}, 1,
        1);
    // A grade code listed twice: its students come twice from sqr1.
    SchoolFixture::addGrade(school, 2, QStringLiteral("الثاني مكرر"));
    // No header row.
    school.remove(QStringLiteral("sch_start1"));
}

} // namespace

void TestEntrySyncYardstick::sameTablesAsRowAtATime()
{
    SchoolFixture fx;
    data::DemoOptions o;
    o.grades = 5;
    o.sectionsPerGrade = 3;
    o.studentsPerSection = 20;
    o.absenceRecords = 3000;
    o.latenessRecords = 900;
    o.seed = 11;
    const QString schoolPath = fx.path(QStringLiteral("maAREF.mdb"));
    data::writeSchoolDatabase(schoolPath, o);
    {
        Database school = Database::open(schoolPath);
        addAwkwardRows(school);
    }
    // Both working databases hold a previous entry of another school.
    data::DemoOptions other;
    other.seed = 5;
    const QString otherPath = fx.path(QStringLiteral("m2AREF.mdb"));
    data::writeSchoolDatabase(otherPath, other);
    const QString setBased = fx.locations().workingDbPath();
    entrysync::runEntrySequence(otherPath, setBased);
    const QString literal = fx.path(QStringLiteral("Literal.mdb"));
    QVERIFY(QFile::copy(setBased, literal));

    entrysync::runEntrySequence(schoolPath, setBased);
    literalsync::runLiteralEntry(schoolPath, literal);

    for (const QString &table : literalsync::entryTables()) {
        const QStringList expected = literalsync::dumpTable(literal, table);
        const QStringList actual = literalsync::dumpTable(setBased, table);
        QVERIFY2(!expected.isEmpty(), qPrintable(table));
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(actual.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("%1 row %2: %3 instead of %4")
                                    .arg(table)
                                    .arg(i + 1)
                                    .arg(actual.at(i), expected.at(i))));
    }
    // The awkward rows reached the tables they should.
    const QStringList totals = literalsync::dumpTable(setBased, QStringLiteral("Full_Tabel"));
    QVERIFY(totals.size() > literalsync::dumpTable(setBased, QStringLiteral("St_Name")).size());
    QVERIFY(literalsync::dumpTable(setBased, QStringLiteral("mudeer"))
                .first()
                .startsWith(QStringLiteral("NULL|NULL|NULL|")));
}

TAVRIN_TEST_MAIN(TestEntrySyncYardstick)
#include "tst_entrysync_yardstick.moc"
