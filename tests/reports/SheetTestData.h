/*
 * Seeds a working database for sheet tests with grades, sections, an optional year row, and
 * per-student absence and lateness rows, and reads tables back in rowid order. logDeletions
 * installs one delete trigger per table that records each deleted row into an emptied table.
 * deletionOrder reduces that log to the order in which each table first lost a row. logDeletions
 * must run before the deletes it is meant to observe, and only once per database, because it
 * creates the emptied table unconditionally.
 */
#pragma once

#include "data/Database.h"

#include <QString>
#include <QVariant>

// A small working database for the sheet tests: two grades, three sections,
// the school year 1425, students added per test.
namespace sheettest {

inline const QString kGrade = QStringLiteral("الأول");
inline const QString kSection = QStringLiteral("أ");

inline void addReference(data::Database &working, const QVariant &year = QStringLiteral("1425"))
{
    working.insertMany(QStringLiteral("st_sofoof"),
                       {QStringLiteral("alsaf"), QStringLiteral("safname")},
                       {{1, kGrade}, {2, QStringLiteral("الثاني")}});
    // Sections are keyed by grade and mosalsalf: grade 1 gets two sections and grade 2 gets one,
    // so kSection exists under both grades.
    working.insertMany(
        QStringLiteral("st_fosool"),
        {QStringLiteral("alsaf"), QStringLiteral("mosalsalf"), QStringLiteral("faslname")},
        {{1, 1, kSection}, {1, 2, QStringLiteral("ب")}, {2, 1, kSection}});
    // Passing a null QVariant leaves mudeer empty, so a test can exercise the case with no year
    // row.
    if (!year.isNull())
        working.insert(QStringLiteral("mudeer"), {{QStringLiteral("aamd"), year}});
}

// The defaults place the student in grade 1, section 1, which addReference creates.
inline void addStudent(data::Database &working, const QString &numberh, const QVariant &fullName,
                       int alsaf = 1, int alfasel = 1)
{
    working.insert(QStringLiteral("ALL_Name"), {{QStringLiteral("numberh"), numberh},
                                                {QStringLiteral("Full_Name"), fullName},
                                                {QStringLiteral("alsaf"), alsaf},
                                                {QStringLiteral("alfasel"), alfasel}});
}

// The term is fixed at 1, and the year default matches addReference's default year.
inline void addAbsence(data::Database &working, const QString &numberh, int day, int month,
                       const QString &othr, int year = 1425)
{
    working.insert(QStringLiteral("Ghyab"), {{QStringLiteral("numberh"), numberh},
                                             {QStringLiteral("date1_d"), day},
                                             {QStringLiteral("date1_m"), month},
                                             {QStringLiteral("date1_y"), year},
                                             {QStringLiteral("othr"), othr},
                                             {QStringLiteral("term"), 1}});
}

inline void addLateness(data::Database &working, const QString &numberh, int day, int month,
                        int isAccept, int year = 1425)
{
    working.insert(QStringLiteral("Takhir"), {{QStringLiteral("numberh"), numberh},
                                              {QStringLiteral("date1_d"), day},
                                              {QStringLiteral("date1_m"), month},
                                              {QStringLiteral("date1_y"), year},
                                              {QStringLiteral("is_accept"), isAccept},
                                              {QStringLiteral("term"), 1}});
}

// The rows of a table in stored order.
inline QList<data::Row> rowsOf(const data::Database &working, const QString &table)
{
    // The table name is concatenated into the SQL unquoted, so it must be a plain identifier.
    return working.select(QStringLiteral("SELECT * FROM ") + table +
                          QStringLiteral(" ORDER BY rowid"));
}

} // namespace sheettest

namespace sheettest {

// Logs every row deleted from the given tables, so a test can see in which
// order tables were emptied.
inline void logDeletions(data::Database &working, const QStringList &tables)
{
    working.exec(QStringLiteral("CREATE TABLE emptied (t TEXT)"));
    for (const QString &table : tables) {
        // The trigger fires once per deleted row, so a single DELETE of three rows logs the table
        // three times.
        working.exec(QStringLiteral("CREATE TRIGGER log_%1 AFTER DELETE ON %1 BEGIN "
                                    "INSERT INTO emptied VALUES ('%1'); END")
                         .arg(table));
    }
}

// The tables in the order their first row was deleted.
inline QStringList deletionOrder(const data::Database &working)
{
    QStringList order;
    for (const data::Row &row :
         working.select(QStringLiteral("SELECT t FROM emptied ORDER BY rowid"))) {
        const QString table = row.value(QStringLiteral("t")).toString();
        // Only the first entry for each table counts: the log A, A, B, A gives [A, B].
        if (!order.contains(table))
            order << table;
    }
    return order;
}

} // namespace sheettest
