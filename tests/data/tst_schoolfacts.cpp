/*
 * Checks three helpers over the school's student names. displayName joins up to four name parts
 * and skips any that are missing or blank. sortByDisplayName orders ClassStudent entries by name
 * in place. displayNameOrder returns the indices that would order a list without moving anything.
 * Both orderings keep equal names in the order they were given.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/Database.h"
#include "data/SchoolFacts.h"

using namespace data;
using testsupport::SchoolFixture;

// The school's shared facts: record tables and codes and the students'
// display names.
class TestSchoolFacts : public QObject
{
    Q_OBJECT
private slots:
    void displayNameSkipsMissingParts_data();
    void displayNameSkipsMissingParts();
    void sortIsCaseInsensitiveAndKeepsEqualNamesInOrder();
    void nameOrderIsStableForEqualNames();
};

void TestSchoolFacts::displayNameSkipsMissingParts_data()
{
    QTest::addColumn<QVariantList>("parts");
    QTest::addColumn<QString>("expected");
    // A null QVariant stands for a part missing from the record.
    const QVariant none;
    QTest::newRow("four parts") << QVariantList{"سعد", "علي", "محمد", "الحربي"}
                                << "سعد علي محمد الحربي";
    QTest::newRow("third null") << QVariantList{"سعد", "علي", none, "الحربي"} << "سعد علي الحربي";
    QTest::newRow("second null") << QVariantList{"أحمد", none, "علي", "سالم"} << "أحمد علي سالم";
    QTest::newRow("first null") << QVariantList{none, "علي", "محمد", "سالم"} << "علي محمد سالم";
    QTest::newRow("only the first") << QVariantList{"سعد", none, none, none} << "سعد";
    // A part of only spaces counts as missing, like an empty one, so no double space appears.
    QTest::newRow("blank part") << QVariantList{"سعد", " ", "", "الحربي"} << "سعد الحربي";
    // With no parts the result is an empty string.
    QTest::newRow("no part") << QVariantList{none, none, none, none} << "";
}

void TestSchoolFacts::displayNameSkipsMissingParts()
{
    QFETCH(QVariantList, parts);
    QFETCH(QString, expected);
    QCOMPARE(displayName(parts.at(0), parts.at(1), parts.at(2), parts.at(3)), expected);
}

void TestSchoolFacts::sortIsCaseInsensitiveAndKeepsEqualNamesInOrder()
{
    QList<ClassStudent> students{{QStringLiteral("1"), QStringLiteral("bader")},
                                 {QStringLiteral("2"), QStringLiteral("يوسف")},
                                 {QStringLiteral("3"), QStringLiteral("Ali")},
                                 {QStringLiteral("4"), QStringLiteral("أحمد")},
                                 {QStringLiteral("5"), QStringLiteral("ali")},
                                 {QStringLiteral("6"), QStringLiteral("ثامر")},
                                 {QStringLiteral("7"), QStringLiteral("أحمد")}};
    // Sorts in place; the numbers read back afterwards give the resulting order.
    sortByDisplayName(students);
    QStringList numbers;
    for (const ClassStudent &s : students)
        numbers << s.number;
    // Arabic before Latin, as the Arabic collation orders scripts; within each
    // script alphabetical; names equal but for case ("Ali", "ali") and equal
    // names ("أحمد") keep their given order.
    QCOMPARE(numbers, (QStringList{QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("6"),
                                   QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                                   QStringLiteral("1")}));
}

void TestSchoolFacts::nameOrderIsStableForEqualNames()
{
    const QList<ClassStudent> students = {{QStringLiteral("1"), QStringLiteral("سعد")},
                                          {QStringLiteral("2"), QStringLiteral("أحمد")},
                                          {QStringLiteral("3"), QStringLiteral("سعد")},
                                          {QStringLiteral("4"), QStringLiteral("خالد")}};
    // Indices into the unchanged list: 1 (أحمد), then 3 (خالد), then the two equal names at 0 and
    // 2 in their given order.
    QCOMPARE(displayNameOrder(students), (QList<qsizetype>{1, 3, 0, 2}));
}

TAVRIN_TEST_MAIN(TestSchoolFacts)
#include "tst_schoolfacts.moc"
