/*
 * Tests tools::absencePercentage. It takes absence days, study days and a decimal separator, and
 * returns absence over study as a percentage text with at most two decimals, or nothing when there
 * are no study days. The rows cover exact halves, results above 100, and the separator passed in.
 */
#include "TestMain.h"

#include "tools/Percentage.h"

class TestPercentage : public QObject
{
    Q_OBJECT
private slots:
    void percentage_data();
    void percentage();
    void systemSeparatorIsUsed_data();
    void systemSeparatorIsUsed();
    void noStudyDaysGivesNothing();
};

void TestPercentage::percentage_data()
{
    QTest::addColumn<int>("study");
    QTest::addColumn<int>("absence");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30/10") << 30 << 10 << "33.33";
    QTest::newRow("8/1") << 8 << 1 << "12.5";
    QTest::newRow("20/10") << 20 << 10 << "50";
    QTest::newRow("150/1") << 150 << 1 << "0.67";
    QTest::newRow("10/15 above 100") << 10 << 15 << "150";
    // Exact halves: plain binary floating point rounds these the wrong way.
    QTest::newRow("160/23 half up to even") << 160 << 23 << "14.38";
    QTest::newRow("160/49 half down to even") << 160 << 49 << "30.62";
    QTest::newRow("800/1 half down to even") << 800 << 1 << "0.12";
    QTest::newRow("no absence") << 30 << 0 << "0";
    QTest::newRow("3/2") << 3 << 2 << "66.67";
    QTest::newRow("999/1") << 999 << 1 << "0.1";
    QTest::newRow("1/999") << 1 << 999 << "99900";
    QTest::newRow("999/999") << 999 << 999 << "100";
    QTest::newRow("400/1 a quarter") << 400 << 1 << "0.25";
    QTest::newRow("7/1") << 7 << 1 << "14.29";
}

void TestPercentage::percentage()
{
    QFETCH(int, study);
    QFETCH(int, absence);
    QFETCH(QString, shown);
    // Absence comes first here, then study, in the opposite order to the row's columns.
    QCOMPARE(tools::absencePercentage(absence, study, QStringLiteral(".")), shown);
}

void TestPercentage::systemSeparatorIsUsed_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("shown");
    QTest::newRow("comma") << ","
                           << "12,5";
    QTest::newRow("arabic") << "٫"
                            << "12٫5";
}

void TestPercentage::systemSeparatorIsUsed()
{
    QFETCH(QString, separator);
    QFETCH(QString, shown);
    QCOMPARE(tools::absencePercentage(1, 8, separator), shown);
    // A whole result carries no separator, whichever one is passed.
    QCOMPARE(tools::absencePercentage(10, 20, separator), QStringLiteral("50"));
}

void TestPercentage::noStudyDaysGivesNothing()
{
    QVERIFY(!tools::absencePercentage(5, 0, QStringLiteral(".")).has_value());
    QVERIFY(!tools::percentageHundredths(1000, 10).has_value());
}

TAVRIN_TEST_MAIN(TestPercentage)
#include "tst_percentage.moc"
