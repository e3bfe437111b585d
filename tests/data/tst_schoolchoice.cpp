/*
 * Checks chooseSchool, which picks one school from the registry's codes and points at that
 * school's database file. Each case fills a fresh registry with codes in a given order, remembers
 * a code, and then asks with or without a wanted code. A listed wanted code wins; otherwise the
 * remembered code is used if it is listed and nothing unlisted was wanted; otherwise the first
 * stored code is used. missingRegistry names the absent registry file until the registry is
 * created.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/SchoolChoice.h"

using testsupport::SchoolFixture;

// The one choice of the school that the entry window and the commands share.
class TestSchoolChoice : public QObject
{
    Q_OBJECT
private slots:
    void chooses_data();
    void chooses();
    void missingRegistry();
};

void TestSchoolChoice::chooses_data()
{
    QTest::addColumn<QStringList>("codes"); // the registry's, in stored order
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("unlisted");

    // Stored as 2, 1, 3, so the first school is 2, not the smallest code.
    const QStringList three{"2", "1", "3"};
    QTest::newRow("first") << three << ""
                           << ""
                           << "m2AREF.mdb" << false;
    QTest::newRow("remembered") << three << "3"
                                << ""
                                << "m3AREF.mdb" << false;
    QTest::newRow("remembered gone") << three << "7"
                                     << ""
                                     << "m2AREF.mdb" << false;
    QTest::newRow("wanted wins") << three << "3"
                                 << "1"
                                 << "m1AREF.mdb" << false;
    // An unlisted wanted code falls back to the first school, not the remembered one, and sets
    // wantedUnlisted.
    QTest::newRow("wanted unlisted") << three << "3"
                                     << "9"
                                     << "m2AREF.mdb" << true;
    // An empty registry still yields a path, maAREF.mdb, with an index below 0.
    QTest::newRow("no school listed") << QStringList{} << "3"
                                      << ""
                                      << "maAREF.mdb" << false;
    QTest::newRow("no school, one wanted") << QStringList{} << ""
                                           << "4"
                                           << "maAREF.mdb" << true;
    // A code that would lead out of the folder gives no path at all.
    QTest::newRow("unsafe code") << QStringList{"../x"} << ""
                                 << ""
                                 << "" << false;
}

void TestSchoolChoice::chooses()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, remembered);
    QFETCH(QString, wanted);
    QFETCH(QString, file);
    QFETCH(bool, unlisted);
    SchoolFixture fx;
    QList<QVariantList> rows;
    for (const QString &code : codes)
        rows.append({QStringLiteral("مدرسة ") + code, code});
    fx.createRegistry(rows);
    // Stored before choosing, the way an earlier run would have left it.
    data::rememberSchool(remembered);

    const data::SchoolChoice choice = data::chooseSchool(fx.locations(), wanted);
    QCOMPARE(choice.codes(), codes);
    QCOMPARE(choice.schoolDbPath, file.isEmpty() ? QString() : fx.path(file));
    QCOMPARE(choice.wantedUnlisted, unlisted);
    // The index is negative exactly when the registry lists no school.
    QCOMPARE(choice.index < 0, codes.isEmpty());
}

void TestSchoolChoice::missingRegistry()
{
    SchoolFixture fx;
    const auto message = data::missingRegistry(fx.locations());
    QVERIFY(message && message->contains(QStringLiteral("REP3.mdb")));
    fx.createRegistry();
    QVERIFY(!data::missingRegistry(fx.locations()));
}

TAVRIN_TEST_MAIN(TestSchoolChoice)
#include "tst_schoolchoice.moc"
