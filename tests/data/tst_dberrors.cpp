/*
 * Drives real SQLite failures through data::Database and checks the DbError each one raises. Each
 * error must carry a cause and a user sentence that holds no engine words or SQL and names the
 * file through pathText. Its technical text must keep the engine message and the statement. Two
 * errors are built directly from engine text, to check how a full disk is detected and the
 * two-line command-line form. One test hands an error to ScriptedDialogs to check that the
 * sentence and the details land in separate fields of a critical box.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "data/ArabicText.h"
#include "data/Database.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

using data::Database;
using data::DbError;
using testsupport::SchoolFixture;

// Each kind of database failure gets its own Arabic sentence naming the
// file; the engine's words and the statement stay in the details.
class TestDbErrors : public QObject
{
    Q_OBJECT
private slots:
    void lockedByAnotherConnection();
    void fileThatIsNotADatabase();
    void missingTableAndField_data();
    void missingTableAndField();
    void readOnlyDatabase();
    void fullDisk();
    void pathIsIsolated();
    void errorBoxKeepsDetailsApart();
    void commandLineTextPutsSentenceFirst();
};

namespace {

// The sentence is for the clerk: no English engine words, no SQL.
void checkSentence(const DbError &e, const QString &sentence, const QString &engineWords)
{
    // Containment, not equality, because the sentence may also carry the file path. The engine
    // words must appear only in the technical text.
    QVERIFY2(e.userText().contains(sentence), qPrintable(e.userText()));
    QVERIFY2(!e.userText().contains(engineWords), qPrintable(e.userText()));
    QVERIFY(!e.userText().contains(QStringLiteral("SELECT")));
    QVERIFY(!e.userText().contains(QStringLiteral("INSERT")));
    QVERIFY2(e.technicalText().contains(engineWords), qPrintable(e.technicalText()));
}

} // namespace

void TestDbErrors::lockedByAnotherConnection()
{
    SchoolFixture fx;
    fx.createSchool();
    const QString file = fx.path(QStringLiteral("maAREF.mdb"));
    Database school = Database::open(file);
    // With a zero timeout the DELETE below fails at once with a busy error instead of waiting on
    // the other connection and stalling the test.
    school.exec(QStringLiteral("PRAGMA busy_timeout = 0")); // no wait: the lock stays
    {
        // Another program holding the file: a write lock that is never let go
        // while our connection tries to write.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // BEGIN EXCLUSIVE takes the write lock immediately, before any statement runs, so our
        // DELETE meets a locked file.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        try {
            school.exec(QStringLiteral("DELETE FROM st_student"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.cause(), DbError::Cause::Busy);
            checkSentence(e, QStringLiteral("مفتوح في برنامج آخر"),
                          QStringLiteral("database is locked"));
            QVERIFY(e.userText().contains(data::pathText(file)));
            QVERIFY(e.technicalText().contains(QStringLiteral("DELETE FROM st_student")));
        }
        // The lock is released and the connection closed before the block ends, so removeDatabase
        // runs with no open connection.
        lock.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
}

void TestDbErrors::fileThatIsNotADatabase()
{
    SchoolFixture fx;
    const QString file = fx.path(QStringLiteral("maAREF.mdb"));
    QFile junk(file);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // Any bytes lacking the SQLite header make open fail, and the failure maps to the NotDatabase
    // cause.
    junk.write("Standard Jet DB, not SQLite");
    junk.close();
    try {
        Database::open(file);
        QFAIL("no error");
    } catch (const DbError &e) {
        QCOMPARE(e.cause(), DbError::Cause::NotDatabase);
        checkSentence(e, QStringLiteral("ليس قاعدة بيانات يمكن للبرنامج فتحها"),
                      QStringLiteral("not a SQLite database"));
        QVERIFY(e.userText().contains(data::pathText(file)));
    }
}

void TestDbErrors::missingTableAndField_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("engineWords");
    // The cause is stored as int, matching the column type, and is compared against
    // int(e.cause()).
    QTest::newRow("table") << "SELECT * FROM st_missing" << int(DbError::Cause::MissingTable)
                           << "الجدول st_missing غير موجود في قاعدة البيانات"
                           << "no such table";
    QTest::newRow("field in a query")
        << "SELECT gone FROM st_student" << int(DbError::Cause::MissingField)
        << "الحقل gone غير موجود في قاعدة البيانات"
        << "no such column";
    // An insert naming a missing column fails with different engine words than a query does, yet
    // both map to MissingField and the same sentence naming the column.
    QTest::newRow("field in an insert")
        << "INSERT INTO st_student (numberh, gone) VALUES ('1', 2)"
        << int(DbError::Cause::MissingField) << "الحقل gone غير موجود في قاعدة البيانات"
        << "has no column named";
}

void TestDbErrors::missingTableAndField()
{
    QFETCH(QString, sql);
    QFETCH(int, cause);
    QFETCH(QString, sentence);
    QFETCH(QString, engineWords);
    SchoolFixture fx;
    Database school = fx.createSchool();
    try {
        school.exec(sql);
        QFAIL("no error");
    } catch (const DbError &e) {
        QCOMPARE(int(e.cause()), cause);
        checkSentence(e, sentence, engineWords);
        QVERIFY(e.userText().contains(data::pathText(fx.path(QStringLiteral("maAREF.mdb")))));
        // statement() gives back the SQL exactly as it was passed to exec.
        QCOMPARE(e.statement(), sql);
    }
}

void TestDbErrors::readOnlyDatabase()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    // The engine's own read-only state: file permissions do not bind every user.
    school.exec(QStringLiteral("PRAGMA query_only = 1"));
    try {
        // With query_only set, the engine refuses the DELETE with a readonly error, which maps to
        // the ReadOnly cause.
        school.exec(QStringLiteral("DELETE FROM st_student"));
        QFAIL("no error");
    } catch (const DbError &e) {
        QCOMPARE(e.cause(), DbError::Cause::ReadOnly);
        checkSentence(e, QStringLiteral("للقراءة فقط"), QStringLiteral("readonly database"));
    }
}

void TestDbErrors::fullDisk()
{
    // The engine's words for a full disk are fixed; a real full disk is tried in tst_diskfull.
    const DbError e(DbError::Kind::Engine, QStringLiteral("/tmp/x/Tavrin.mdb"),
                    QStringLiteral("database or disk is full Unable to fetch row"),
                    QStringLiteral("INSERT INTO Report1 VALUES (?)"));
    // The cause here comes from the engine message alone: "database or disk is full" yields
    // DiskFull, whatever the path or statement.
    QCOMPARE(e.cause(), DbError::Cause::DiskFull);
    checkSentence(e, QStringLiteral("لا توجد مساحة كافية على القرص لحفظ الملف"),
                  QStringLiteral("database or disk is full"));
}

void TestDbErrors::pathIsIsolated()
{
    const QString path = QStringLiteral("/home/مدرسة/maar95/REP3.mdb");
    const QString shown = data::pathText(path);
    // pathText wraps the path in U+2066 and U+2069, so a left-to-right path sits whole inside a
    // right-to-left sentence; the middle is the path unchanged.
    QCOMPARE(shown.front(), QChar(0x2066)); // left-to-right isolate
    QCOMPARE(shown.back(), QChar(0x2069));  // pop directional isolate
    QCOMPARE(shown.mid(1, shown.size() - 2), path);
    const DbError e(DbError::Kind::Missing, path, QStringLiteral("file not found"));
    // A Missing error's sentence is a fixed phrase, one space, then the isolated path, and nothing
    // more.
    QCOMPARE(e.userText(), QStringLiteral("هذا الملف غير موجود ") + shown);
}

void TestDbErrors::errorBoxKeepsDetailsApart()
{
    testsupport::ScriptedDialogs dialogs;
    SchoolFixture fx;
    Database school = fx.createSchool();
    try {
        school.exec(QStringLiteral("SELECT * FROM st_missing"));
    } catch (const DbError &e) {
        // If exec did not throw, no box is shown and the count check below fails.
        dialogs.error(nullptr, e.userText(), e.technicalText());
    }
    QCOMPARE(dialogs.calls().size(), 1);
    const auto &call = dialogs.last();
    // error() receives no title, so the title and the Critical icon come from the dialogs layer
    // itself.
    QCOMPARE(call.title, QStringLiteral("خطأ"));
    QCOMPARE(call.icon, ui::Dialogs::Icon::Critical);
    QVERIFY(!call.text.contains(QStringLiteral("no such table")));
    QVERIFY(call.details.contains(QStringLiteral("no such table: st_missing")));
    QVERIFY(call.details.contains(QStringLiteral("SELECT * FROM st_missing")));
}

void TestDbErrors::commandLineTextPutsSentenceFirst()
{
    const DbError e(DbError::Kind::Engine, QStringLiteral("/tmp/maAREF.mdb"),
                    QStringLiteral("no such table: st_takhir"),
                    QStringLiteral("SELECT * FROM st_takhir"));
    // fullText is the user sentence, a newline, then one details line: the engine message followed
    // by the statement in square brackets.
    const QStringList lines = e.fullText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), e.userText());
    QCOMPARE(lines.at(1), QStringLiteral("التفاصيل: no such table: st_takhir [SELECT * FROM "
                                         "st_takhir]"));
}

TAVRIN_TEST_MAIN(TestDbErrors)
#include "tst_dberrors.moc"
