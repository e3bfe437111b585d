#include "Fixtures.h"
#include "TestMain.h"

#include "data/SchoolFacts.h"
#include "recording/RecordStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// The program on a disk that is full, or nearly: a small memory disk mounted
// for the test (which needs the right to mount, as CI's root has). Whatever
// fails must say the disk is full, leave no part of a file, keep an older
// file of the same name and the school database as they were.

namespace {

const QString fullSentence = QStringLiteral("لا توجد مساحة كافية على القرص لحفظ الملف");

// A memory disk of `size` bytes on a temporary folder, unmounted at the end.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 size)
    {
        const QByteArray options = "size=" + QByteArray::number(size);
        m_mounted = ::mount("tavrin-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes all the room but `left` bytes with a file of its own.
    bool leave(qint64 left)
    {
        const qint64 available = QStorageInfo(m_dir.path()).bytesAvailable();
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT, 0644);
        const bool filled =
            fd >= 0 && (available <= left || ::posix_fallocate(fd, 0, available - left) == 0);
        if (fd >= 0)
            ::close(fd);
        return filled && QStorageInfo(m_dir.path()).bytesAvailable() <= left;
    }

    // Every file on the disk but the filler.
    QStringList files() const
    {
        QStringList names;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QDir(m_dir.path()).relativeFilePath(it.next());
            if (name != QStringLiteral("filler"))
                names << name;
        }
        names.sort();
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class TestDiskFull : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportOnAFullDisk_data();
    void reportOnAFullDisk();
    void entryOnAFullDisk_data();
    void entryOnAFullDisk();
    void gridSaveOnAFullDisk();
    void schoolWriteOnAFullDisk_data();
    void schoolWriteOnAFullDisk();

private:
    struct Result
    {
        int code = -1;
        QString out;
        QString err;
    };
    // The program with the school folder of the test unless `school` is given.
    Result run(const QStringList &args, const QString &school = {}) const;

    QTemporaryDir m_dir;
    QString m_school;
    QStringList m_common; // the school
    QStringList m_work;   // the work folder, on a disk with room
};

TestDiskFull::Result TestDiskFull::run(const QStringList &args, const QString &school) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    process.setProcessEnvironment(env);
    process.start(
        QStringLiteral(TAVRIN_EXECUTABLE),
        (school.isEmpty() ? m_common : QStringList{QStringLiteral("--school-root"), school}) +
            args);
    Result r;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = process.exitCode();
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

void TestDiskFull::initTestCase()
{
    if (!SmallDisk(1 << 20).mounted())
        QSKIP("Mounting a small disk needs root; the writers' failures are tried through the "
              "file-operations seam in tst_outputfile.");
    m_school = m_dir.filePath(QStringLiteral("school"));
    m_common = QStringList{QStringLiteral("--school-root"), m_school};
    m_work = QStringList{QStringLiteral("--work-dir"), m_dir.filePath(QStringLiteral("work"))};
    QCOMPARE(run({QStringLiteral("demo"), m_school}).code, 0);
    QCOMPARE(run(m_work + QStringList{QStringLiteral("sync")}).code, 0);
}

void TestDiskFull::reportOnAFullDisk_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("left");
    // The demo school's table fits in 64 KiB as a workbook or CSV file, but
    // not as a PDF file with its fonts.
    for (const char *format : {"pdf", "xlsx", "csv"}) {
        for (const qint64 left : {0, 8 * 1024})
            QTest::addRow("%s, %lld KiB left", format, left / 1024) << format << qint64(left);
    }
    QTest::addRow("pdf, 64 KiB left") << QStringLiteral("pdf") << qint64(64 * 1024);
}

void TestDiskFull::reportOnAFullDisk()
{
    QFETCH(QString, format);
    QFETCH(qint64, left);
    SmallDisk disk(2 << 20);
    const QString target = disk.filePath(QStringLiteral("ratio.") + format);
    writeFile(target, "an older report");
    QVERIFY(disk.leave(left));

    const Result r =
        run(m_work + QStringList{QStringLiteral("report"), QStringLiteral("ratio"),
                                 QStringLiteral("--band"), QStringLiteral("0"),
                                 QStringLiteral("--school-wide"), QStringLiteral("--days1"),
                                 QStringLiteral("90"), QStringLiteral("--days2"),
                                 QStringLiteral("90"), QStringLiteral("--") + format, target});
    QCOMPARE(r.code, 1);
    // The program's sentence comes first; the library's words only after it, as details.
    QVERIFY2(r.err.startsWith(fullSentence), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("\nالتفاصيل: ")), qPrintable(r.err));
    QVERIFY2(!r.out.contains(QStringLiteral("ratio.")),
             qPrintable(r.out)); // nothing told as written
    QCOMPARE(hashOf(target), QCryptographicHash::hash("an older report", QCryptographicHash::Sha1));
    QCOMPARE(disk.files(), QStringList{QStringLiteral("ratio.") + format});
}

void TestDiskFull::entryOnAFullDisk_data()
{
    QTest::addColumn<qint64>("left");
    QTest::addColumn<bool>("emptyBefore"); // an empty working database is there
    for (const qint64 left : {0, 8 * 1024, 64 * 1024}) {
        QTest::addRow("first entry, %lld KiB left", left / 1024) << left << false;
        QTest::addRow("empty working database, %lld KiB left", left / 1024) << left << true;
    }
}

// The working database cannot be built: the disk is named, nothing of the new
// database is left, and the school database is as it was.
void TestDiskFull::entryOnAFullDisk()
{
    QFETCH(qint64, left);
    QFETCH(bool, emptyBefore);
    SmallDisk disk(1 << 20);
    const QString work = disk.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    if (emptyBefore)
        writeFile(QDir(work).filePath(QStringLiteral("Tavrin.mdb")), {});
    const QStringList before = disk.files();
    const QString school = QDir(m_school).filePath(QStringLiteral("maAREF.mdb"));
    const QByteArray schoolBefore = hashOf(school);
    QVERIFY(disk.leave(left));

    const Result r = run({QStringLiteral("--work-dir"), work, QStringLiteral("sync")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(fullSentence), qPrintable(r.err));
    QCOMPARE(hashOf(school), schoolBefore);
    // Only what was there, the lock file the entry leaves for the next one,
    // and whole copies of the templates that had room.
    QStringList after = disk.files();
    after.removeAll(QStringLiteral("work/Tavrin.mdb.lock"));
    after.removeAll(QStringLiteral("work/templates.sha256"));
    const QStringList installed = data::defaultTemplateDirs();
    QVERIFY(!installed.isEmpty());
    for (const QString &copy : after.filter(QRegularExpression(QStringLiteral("\\.rpt$")))) {
        const QString name = QFileInfo(copy).fileName();
        QCOMPARE(hashOf(disk.filePath(copy)), hashOf(QDir(installed.first()).filePath(name)));
        after.removeAll(copy);
    }
    if (emptyBefore) {
        // The empty file may have been set aside under a dated name: it was kept.
        after.replaceInStrings(
            QRegularExpression(QStringLiteral("^work/Tavrin\\.mdb\\..*\\.damaged$")),
            QStringLiteral("work/Tavrin.mdb"));
    }
    QVERIFY2(after == before, qPrintable(after.join(QLatin1Char(' '))));
}

// A save of the grid on a school database whose disk is full: nothing of it
// is stored, the database stays sound, and the user is told why.
void TestDiskFull::gridSaveOnAFullDisk()
{
    SmallDisk disk(4 << 20);
    const QString path = disk.filePath(QStringLiteral("maAREF.mdb"));
    QVERIFY(QFile::copy(QDir(m_school).filePath(QStringLiteral("m2AREF.mdb")), path));
    const QByteArray before = hashOf(path);
    QVERIFY(disk.leave(0));

    data::Database school = data::Database::open(path);
    const qint64 records = school.count(QStringLiteral("st_tavrin"));
    QList<recording::EntryRow> rows;
    const QList<data::Row> students =
        school.select(QStringLiteral("SELECT numberh FROM st_student ORDER BY rowid"));
    for (const data::Row &student : students)
        rows.append({true, student.value(QStringLiteral("numberh")).toString(), 20,
                     QStringLiteral("مراجعة المستشفى"), 20, 0});
    try {
        recording::RecordStore(school, recording::RecordKind::Absence).save(rows, 1);
        QFAIL("the save was reported as done");
    } catch (const data::DbError &e) {
        QCOMPARE(e.cause(), data::DbError::Cause::DiskFull);
        QVERIFY2(e.userText().startsWith(fullSentence), qPrintable(e.fullText()));
    }
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), records);
    QCOMPARE(school.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QCOMPARE(disk.files(), QStringList{QStringLiteral("maAREF.mdb")});
    QCOMPARE(hashOf(path), before);
}

void TestDiskFull::schoolWriteOnAFullDisk_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("lead"); // what could not be done, said after the disk
    QTest::newRow("roll call") << QStringList{"roll-call", "--date",   "5/7/1447", "--kind",
                                              "absence",   "--grade",  "@grade",   "--section",
                                              "@section",  "--absent", "@student", "--confirm"}
                               << QStringLiteral("تعذر حفظ التحضير");
    QTest::newRow("attendance statements")
        << QStringList{"attendance", "--term", "1"} << QStringLiteral("");
    QTest::newRow("notice repair") << QStringList{"repair-notices"} << QString();
}

// Every command that writes the school database, on a full disk: the disk is
// named first, then what could not be done, and the school file is as it was.
void TestDiskFull::schoolWriteOnAFullDisk()
{
    QFETCH(QStringList, args);
    QFETCH(QString, lead);
    SmallDisk disk(16 << 20);
    const QString school = disk.filePath(QStringLiteral("school"));
    QVERIFY(QDir().mkpath(school));
    QMap<QString, QByteArray> before;
    for (const QFileInfo &file : QDir(m_school).entryInfoList(QDir::Files)) {
        QVERIFY(QFile::copy(file.absoluteFilePath(), QDir(school).filePath(file.fileName())));
        before.insert(file.fileName(), hashOf(file.absoluteFilePath()));
    }
    // A student of the first section of the school the commands choose.
    {
        data::Database db =
            data::Database::open(QDir(m_school).filePath(QStringLiteral("maAREF.mdb")));
        const data::Row student =
            db.select(QStringLiteral("SELECT numberh, alsaf, alfasel FROM "
                                     "st_student WHERE ") +
                          data::enrolledCondition() + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                      {data::EnrolledStatus})
                .value(0);
        args.replaceInStrings(QStringLiteral("@grade"), student.value("alsaf").toString());
        args.replaceInStrings(QStringLiteral("@section"), student.value("alfasel").toString());
        args.replaceInStrings(QStringLiteral("@student"), student.value("numberh").toString());
    }
    QVERIFY(disk.leave(0));

    const Result r =
        run(m_work + QStringList{QStringLiteral("--school"), QStringLiteral("a")} + args, school);
    QVERIFY2(r.code == 1, qPrintable(r.out + r.err));
    QVERIFY2(r.err.startsWith(fullSentence), qPrintable(r.err));
    QVERIFY2(r.err.section(QLatin1Char('\n'), 1, 1).contains(lead), qPrintable(r.err));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(hashOf(QDir(school).filePath(it.key())), it.value());
}

TAVRIN_TEST_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
