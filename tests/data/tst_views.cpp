/*
 * Checks the saved queries sqr1, sqr2 and Fosool of a working database against a few hand-made
 * rows. init fills the grade-name table, the section-name table, St_Name and ALL_Name of a fresh
 * WorkingSchool before every test, and cleanup drops it. Each test therefore starts from the same
 * rows, and an insert made in one test cannot reach another.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/Database.h"

using data::Database;
using testsupport::SchoolFixture;
using testsupport::WorkingSchool;

// The saved queries of the working database.
class TestViews : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sqr1JoinsGradeAndSectionNames();
    void sqr1ListsANumberTwiceWhenSectionIsListedTwice();
    void sqr2CoversAllEnrolledInStoredOrder();
    void fosoolFiltersByGradeName();

private:
    // Empty between tests; init emplaces it and cleanup resets it, so each test slot may
    // dereference it.
    std::optional<WorkingSchool> m_work;
};

void TestViews::init()
{
    m_work.emplace();
    Database &db = m_work->db;
    // Grade 1 gets one name and grade 2 another; grade 3, used by student 20, gets no name row.
    db.insertMany(QStringLiteral("st_sofoof"), {QStringLiteral("alsaf"), QStringLiteral("safname")},
                  {{1, QStringLiteral("الأول")}, {2, QStringLiteral("الثاني")}});
    // Rows are grade, section number and section name: grade 1 has sections 1 (أ) and 2 (ب), and
    // grade 2 has only section 1.
    db.insertMany(
        QStringLiteral("st_fosool"),
        {QStringLiteral("alsaf"), QStringLiteral("mosalsalf"), QStringLiteral("faslname")},
        {{1, 1, QStringLiteral("أ")}, {2, 1, QStringLiteral("أ")}, {1, 2, QStringLiteral("ب")}});
    const QStringList fields = {QStringLiteral("numberh"), QStringLiteral("Full_Name"),
                                QStringLiteral("alsaf"), QStringLiteral("alfasel")};
    // Student 30 is in grade 1 section 2, student 10 has a null name in grade 2 section 1, and
    // student 20 is in the unnamed grade 3.
    db.insertMany(QStringLiteral("St_Name"), fields,
                  {{QStringLiteral("30"), QStringLiteral("ج ج ج ج "), 1, 2},
                   {QStringLiteral("10"), QVariant(), 2, 1},
                   {QStringLiteral("20"), QStringLiteral("ب ب ب ب "), 3, 1}});
    db.insertMany(QStringLiteral("ALL_Name"), fields,
                  {{QStringLiteral("30"), QStringLiteral("ج ج ج ج "), 1, 2},
                   {QStringLiteral("40"), QStringLiteral("د د د د "), 1, 1},
                   {QStringLiteral("50"), QStringLiteral("هـ هـ هـ هـ "), 1, 2}});
}

void TestViews::cleanup()
{
    m_work.reset();
}

void TestViews::sqr1JoinsGradeAndSectionNames()
{
    const auto rows =
        m_work->db.select(QStringLiteral("SELECT numberh, Full_Name, safname, faslname FROM sqr1"));
    // Student 20 has a grade with no name row: an inner join leaves it out.
    QCOMPARE(rows.size(), 2);
    // Rows keep St_Name's order with 20 dropped, and student 30's section 2 resolves to ب.
    QCOMPARE(rows.at(0).value(QStringLiteral("numberh")).toString(), QStringLiteral("30"));
    QCOMPARE(rows.at(0).value(QStringLiteral("safname")).toString(), QStringLiteral("الأول"));
    QCOMPARE(rows.at(0).value(QStringLiteral("faslname")).toString(), QStringLiteral("ب"));
    QCOMPARE(rows.at(1).value(QStringLiteral("numberh")).toString(), QStringLiteral("10"));
    // The null name comes through the view as null, not as an empty text.
    QVERIFY(rows.at(1).value(QStringLiteral("Full_Name")).isNull());
    QCOMPARE(rows.at(1).value(QStringLiteral("safname")).toString(), QStringLiteral("الثاني"));
}

void TestViews::sqr1ListsANumberTwiceWhenSectionIsListedTwice()
{
    // A second name row for grade 1 section 2 lets the join match student 30 twice.
    m_work->db.insert(QStringLiteral("st_fosool"),
                      {{QStringLiteral("alsaf"), 1},
                       {QStringLiteral("mosalsalf"), 2},
                       {QStringLiteral("faslname"), QStringLiteral("ب")}});
    QCOMPARE(m_work->db.count(QStringLiteral("sqr1"), QStringLiteral("numberh = ?"),
                              {QStringLiteral("30")}),
             2);
}

void TestViews::sqr2CoversAllEnrolledInStoredOrder()
{
    // Grade الأول with section ب is grade 1 section 2, which leaves 30 and 50 in their stored
    // order; 40 sits in section 1.
    const auto rows = m_work->db.select(
        QStringLiteral("SELECT numberh FROM sqr2 WHERE safname = ? AND faslname = ?"),
        {QStringLiteral("الأول"), QStringLiteral("ب")});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).first().toString(), QStringLiteral("30"));
    QCOMPARE(rows.at(1).first().toString(), QStringLiteral("50"));
}

void TestViews::fosoolFiltersByGradeName()
{
    // The filter is on the grade's name, so grade 2's section أ stays out.
    const auto rows = m_work->db.select(
        QStringLiteral("SELECT faslname FROM Fosool WHERE safname = ?"), {QStringLiteral("الأول")});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).first().toString(), QStringLiteral("أ"));
    QCOMPARE(rows.at(1).first().toString(), QStringLiteral("ب"));
}

TAVRIN_TEST_MAIN(TestViews)
#include "tst_views.moc"
