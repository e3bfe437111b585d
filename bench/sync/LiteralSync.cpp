/*
 * Rebuilds the working database's entry tables from the school database one row and one query at a
 * time, as a yardstick for the set-based entry. runLiteralEntry calls the steps in a fixed order.
 * callGaybeen lists the absence records' student numbers first. copyReference, addName, allTotals,
 * mudeer1, datedCopy and allName then each empty one target table and refill it through handles
 * they open themselves. Every working handle has synchronous off. dumpTable turns any table into
 * typed text rows, so the tables this code leaves can be compared with those of another database.
 */
#include "LiteralSync.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace literalsync {

namespace {

using data::Database;

// A handle on the working database, as every step opens it.
Database openWorking(const QString &path)
{
    Database db = Database::open(path);
    // Set on every handle, because each step opens its own working handle and the setting does not
    // outlive it.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    return db;
}

// Empties a table from its first row to the last, one row at a time.
void deleteOneByOne(Database &db, const QString &table)
{
    // The rowids are all collected before any row is deleted, so no delete runs while the
    // selection over the same table is still being walked.
    QList<qint64> rows;
    db.forEach(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table), {},
               [&rows](const QSqlQuery &q) { rows.append(q.value(0).toLongLong()); });
    for (const qint64 row : rows)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {row});
}

// Rows of a selection, counted by walking to the last one.
qint64 countRows(const Database &db, const QString &sql, const QVariantList &values)
{
    qint64 n = 0;
    // The values bind to the ? placeholders of sql in order, e.g. {number, 1, excused} for a query
    // built as base + term + kind.
    db.forEach(sql, values, [&n](const QSqlQuery &) { ++n; });
    return n;
}

QVariant fullName(const QSqlRecord &student)
{
    const QStringList parts = {QStringLiteral("name1"), QStringLiteral("name2"),
                               QStringLiteral("name3"), QStringLiteral("name4")};
    // Each part that exists followed by one blank; no name without any part.
    QString name;
    for (const QString &part : parts) {
        const QString value = student.value(part).toString().trimmed();
        if (!value.isEmpty())
            name += value + QLatin1Char(' ');
    }
    // Example: name1 "Ali", name2 "  ", name3 "Hasan", name4 empty gives "Ali Hasan " with its
    // trailing blank. If all four parts are blank, the result is a null QVariant, not an empty
    // string.
    return name.isEmpty() ? QVariant() : QVariant(name);
}

// Returns the distinct non-null numberh values of st_tavrin, compared as strings, in order of
// first appearance by rowid. Each new number is checked against the whole list so far, so the work
// grows with the square of the distinct count.
QStringList callGaybeen(const QString &school)
{
    QStringList list2;
    const Database db = Database::open(school);
    db.forEach(QStringLiteral(" select numberh from st_tavrin ORDER BY rowid"), {},
               [&list2](const QSqlQuery &q) {
                   if (q.value(0).isNull())
                       return;
                   const QString number = q.value(0).toString();
                   for (const QString &listed : std::as_const(list2)) {
                       if (listed == number)
                           return;
                   }
                   list2.append(number);
               });
    return list2;
}

// The first block empties the table and drops its handle before a fresh working handle is opened
// for the copy. Only the named fields are written.
void copyReference(const QString &school, const QString &working, const QString &table,
                   const QStringList &fields)
{
    {
        Database w = openWorking(working);
        deleteOneByOne(w, table);
    }
    Database w = openWorking(working);
    const Database s = Database::open(school);
    // Rows are appended in the school table's rowid order, so the working table's stored order
    // follows it; dumpTable compares that order.
    s.forEach(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table), {},
              [&](const QSqlQuery &q) {
                  const QSqlRecord r = q.record();
                  data::Row row;
                  for (const QString &field : fields)
                      row.insert(field, r.value(field));
                  w.insert(table, row);
              });
}

void addName(const QString &school, const QString &working, const QStringList &list2)
{
    {
        Database w = openWorking(working);
        deleteOneByOne(w, QStringLiteral("St_Name"));
    }
    const Database s = Database::open(school);
    Database w = openWorking(working);
    for (const QString &number : list2) {
        // Only the first student row by rowid is written for each number. A number with no student
        // row writes nothing.
        bool first = true;
        s.forEach(QStringLiteral("SELECT * FROM st_student WHERE numberh = ? ORDER BY rowid"),
                  {number}, [&](const QSqlQuery &q) {
                      if (!first)
                          return;
                      first = false;
                      const QSqlRecord r = q.record();
                      w.insert(QStringLiteral("St_Name"),
                               {{QStringLiteral("numberh"), r.value(QStringLiteral("numberh"))},
                                {QStringLiteral("Full_Name"), fullName(r)},
                                {QStringLiteral("alsaf"), r.value(QStringLiteral("alsaf"))},
                                {QStringLiteral("alfasel"), r.value(QStringLiteral("alfasel"))}});
                  });
    }
}

// All_Data and All_Tkeer: nine queries per student of sqr1, on a school
// handle opened for that student.
void allTotals(const QString &school, const QString &working, const QString &target,
               const QString &counted, const QString &kindField, const QVariant &excused,
               const QVariant &unexcused)
{
    {
        Database w = openWorking(working);
        deleteOneByOne(w, target);
    }
    Database w = openWorking(working);
    const QString base = QStringLiteral("SELECT * FROM %1 WHERE numberh = ?").arg(counted);
    const QString kind = QStringLiteral(" AND %1 = ?").arg(kindField);
    const QString term = QStringLiteral(" AND term = ?");
    // For each sqr1 row, a new school handle is opened and nine counts are run. Example with three
    // records: (term 1, excused), (term 1, unexcused), (term 2, excused). This gives MMM 3, ma 2,
    // Mb 1, MF1 2, MF2 1, f1a 1, f1b 1, f2a 1, f2b 0.
    w.forEach(QStringLiteral("SELECT * FROM sqr1"), {}, [&](const QSqlQuery &q) {
        const QSqlRecord student = q.record();
        const QVariant number = student.value(QStringLiteral("numberh"));
        const Database s = Database::open(school);
        const qint64 mmm = countRows(s, base, {number});
        const qint64 mb = countRows(s, base + kind, {number, unexcused});
        const qint64 ma = countRows(s, base + kind, {number, excused});
        const qint64 mf1 = countRows(s, base + term, {number, 1});
        const qint64 mf2 = countRows(s, base + term, {number, 2});
        const qint64 f1a = countRows(s, base + term + kind, {number, 1, excused});
        const qint64 f1b = countRows(s, base + term + kind, {number, 1, unexcused});
        const qint64 f2a = countRows(s, base + term + kind, {number, 2, excused});
        const qint64 f2b = countRows(s, base + term + kind, {number, 2, unexcused});
        // alsaf and alfasel are filled from sqr1's safname and faslname, not from the codes of the
        // same names.
        w.insert(target, {{QStringLiteral("numberh"), number},
                          {QStringLiteral("Full_Name"), student.value(QStringLiteral("Full_Name"))},
                          {QStringLiteral("alsaf"), student.value(QStringLiteral("safname"))},
                          {QStringLiteral("alfasel"), student.value(QStringLiteral("faslname"))},
                          {QStringLiteral("f1a"), f1a},
                          {QStringLiteral("f1b"), f1b},
                          {QStringLiteral("f2a"), f2a},
                          {QStringLiteral("f2b"), f2b},
                          {QStringLiteral("ma"), ma},
                          {QStringLiteral("Mb"), mb},
                          {QStringLiteral("MMM"), mmm},
                          {QStringLiteral("MF1"), mf1},
                          {QStringLiteral("MF2"), mf2}});
    });
}

void mudeer1(const QString &school, const QString &working)
{
    {
        Database w = openWorking(working);
        deleteOneByOne(w, QStringLiteral("mudeer"));
    }
    const Database s = Database::open(school);
    // Every field starts null. Only the first row by rowid of sch_start1 and of sch_school1 is
    // read, and an empty table leaves its fields null.
    data::Row row{{QStringLiteral("aamd"), QVariant()},
                  {QStringLiteral("muder"), QVariant()},
                  {QStringLiteral("idarh"), QVariant()},
                  {QStringLiteral("mdrsh"), QVariant()}};
    const auto start = s.select(QStringLiteral("SELECT * FROM sch_start1 ORDER BY rowid"));
    if (!start.isEmpty()) {
        row[QStringLiteral("aamd")] = start.first().value(QStringLiteral("aamderasi"));
        row[QStringLiteral("muder")] = start.first().value(QStringLiteral("manager"));
        row[QStringLiteral("idarh")] = start.first().value(QStringLiteral("edarah1"));
    }
    const auto school1 = s.select(QStringLiteral("SELECT * FROM sch_school1 ORDER BY rowid"));
    if (!school1.isEmpty())
        row[QStringLiteral("mdrsh")] = school1.first().value(QStringLiteral("schoolname"));
    Database w = openWorking(working);
    w.insert(QStringLiteral("mudeer"), row);
}

void datedCopy(const QString &school, const QString &working, const QString &source,
               const QString &target, const QString &kindField)
{
    // Unlike the steps above, the table is emptied on the same handle that then appends to it.
    Database w = openWorking(working);
    deleteOneByOne(w, target);
    const QStringList fields = {QStringLiteral("numberh"), QStringLiteral("mosalsal"),
                                QStringLiteral("date1_d"), QStringLiteral("date1_m"),
                                QStringLiteral("date1_y"), kindField,
                                QStringLiteral("term")};
    // One prepared insert is reused for every row. Values bind by position, in the order of
    // fields, so kindField fills the sixth column.
    QSqlQuery append = w.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?)")
                                     .arg(target, fields.join(QLatin1Char(','))));
    const Database s = Database::open(school);
    s.forEach(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(source), {},
              [&](const QSqlQuery &q) {
                  const QSqlRecord r = q.record();
                  // A field missing from the source row binds whatever QSqlRecord::value returns
                  // for an unknown name.
                  for (int i = 0; i < fields.size(); ++i)
                      append.bindValue(i, r.value(fields.at(i)));
                  w.run(append);
              });
}

void allName(const QString &school, const QString &working)
{
    Database w = openWorking(working);
    // Emptied with a single DELETE, not row by row. Only students whose all1 is 1000 are copied
    // back.
    w.exec(QStringLiteral("DELETE FROM ALL_Name"));
    QSqlQuery append = w.prepare(QStringLiteral(
        "INSERT INTO ALL_Name (numberh, Full_Name, alsaf, alfasel) VALUES (?,?,?,?)"));
    const Database s = Database::open(school);
    s.forEach(QStringLiteral(" select * from st_student where all1 = 1000 ORDER BY rowid"), {},
              [&](const QSqlQuery &q) {
                  const QSqlRecord r = q.record();
                  append.bindValue(0, r.value(QStringLiteral("numberh")));
                  append.bindValue(1, fullName(r));
                  append.bindValue(2, r.value(QStringLiteral("alsaf")));
                  append.bindValue(3, r.value(QStringLiteral("alfasel")));
                  w.run(append);
              });
}

} // namespace

void runLiteralEntry(const QString &school, const QString &working)
{
    // The numbers are read from the school before any working table is emptied. addName depends on
    // this list, so the call must stay first.
    const QStringList list2 = callGaybeen(school);
    copyReference(
        school, working, QStringLiteral("st_fosool"),
        {QStringLiteral("alsaf"), QStringLiteral("mosalsalf"), QStringLiteral("faslname")});
    copyReference(school, working, QStringLiteral("st_sofoof"),
                  {QStringLiteral("alsaf"), QStringLiteral("safname")});
    addName(school, working, list2);
    // Excused and unexcused are the strings "1" and "2" for absences here, but the integers 1 and
    // 2 for lateness below. Each is bound as given against its kind field.
    allTotals(school, working, QStringLiteral("Full_Tabel"), QStringLiteral("st_tavrin"),
              QStringLiteral("othr"), QStringLiteral("1"), QStringLiteral("2"));
    allTotals(school, working, QStringLiteral("Full_Tkeer"), QStringLiteral("st_takhir"),
              QStringLiteral("is_accept"), 1, 2);
    mudeer1(school, working);
    datedCopy(school, working, QStringLiteral("st_tavrin"), QStringLiteral("Ghyab"),
              QStringLiteral("othr"));
    datedCopy(school, working, QStringLiteral("st_takhir"), QStringLiteral("Takhir"),
              QStringLiteral("is_accept"));
    allName(school, working);
}

QStringList entryTables()
{
    // The nine tables the steps write, in the order runLiteralEntry fills them.
    return {QStringLiteral("st_fosool"),  QStringLiteral("st_sofoof"),  QStringLiteral("St_Name"),
            QStringLiteral("Full_Tabel"), QStringLiteral("Full_Tkeer"), QStringLiteral("mudeer"),
            QStringLiteral("Ghyab"),      QStringLiteral("Takhir"),     QStringLiteral("ALL_Name")};
}

QStringList dumpTable(const QString &dbPath, const QString &table)
{
    QStringList rows;
    const Database db = Database::open(dbPath);
    db.forEach(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table), {},
               [&rows](const QSqlQuery &q) {
                   const QSqlRecord record = q.record();
                   QStringList values;
                   for (int i = 0; i < record.count(); ++i) {
                       const QVariant v = record.value(i);
                       // Each value is written as its QVariant type name, a colon and its text,
                       // with NULL for nulls. For example, an integer 7 read as a 64-bit integer
                       // gives "qlonglong:7". So a 1 stored as text and a 1 stored as a number do
                       // not compare equal.
                       values << (v.isNull() ? QStringLiteral("NULL")
                                             : QString::fromLatin1(v.typeName()) +
                                                   QLatin1Char(':') + v.toString());
                   }
                   // Values are joined with '|'. A value containing '|' cannot be told apart from
                   // a column break.
                   rows << values.join(QLatin1Char('|'));
               });
    return rows;
}

} // namespace literalsync
