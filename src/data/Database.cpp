/*
 * Wraps one named Qt SQLite connection per Database object. It checks the file on disk before
 * opening: no links or odd files at the path or beside it, an interrupted write rolled back, and
 * the SQLite header present. Helpers build SQL from table and column names, bind values by
 * position, and turn every engine failure into DbError with this file's path. Each query goes
 * through prepare, bind and run, so a failure always carries the statement. The move operations
 * hand the connection name over, so exactly one object closes each connection.
 */
#include "Database.h"
#include "Recovery.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace data {

namespace {

QString nextConnectionName()
{
    // The atomic counter gives every object a distinct name in Qt's process-wide connection
    // registry, even when objects are made on several threads.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("tavrin-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString readResource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Missing, name, QStringLiteral("schema resource missing"));
    return QString::fromUtf8(file.readAll());
}

// Page cache of each open file: enough for a whole school's tables, so work
// over whole tables reads each page from disk once. Memory is taken only as
// pages are read.
QString cacheSizePragma(const QString &schema)
{
    const QString prefix = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    // A negative cache_size counts KiB in SQLite, so -65536 allows up to 64 MiB per attached
    // schema.
    return QStringLiteral("PRAGMA %1cache_size = -65536").arg(prefix);
}

QString placeholders(qsizetype n)
{
    // For example, n = 3 gives "?,?,?".
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

} // namespace

Database::Database(QString path) : m_path(std::move(path)), m_connection(nextConnectionName()) {}

Database::Database(Database &&other) noexcept
    : m_path(std::move(other.m_path)), m_connection(std::move(other.m_connection)),
      m_recovered(other.m_recovered)
{
    // Clearing the name makes the moved-from object's close() do nothing, so its destructor leaves
    // the connection alone.
    other.m_connection.clear();
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        // The connection this object held is released before it takes over the other one's.
        close();
        m_path = std::move(other.m_path);
        m_connection = std::move(other.m_connection);
        m_recovered = other.m_recovered;
        other.m_connection.clear();
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_connection.isEmpty())
        return;
    {
        // The handle lives in its own block so it is destroyed before removeDatabase; Qt complains
        // if a connection is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool Database::isSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The 16 bytes include the trailing NUL. A shorter file reads fewer bytes and never matches.
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(16) == header;
}

void Database::refuseOddFile(const QString &path)
{
    struct stat info = {};
    // lstat does not follow a link, so a link itself is seen and refused rather than its target.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return; // nothing there (or nothing the program can reach)
    if (!S_ISREG(info.st_mode))
        throw DbError(DbError::Kind::NotPlainFile, path,
                      S_ISLNK(info.st_mode) ? QStringLiteral("a symbolic link stands there")
                                            : QStringLiteral("not a regular file"));
}

void Database::checkNames(const QString &path)
{
    refuseOddFile(path);
    // The engine writes these files beside the database, so a link standing at any of them is
    // refused before the engine can write through it.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        refuseOddFile(path + QLatin1String(suffix));
}

bool Database::checkFile(const QString &path)
{
    checkNames(path);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(DbError::Kind::Missing, path, QStringLiteral("file not found"));
    // Before the header is read: a file a killed job was creating is only
    // whole again once its journal is rolled back.
    const bool recovered = recoverInterruptedWrite(path);
    // The header is checked after recovery, because a file with a rolled-back journal may only
    // then hold a valid header.
    if (!isSqliteFile(path))
        throw DbError(DbError::Kind::NotDatabase, path, QStringLiteral("not a SQLite database"));
    return recovered;
}

void Database::connect()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    // A locked file makes statements wait up to 5000 ms before they fail as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        fail(db.lastError().text());
    exec(cacheSizePragma(QString()));
}

Database Database::open(const QString &path)
{
    // All checks run before any connection exists, so a refused file is never opened by the
    // engine.
    const bool recovered = checkFile(path);
    Database db(path);
    db.m_recovered = recovered;
    db.connect();
    return db;
}

Database Database::openOrCreate(const QString &path, const QString &schemaResource)
{
    // The names are checked before exists(), because exists() follows links; a dangling link would
    // otherwise look absent and be created through.
    checkNames(path);
    if (QFileInfo::exists(path))
        return open(path);
    return create(path, schemaResource);
}

Database Database::create(const QString &path, const QString &schemaResource)
{
    checkNames(path);
    if (QFileInfo::exists(path))
        throw DbError(DbError::Kind::Engine, path, QStringLiteral("file exists already"));
    const QString script = readResource(schemaResource);
    Database db(path);
    db.connect();
    try {
        // The whole schema runs in one transaction.
        db.transaction([&] { db.execScript(script); });
    } catch (...) {
        db.close();
        // A failed schema leaves no half-made file behind, so the next openOrCreate creates it
        // again instead of opening a broken one.
        QFile::remove(path);
        throw;
    }
    return db;
}

void Database::fail(const QString &details, const QString &statement) const
{
    throw DbError(DbError::Kind::Engine, m_path, details, statement);
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Forward-only queries step through rows without keeping earlier ones in memory; every reader
    // here goes through each row once.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError().text(), sql);
    return query;
}

void Database::run(QSqlQuery &query) const
{
    if (!query.exec())
        fail(query.lastError().text(), query.lastQuery());
}

namespace {
void bindAll(QSqlQuery &query, const QVariantList &values)
{
    // Values bind by position in list order, so the list must follow the order of the "?" marks in
    // the statement.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
}
} // namespace

void Database::forEach(const QString &sql, const QVariantList &values,
                       const std::function<void(const QSqlQuery &)> &visit) const
{
    QSqlQuery query = prepare(sql);
    bindAll(query, values);
    run(query);
    while (query.next())
        visit(query);
}

void Database::forEachStored(const QString &table, const QString &columns,
                             const QVariantList &values,
                             const std::function<void(const QSqlQuery &)> &visit) const
{
    forEach(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table), values, visit);
}

void Database::forEachGroupStored(const QString &table, const QString &key,
                                  const QString &aggregates, const QVariantList &values,
                                  const std::function<void(const QSqlQuery &)> &visit) const
{
    // The key is used three times. Rows whose key is null are left out, and groups come in the
    // order of their first stored row.
    forEach(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL GROUP BY %1 "
                           "ORDER BY MIN(rowid)")
                .arg(key, aggregates, table),
            values, visit);
}

void Database::withAttached(const QString &path, const QString &alias,
                            const std::function<void()> &work)
{
    // A read-only attachment cannot roll back what a killed job left:
    // checkFile() does that first.
    checkFile(path);
    // Read-only through a URI where the engine takes URIs; a plain name otherwise.
    QString name = QFileInfo(path).absoluteFilePath();
    // Without URI support the attachment is opened by plain name, so it is then not forced to
    // read-only.
    if (scalar(QStringLiteral("SELECT sqlite_compileoption_used('USE_URI')")).toInt() == 1)
        name = QUrl::fromLocalFile(name).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    try {
        exec(QStringLiteral("ATTACH DATABASE ? AS ") + alias, {name});
    } catch (const DbError &e) {
        // The error is thrown again under the attached file's path, so the message blames the file
        // being attached, not this one.
        throw DbError(e.kind(), path, e.details(), e.statement()); // the attached file is at fault
    }
    try {
        exec(cacheSizePragma(alias));
        work();
    } catch (...) {
        // Detaching is tried even after a failure, so a later withAttached can use the same alias
        // again.
        try {
            exec(QStringLiteral("DETACH DATABASE ") + alias);
        } catch (const DbError &) {
            // The first error is the one worth telling.
        }
        throw;
    }
    exec(QStringLiteral("DETACH DATABASE ") + alias);
}

qint64 Database::appendFrom(const QString &sourceTable, const QStringList &fields,
                            const QString &table)
{
    const QString list = fields.join(QLatin1Char(','));
    // The same field list names both the target and the source columns, and rows are copied in
    // stored order. Returns the number of rows inserted.
    return exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                    .arg(table, list, sourceTable));
}

QList<Row> Database::select(const QString &sql, const QVariantList &values) const
{
    QList<Row> rows;
    forEach(sql, values, [&rows](const QSqlQuery &q) {
        // Each row becomes a map from column name to value, so two columns with the same name or
        // alias keep only one value.
        const QSqlRecord record = q.record();
        Row row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        rows.append(std::move(row));
    });
    return rows;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) const
{
    QVariant result;
    bool first = true;
    forEach(sql, values, [&](const QSqlQuery &q) {
        // Only the first row's first column is kept, but the remaining rows are still stepped
        // through. With no rows the result is an invalid QVariant, and toLongLong gives 0 for it.
        if (first)
            result = q.value(0);
        first = false;
    });
    return result;
}

qint64 Database::count(const QString &table, const QString &where, const QVariantList &values) const
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    // An empty condition counts the whole table.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql, values).toLongLong();
}

void Database::insert(const QString &table, const Row &fields)
{
    // Relies on keys() and values() of one Row listing in the same order, so each value binds to
    // its own column.
    const QStringList names = fields.keys();
    QSqlQuery query =
        prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QLatin1Char(',')), placeholders(names.size())));
    bindAll(query, fields.values());
    run(query);
}

void Database::insertMany(const QString &table, const QStringList &fields,
                          const QList<QVariantList> &rows)
{
    // With no rows, nothing is prepared, so even a wrong table name raises no error.
    if (rows.isEmpty())
        return;
    QSqlQuery query =
        prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, fields.join(QLatin1Char(',')), placeholders(fields.size())));
    // Prepared once and run once per row. A failure stops at that row, and earlier rows stay
    // unless a transaction around the call rolls them back.
    for (const QVariantList &row : rows) {
        bindAll(query, row);
        run(query);
    }
}

int Database::update(const QString &table, const Row &fields, const QString &where,
                     const QVariantList &values)
{
    QStringList sets;
    for (const QString &name : fields.keys())
        sets << name + QStringLiteral(" = ?");
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // The SET values come before the WHERE values because their "?" marks stand first in the
    // statement.
    return exec(sql, fields.values() + values);
}

int Database::remove(const QString &table, const QString &where, const QVariantList &values)
{
    QString sql = QStringLiteral("DELETE FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return exec(sql, values);
}

int Database::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepare(sql);
    bindAll(query, values);
    run(query);
    // For a SELECT this count is not meaningful; callers use it for the rows changed by writes.
    return query.numRowsAffected();
}

void Database::execScript(const QString &script)
{
    // Schema files hold plain statements, one per ';', with "--" comments.
    QString cleaned;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Only whole lines that start with "--" are dropped. A ';' inside a string or a trigger
        // body would still split the statement.
        if (!trimmed.startsWith(QStringLiteral("--")))
            cleaned += line + QLatin1Char('\n');
    }
    for (const QString &statement : cleaned.split(QLatin1Char(';'))) {
        if (!statement.trimmed().isEmpty())
            exec(statement);
    }
}

void Database::transaction(const std::function<void()> &work)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        fail(db.lastError().text());
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The reason is read before rollback, which could replace lastError.
        const QString reason = db.lastError().text();
        db.rollback();
        fail(reason);
    }
}

void Database::writeTransaction(const std::function<void()> &work)
{
    // IMMEDIATE takes the write lock at once, so waiting on another writer happens before any work
    // is done, not halfway through it.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
    } catch (...) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // The engine may have rolled back already; the first error is told.
        }
        throw;
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            // A failed COMMIT is rolled back so the connection does not stay inside an open
            // transaction; the commit's error is the one thrown.
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
        }
        throw;
    }
}

} // namespace data
