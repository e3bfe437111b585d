#pragma once

#include "DbError.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QSqlRecord;

namespace data {

using Row = QVariantMap;

// One open database file. Move-only; the connection is removed when the
// object goes. Every value reaches SQL as a bound value; table and field
// names passed here are fixed identifiers of the program, never user input.
class Database
{
public:
    // Opens an existing SQLite file, shared and writable. Refuses a missing
    // file or one that is not SQLite (it is never touched then). What a job
    // killed while writing the file left is rolled back first (recovered()).
    static Database open(const QString &path);

    // Opens the file, creating it from the schema resource (":/sql/working.sql")
    // when it does not exist yet.
    static Database openOrCreate(const QString &path, const QString &schemaResource);

    // Creates a new file from a schema resource. For the demo school and test
    // fixtures only: the program never creates a school or registry file.
    static Database create(const QString &path, const QString &schemaResource);

    // Throws DbError (NotPlainFile) when a link, a folder or anything but a
    // plain file stands at `path`; nothing there is fine. For every name the
    // program writes through, so that a link planted in a shared folder
    // never makes it write to a file elsewhere.
    static void refuseOddFile(const QString &path);
    // The same for a database file and the files the engine creates beside
    // it: its journal, its write-ahead log and that log's index.
    static void checkNames(const QString &path);

    // True when the file starts with the SQLite header.
    static bool isSqliteFile(const QString &path);

    // Throws DbError (Missing or NotDatabase) unless the file exists and is
    // a SQLite file. What a job killed while writing the file left is rolled
    // back first (recoverInterruptedWrite); returns true when that happened.
    static bool checkFile(const QString &path);

    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    const QString &path() const { return m_path; }

    // True when open() found the file as a killed job left it and rolled
    // that job's changes back.
    bool recovered() const { return m_recovered; }

    // All rows of a selection, each as field name -> value (null stays null).
    QList<Row> select(const QString &sql, const QVariantList &values = {}) const;

    // Walks a selection row by row without collecting it.
    void forEach(const QString &sql, const QVariantList &values,
                 const std::function<void(const QSqlQuery &)> &visit) const;

    // Walks every row of a table in its stored order (the order in which the
    // rows were appended). `columns` lists the fields or expressions to read;
    // `values` bind to the '?' marks among them.
    void forEachStored(const QString &table, const QString &columns, const QVariantList &values,
                       const std::function<void(const QSqlQuery &)> &visit) const;

    // Walks the groups of rows of a table that share one `key` value, in the
    // stored order of each group's first row; rows whose key is null are left
    // out. Each row visited holds the key, then the `aggregates` ("COUNT(*)").
    void forEachGroupStored(const QString &table, const QString &key, const QString &aggregates,
                            const QVariantList &values,
                            const std::function<void(const QSqlQuery &)> &visit) const;

    // Makes another database file readable through this connection while
    // `work` runs, its tables named "<alias>.<table>", so that rows can move
    // between the two files inside the engine. The file is checked as open()
    // checks it (so what a killed job left in it is rolled back first) and is
    // attached read-only. Call outside a transaction; `work` may open one.
    void withAttached(const QString &path, const QString &alias, const std::function<void()> &work);

    // Appends to `table` every row of `sourceTable` (an "<alias>.<table>" of
    // withAttached, or a table of this file) in stored order, copying `fields`
    // unchanged, nulls included. Returns the rows appended.
    qint64 appendFrom(const QString &sourceTable, const QStringList &fields, const QString &table);

    // The first column of the first row, or a null QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    // Rows of a table, optionally under a condition ("numberh = ? and term = ?").
    qint64 count(const QString &table, const QString &where = {},
                 const QVariantList &values = {}) const;

    void insert(const QString &table, const Row &fields);

    // Appends many rows with one prepared statement; each row gives the values
    // of `fields` in order. Callers wrap it in transaction() for speed.
    void insertMany(const QString &table, const QStringList &fields,
                    const QList<QVariantList> &rows);

    int update(const QString &table, const Row &fields, const QString &where = {},
               const QVariantList &values = {});
    int remove(const QString &table, const QString &where = {}, const QVariantList &values = {});

    // Runs one statement; returns the rows it changed.
    int exec(const QString &sql, const QVariantList &values = {});

    // Runs a script of statements separated by ';' (schema files).
    void execScript(const QString &script);

    // Runs `work` as one transaction: committed when it returns, rolled back
    // when it throws (the exception then goes on to the caller).
    void transaction(const std::function<void()> &work);
    // The same, holding the file's write lock from the start (waiting for it
    // as for any lock), so that what `work` reads no other writer can change
    // before it writes.
    void writeTransaction(const std::function<void()> &work);

    // Prepared statement for callers that run one statement many times.
    QSqlQuery prepare(const QString &sql) const;
    void run(QSqlQuery &query) const;

private:
    explicit Database(QString path);
    void connect();
    void close();
    [[noreturn]] void fail(const QString &details, const QString &statement = {}) const;

    QString m_path;
    QString m_connection;
    bool m_recovered = false;
};

} // namespace data
