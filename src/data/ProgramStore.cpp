#include "ProgramStore.h"

#include "ArabicText.h"
#include "Recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

namespace {

QString readStep(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Missing, resource, QStringLiteral("schema resource missing"));
    return QString::fromUtf8(file.readAll());
}

int versionOf(const Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void setVersion(Database &db, int version)
{
    // A pragma takes no bound value; the number is the program's own.
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// The setting of the whole program (no school's) that names the register
// kept aside.
const QString kProgram = QStringLiteral("*");
const QString kLostRegister = QStringLiteral("lost_register");

// Creates the file whole (schema and version, and where a damaged file was
// set aside, its name) or not at all.
bool create(const QString &path, const QStringList &steps, const QString &setAside = {})
{
    return buildAtomically(path, steps.first(), [&](Database &db) {
        setVersion(db, 1);
        upgradeSchema(db, steps);
        if (!setAside.isEmpty())
            db.insert(QStringLiteral("Settings"), {{QStringLiteral("school"), kProgram},
                                                   {QStringLiteral("key"), kLostRegister},
                                                   {QStringLiteral("value"), setAside}});
    });
}

// Opens the file when it is sound; nothing when it is empty or damaged. A
// file that is not a database at all is refused (DbError), never replaced.
std::optional<Database> openSound(const QString &path)
{
    if (QFileInfo(path).size() == 0)
        return std::nullopt;
    std::optional<Database> db;
    try {
        db = Database::open(path);
        if (db->scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() == QStringLiteral("ok"))
            return db;
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Engine || !isDamaged(path))
            throw;
    }
    return std::nullopt;
}

// Every file the program makes has its version and its two tables from the
// start (it appears whole or not at all): a file without them is another
// program's, refused before anything is written to it.
void refuseForeign(const Database &db)
{
    const qint64 tables = db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE "
                                                   "type = 'table' AND name IN (?, ?)"),
                                    {QStringLiteral("Settings"), QStringLiteral("NoticeRegister")})
                              .toLongLong();
    if (versionOf(db) >= 1 && tables == 2)
        return;
    throw DbError(DbError::Kind::NotDatabase, db.path(),
                  QStringLiteral("not the program's own database (user_version %1, %2 of its "
                                 "tables)")
                      .arg(versionOf(db))
                      .arg(tables))
        .within(QStringLiteral("هذا الملف ليس ملف بيانات البرنامج، فلم يفتحه البرنامج ولم يغير "
                               "فيه شيئاً. انقله من مجلد العمل ثم أعد المحاولة."));
}

} // namespace

QString ProgramStore::fileName()
{
    return QStringLiteral("TavrinProgram.db");
}

QString ProgramStore::pathIn(const QString &workDir)
{
    return QDir(workDir).filePath(fileName());
}

QStringList ProgramStore::schemaSteps()
{
    return {QStringLiteral(":/sql/program.sql")};
}

ProgramStore::ProgramStore(const QString &workDir)
{
    const QString path = pathIn(workDir);
    const QStringList steps = schemaSteps();
    if (!create(path, steps)) {
        m_db = openSound(path);
        if (!m_db) {
            // The register cannot be read back from a damaged file: it is
            // kept for whoever can mend it, and the user is told.
            m_setAside = setAsideFile(path, QDateTime::currentDateTime());
            create(path, steps, m_setAside);
        }
    }
    if (!m_db)
        m_db = Database::open(path);
    refuseForeign(*m_db);
    upgradeSchema(*m_db, steps);
}

QString ProgramStore::setting(const QString &school, const QString &key,
                              const QString &fallback) const
{
    const QList<Row> rows =
        m_db->select(QStringLiteral("SELECT value FROM Settings WHERE school = ? AND key = ?"),
                     {ProgramStore::key(school), key});
    return rows.isEmpty() ? fallback : rows.first().value(QStringLiteral("value")).toString();
}

void ProgramStore::setSetting(const QString &school, const QString &key, const QString &value)
{
    m_db->exec(QStringLiteral("INSERT INTO Settings (school, key, value) VALUES (?, ?, ?) "
                              "ON CONFLICT (school, key) DO UPDATE SET value = excluded.value"),
               {ProgramStore::key(school), key, value});
}

QString ProgramStore::notice() const
{
    if (m_setAside.isEmpty())
        return {};
    return QStringLiteral("كان ملف بيانات البرنامج (سجل الإشعارات وإعدادات المدرسة) فارغاً أو "
                          "تالفاً، فحُفظ جانباً باسم %1 وأُنشئ ملف جديد. الإشعارات المسجلة في "
                          "الملف القديم لا تظهر في السجل الجديد؛ راجع إعدادات الإشعارات.")
        .arg(pathText(m_setAside));
}

QString ProgramStore::lostRegister() const
{
    return setting(kProgram, kLostRegister);
}

QString ProgramStore::lostRegisterWarning() const
{
    const QString lost = lostRegister();
    if (lost.isEmpty())
        return {};
    return QStringLiteral("سجل الإشعارات السابق تالف وحُفظ جانباً باسم %1؛ قد تكون بعض هذه "
                          "الإشعارات قد أُرسلت.")
        .arg(pathText(lost));
}

void upgradeSchema(Database &db, const QStringList &steps)
{
    const int version = versionOf(db);
    const int target = int(steps.size());
    if (version > target)
        throw DbError(DbError::Kind::Engine, db.path(),
                      QStringLiteral("schema version %1 is newer than this program's %2")
                          .arg(version)
                          .arg(target))
            .within(QStringLiteral("هذا الملف من إصدار أحدث من البرنامج، فلا يفتحه هذا الإصدار."));
    if (version == target)
        return;
    // Under the write lock from the start, and the version read again inside:
    // another copy of the program may be upgrading the same file.
    db.writeTransaction([&] {
        for (int step = versionOf(db); step < target; ++step) {
            db.execScript(readStep(steps.at(step)));
            setVersion(db, step + 1);
        }
    });
}

} // namespace data
