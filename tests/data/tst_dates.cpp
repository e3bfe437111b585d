/*
 * Checks the Umm al-Qura conversion in data/Dates against fixed pairs of civil and Hijri days, in
 * both directions. Each row also records whether Qt's tabular Islamic civil calendar agrees on
 * that day. Further tests check the Arabic texts built for Hijri and Gregorian days, that an
 * invalid QDate gives an invalid Hijri date, and the d/m/y Hijri parser together with the ordering
 * helper hijriBefore.
 */
#include "TestMain.h"

#include "data/Dates.h"

#include <QCalendar>

class TestDates : public QObject
{
    Q_OBJECT
private slots:
    void ummAlQura_data();
    void ummAlQura();
    void texts();
    void invalidDate();
    void parse_data();
    void parse();
};

void TestDates::ummAlQura_data()
{
    QTest::addColumn<QDate>("civil");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // Whether Qt's tabular (civil) calendar gives another day: the rows
    // where it does are the reason for going through ICU.
    QTest::addColumn<bool>("tabularDiffers");

    QTest::newRow("2026-12-14") << QDate(2026, 12, 14) << 1448 << 7 << 5 << true;
    // The civil days 9 and 10 December 2026 give 29/6 and 1/7, so month 6 of 1448 ends on its
    // 29th; row 30 Rajab shows month 7 has 30 days.
    QTest::newRow("end of Jumada II 1448") << QDate(2026, 12, 9) << 1448 << 6 << 29 << true;
    QTest::newRow("first of Rajab 1448") << QDate(2026, 12, 10) << 1448 << 7 << 1 << true;
    QTest::newRow("30 Rajab 1448") << QDate(2027, 1, 8) << 1448 << 7 << 30 << true;
    QTest::newRow("first of Shawwal 1448") << QDate(2027, 3, 9) << 1448 << 10 << 1 << true;
    QTest::newRow("first of Ramadan 1445") << QDate(2024, 3, 11) << 1445 << 9 << 1 << false;
    QTest::newRow("first of Muharram 1446") << QDate(2024, 7, 7) << 1446 << 1 << 1 << true;
    QTest::newRow("2025-09-04") << QDate(2025, 9, 4) << 1447 << 3 << 12 << true;
    QTest::newRow("leap day 2024") << QDate(2024, 2, 29) << 1445 << 8 << 19 << false;
}

void TestDates::ummAlQura()
{
    QFETCH(QDate, civil);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, tabularDiffers);

    // HijriDate takes day first, then month, then year, the same order as the braced lists passed
    // to civilDate and hijriBefore below.
    const data::HijriDate expected{day, month, year};
    QCOMPARE(data::ummAlQuraDate(civil), expected);
    // And back, as the roll call turns a picked Hijri day into its weekday.
    QCOMPARE(data::civilDate(expected), civil);

    // The same civil day read through Qt's arithmetic IslamicCivil calendar. The comparison must
    // equal tabularDiffers, so a row marked true fails if both calendars ever agree there.
    const QCalendar::YearMonthDay tabular =
        QCalendar(QCalendar::System::IslamicCivil).partsFromDate(civil);
    QCOMPARE(data::HijriDate({tabular.day, tabular.month, tabular.year}) != expected,
             tabularDiffers);
}

void TestDates::texts()
{
    // Day and year in Western digits, then the Arabic month name and the era sign.
    // hijriMonthNameAr numbers months from 1 to 12.
    QCOMPARE(data::hijriDateText(QDate(2026, 12, 14)), QStringLiteral("5 رجب 1448 هـ"));
    QCOMPARE(data::hijriDateText(QDate(2026, 12, 9)), QStringLiteral("29 جمادى الآخرة 1448 هـ"));
    QCOMPARE(data::gregorianDateText(QDate(2026, 12, 14)), QStringLiteral("14 ديسمبر 2026 م"));
    QCOMPARE(data::hijriMonthNameAr(1), QStringLiteral("محرم"));
    QCOMPARE(data::hijriMonthNameAr(12), QStringLiteral("ذو الحجة"));
}

void TestDates::invalidDate()
{
    QVERIFY(!data::ummAlQuraDate(QDate()).isValid());
}

void TestDates::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "5/7/1448" << true;
    QTest::newRow("leading zeros") << "05/07/1448" << true;
    QTest::newRow("day 31") << "31/7/1448" << false;
    QTest::newRow("month 13") << "1/13/1448" << false;
    QTest::newRow("day 0") << "0/7/1448" << false;
    QTest::newRow("two parts") << "5/1448" << false;
    QTest::newRow("blank") << " 5/7/1448" << false;
    QTest::newRow("letters") << "a/7/1448" << false;
    QTest::newRow("empty part") << "5//1448" << false;
}

void TestDates::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Only digits in exactly three slash-separated parts pass. A leading space, a letter, an empty
    // part or a missing part makes the date invalid. A valid result prints back without leading
    // zeros, so "05/07/1448" becomes "5/7/1448".
    const data::HijriDate date = data::parseHijri(text);
    QCOMPARE(date.isValid(), valid);
    if (valid)
        QCOMPARE(data::hijriText(date), QStringLiteral("5/7/1448"));
    // Jumada II 1448 has 29 days in Umm al-Qura: its 30th is no day.
    QVERIFY(!data::civilDate({30, 6, 1448}).isValid());
    // hijriBefore is strict: the last day of month 6 comes before the first of month 7, but a day
    // is not before itself.
    QVERIFY(data::hijriBefore({29, 6, 1448}, {1, 7, 1448}));
    QVERIFY(!data::hijriBefore({1, 7, 1448}, {1, 7, 1448}));
}

TAVRIN_TEST_MAIN(TestDates)
#include "tst_dates.moc"
