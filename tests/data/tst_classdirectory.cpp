/*
 * Checks how the class directory reads grades, sections and students from databases built with
 * SchoolFixture. It covers stored row order, lookups by grade and section, the first row winning
 * when a code repeats, and the list of enrolled students. Each test fills a database, builds a
 * const ClassDirectory over it and compares its answers. The data-driven test loads the same rows
 * into a school database and a working database and runs every check against both sources, so the
 * two must answer alike.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/ClassDirectory.h"
#include "data/Database.h"

using namespace data;
using testsupport::SchoolFixture;

namespace {

// "code name" of each grade, "grade number name" of each section.
void addClasses(Database &db, const QStringList &grades, const QStringList &sections)
{
    // Each grade string splits on single spaces into code then name, and only the second token is
    // used as the name, so a name containing a space would be cut to its first word.
    for (const QString &grade : grades) {
        const QStringList parts = grade.split(QLatin1Char(' '));
        SchoolFixture::addGrade(db, parts.at(0).toInt(), parts.at(1));
    }
    // Section strings are "grade number name": "1 2 ب" adds section 2, named ب, under grade 1.
    for (const QString &section : sections) {
        const QStringList parts = section.split(QLatin1Char(' '));
        SchoolFixture::addSection(db, parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2));
    }
}

// Joins each choice as "code name" in list order, so a whole grades() answer can be compared with
// one QStringList from the data table.
QStringList listed(const QList<ClassChoice> &choices)
{
    QStringList out;
    for (const ClassChoice &c : choices)
        out << c.code.toString() + QLatin1Char(' ') + c.name;
    return out;
}

// Turns an absent name into "-", so optional lookups fit the QString columns where "-" means no
// name was found.
QString orDash(const std::optional<QString> &name)
{
    return name.value_or(QStringLiteral("-"));
}

} // namespace

// The one reader of the grades, sections and enrolled students.
class TestClassDirectory : public QObject
{
    Q_OBJECT
private slots:
    void storedOrderAndFilters();
    void repeatedCodesFirstRowWins_data();
    void repeatedCodesFirstRowWins();
    void enrolledOfEitherDatabase();
};

void TestClassDirectory::storedOrderAndFilters()
{
    SchoolFixture fx;
    Database db = fx.createSchool();
    // Grades and sections go in out of code order (30 before 10, section 2 before 1), so the
    // expected results show stored order is kept rather than sorted by code.
    SchoolFixture::addGrade(db, 30, QStringLiteral("الثالث"));
    SchoolFixture::addGrade(db, 10, QStringLiteral("الأول"));
    SchoolFixture::addSection(db, 10, 2, QStringLiteral("ب"));
    SchoolFixture::addSection(db, 30, 1, QStringLiteral("س"));
    SchoolFixture::addSection(db, 10, 1, QStringLiteral("أ"));
    SchoolFixture::addStudent(db, QStringLiteral("9"), {QStringLiteral("زياد")}, 10, 2);
    SchoolFixture::addStudent(db, QStringLiteral("8"), {QStringLiteral("بندر")}, 10, 2);
    // The student added with the trailing 1002 argument is left out of students(10, 2), which
    // returns three of the four rows placed in that section.
    SchoolFixture::addStudent(db, QStringLiteral("7"), {QStringLiteral("أنس")}, 10, 2, 1002);
    SchoolFixture::addStudent(db, QStringLiteral("6"), {QStringLiteral("أيمن")}, 10, 1);
    SchoolFixture::addStudent(db, QString(), {QStringLiteral("حسن")}, 10, 2);

    const ClassDirectory classes(db);
    const QList<ClassChoice> grades = classes.gradeRows();
    QCOMPARE(grades.size(), 2);
    QCOMPARE(grades.at(0).code.toLongLong(), 30);
    QCOMPARE(grades.at(1).name, QStringLiteral("الأول"));
    // Only grade 10's sections come back, in stored order: section 2 first, then section 1 named
    // أ.
    const QList<ClassChoice> sections = classes.sections(10);
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections.at(0).code.toLongLong(), 2);
    QCOMPARE(sections.at(1).name, QStringLiteral("أ"));
    // An unknown grade yields an empty list rather than an error.
    QVERIFY(classes.sections(99).isEmpty());

    QList<ClassStudent> students = classes.students(10, 2);
    // After sorting by display name the order is بندر, حسن, زياد; حسن is the student stored
    // without a number.
    sortByDisplayName(students);
    QCOMPARE(students.size(), 3);
    QCOMPARE(students.at(0).number, QStringLiteral("8"));
    QCOMPARE(students.at(0).displayName, QStringLiteral("بندر"));
    QVERIFY(students.at(1).number.isNull()); // a student without a number is still listed
    QCOMPARE(students.at(2).number, QStringLiteral("9"));
    // Codes that match no rows give an empty list.
    QVERIFY(classes.students(0, 0).isEmpty());
}

// Each row lists grade and section strings plus the expected answers. For example, "grade code
// repeated under another name" stores three grade rows, but code 1 keeps its first name الأول, so
// grades() has two entries while gradeRows() still counts all three.
void TestClassDirectory::repeatedCodesFirstRowWins_data()
{
    QTest::addColumn<QStringList>("grades");
    QTest::addColumn<QStringList>("sections");
    // What the directory answers: one grade per code; every row to choose
    // from; the names of grade 1 and of its section 1; the codes and the
    // sections that go by the name "الأول"; the rows of grade 1's sections.
    QTest::addColumn<QStringList>("byCode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("grade1");
    QTest::addColumn<QString>("section11");
    QTest::addColumn<QList<qint64>>("codesOfFirst");
    QTest::addColumn<QStringList>("sectionsOfFirst");
    QTest::addColumn<int>("sectionRows1");

    const QString first = QStringLiteral("الأول");
    // With nothing stored, every name lookup is "-" and every list and count is empty or zero.
    QTest::newRow("empty school") << QStringList{} << QStringList{} << QStringList{} << 0 << "-"
                                  << "-" << QList<qint64>{} << QStringList{} << 0;
    QTest::newRow("each code once")
        << QStringList{"2 الثاني", "1 الأول"} << QStringList{"1 1 أ", "2 1 س", "1 2 ب"}
        << QStringList{"2 الثاني", "1 الأول"} << 2 << first << "أ" << QList<qint64>{1}
        << QStringList{"أ", "ب"} << 2;
    QTest::newRow("grade code repeated under another name")
        << QStringList{"1 الأول", "2 الثاني", "1 المكرر"} << QStringList{"1 1 أ"}
        << QStringList{"1 الأول", "2 الثاني"} << 3 << first << "أ" << QList<qint64>{1}
        << QStringList{"أ"} << 1;
    // Code 1 is first stored as المكرر, so the later row naming it الأول does not count: no code
    // and no section is found under الأول.
    QTest::newRow("later name of a repeated code is not its name")
        << QStringList{"1 المكرر", "1 الأول"} << QStringList{"1 1 أ"} << QStringList{"1 المكرر"}
        << 2 << "المكرر"
        << "أ" << QList<qint64>{} << QStringList{} << 1;
    // The third section string reuses section 1 under grade 1. Its name stays أ, the name lookup
    // lists أ and ب once each, but sections(1) still returns all three rows.
    QTest::newRow("section repeated")
        << QStringList{"1 الأول"} << QStringList{"1 1 أ", "1 2 ب", "1 1 ج"}
        << QStringList{"1 الأول"} << 1 << first << "أ" << QList<qint64>{1} << QStringList{"أ", "ب"}
        << 3;
    // An exact duplicate row collapses in grades() but is counted by gradeRows() and sections(1).
    QTest::newRow("whole row repeated")
        << QStringList{"1 الأول", "1 الأول"} << QStringList{"1 1 أ", "1 1 أ"}
        << QStringList{"1 الأول"} << 2 << first << "أ" << QList<qint64>{1} << QStringList{"أ"} << 2;
    // Both codes named الأول come back as 1 and 5. Their section names follow the stored section
    // rows, so س (grade 5) comes before أ (grade 1).
    QTest::newRow("two codes of one name")
        << QStringList{"1 الأول", "5 الأول"} << QStringList{"5 1 س", "1 1 أ"}
        << QStringList{"1 الأول", "5 الأول"} << 2 << first << "أ" << QList<qint64>{1, 5}
        << QStringList{"س", "أ"} << 1;
    // A section whose grade is missing is still found by code, but it cannot be reached through a
    // grade name.
    QTest::newRow("sections without their grade")
        << QStringList{"2 الثاني"} << QStringList{"1 1 أ"} << QStringList{"2 الثاني"} << 1 << "-"
        << "أ" << QList<qint64>{} << QStringList{} << 1;
}

void TestClassDirectory::repeatedCodesFirstRowWins()
{
    QFETCH(QStringList, grades);
    QFETCH(QStringList, sections);
    QFETCH(QStringList, byCode);
    QFETCH(int, rows);
    QFETCH(QString, grade1);
    QFETCH(QString, section11);
    QFETCH(QList<qint64>, codesOfFirst);
    QFETCH(QStringList, sectionsOfFirst);
    QFETCH(int, sectionRows1);

    // The school database and the working database's copies answer alike.
    SchoolFixture fx;
    Database school = fx.createSchool();
    Database working = fx.createWorking();
    // The same strings go into both databases so that any difference in answers comes from the
    // source being read.
    addClasses(school, grades, sections);
    addClasses(working, grades, sections);
    // Each assertion in the loop body runs once per source.
    for (const auto &[db, source] : {std::pair<const Database *, ClassDirectory::Source>{
                                         &school, ClassDirectory::Source::School},
                                     {&working, ClassDirectory::Source::Working}}) {
        const ClassDirectory classes(*db, source);
        QCOMPARE(listed(classes.grades()), byCode);
        QCOMPARE(classes.gradeRows().size(), rows);
        QCOMPARE(orDash(classes.gradeName(1)), grade1);
        QCOMPARE(orDash(classes.sectionName(1, 1)), section11);
        QCOMPARE(classes.gradeCodes(QStringLiteral("الأول")), codesOfFirst);
        QCOMPARE(classes.sectionNames(QStringLiteral("الأول")), sectionsOfFirst);
        QCOMPARE(classes.sections(1).size(), sectionRows1);
        // Codes with no row give an empty optional instead of a default name.
        QVERIFY(!classes.gradeName(99));
        QVERIFY(!classes.sectionName(1, 99));
    }
}

void TestClassDirectory::enrolledOfEitherDatabase()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    // The null middle name part is skipped when the name is built: the parts زياد, null and علي
    // come back as "زياد علي" with one space.
    SchoolFixture::addStudent(school, QStringLiteral("9"),
                              {QStringLiteral("زياد"), QString(), QStringLiteral("علي")}, 10, 2);
    SchoolFixture::addStudent(school, QStringLiteral("7"), {QStringLiteral("أنس")}, 10, 1, 1002);
    SchoolFixture::addStudent(school, QString(), {QStringLiteral("حسن")}, 30, 1);
    SchoolFixture::addStudent(school, QStringLiteral("8"), {QStringLiteral("بندر")}, 10, 2);

    const ClassDirectory fromSchool(school);
    // The enrolled list follows insertion order without the 1002 student: 9, the student with no
    // number, then 8.
    const QList<EnrolledStudent> enrolled = fromSchool.enrolled();
    QCOMPARE(enrolled.size(), 3); // the student who left is not listed
    QCOMPARE(enrolled.at(0).number, QStringLiteral("9"));
    QCOMPARE(enrolled.at(0).name, QStringLiteral("زياد علي"));
    QCOMPARE(enrolled.at(0).grade.toLongLong(), 10);
    QCOMPARE(enrolled.at(0).section.toLongLong(), 2);
    QVERIFY(enrolled.at(1).number.isNull());
    QCOMPARE(enrolled.at(2).number, QStringLiteral("8"));
    // Only sections of listed students appear. Section {10, 1} held only the student who left, so
    // it is absent.
    QCOMPARE(fromSchool.enrolledSections(),
             (QSet<QPair<qint64, qint64>>{{10, 2}, {30, 1}})); // not {10, 1}: he left

    // The working database keeps the enrolled students the entry copied.
    Database working = fx.createWorking();
    // The ALL_Name row read through Source::Working comes back with alsaf 4 and alfasel 3 as the
    // pair {4, 3}.
    working.insert(QStringLiteral("ALL_Name"),
                   {{QStringLiteral("numberh"), QStringLiteral("5")},
                    {QStringLiteral("Full_Name"), QStringLiteral("سعد")},
                    {QStringLiteral("alsaf"), 4},
                    {QStringLiteral("alfasel"), 3}});
    const ClassDirectory fromWorking(working, ClassDirectory::Source::Working);
    QCOMPARE(fromWorking.enrolled().size(), 1);
    QCOMPARE(fromWorking.enrolled().at(0).name, QStringLiteral("سعد"));
    QCOMPARE(fromWorking.enrolledSections(), (QSet<QPair<qint64, qint64>>{{4, 3}}));

    // An empty school has none.
    Database empty = fx.createSchool(QStringLiteral("empty.mdb"));
    QVERIFY(ClassDirectory(empty).enrolled().isEmpty());
    QVERIFY(ClassDirectory(empty).enrolledSections().isEmpty());
    QVERIFY(ClassDirectory(empty).students(10, 2).isEmpty());
}

TAVRIN_TEST_MAIN(TestClassDirectory)
#include "tst_classdirectory.moc"
