#pragma once

#include "data/Database.h"

#include <QString>
#include <QVariantList>

// Small helpers that put rows into a working database for the report tests.
namespace reporttest {

inline void addHeader(data::Database &working)
{
    working.insert(
        QStringLiteral("mudeer"),
        {{QStringLiteral("aamd"), QStringLiteral("1447")},
         {QStringLiteral("muder"), QStringLiteral("صالح بن عبدالله الناصر")},
         {QStringLiteral("idarh"), QStringLiteral("الإدارة العامة للتعليم بمنطقة الرياض")},
         {QStringLiteral("mdrsh"), QStringLiteral("مدرسة الأمل الابتدائية")}});
}

inline void addGrade(data::Database &working, int alsaf, const QString &name)
{
    working.insert(QStringLiteral("st_sofoof"),
                   {{QStringLiteral("alsaf"), alsaf}, {QStringLiteral("safname"), name}});
}

inline void addSection(data::Database &working, int alsaf, int number, const QString &name)
{
    working.insert(QStringLiteral("st_fosool"), {{QStringLiteral("alsaf"), alsaf},
                                                 {QStringLiteral("mosalsalf"), number},
                                                 {QStringLiteral("faslname"), name}});
}

// One row of Full_Tabel: the term counts give the other totals.
inline void addTotals(data::Database &working, const QString &name, const QString &grade,
                      const QString &section, int f1a, int f1b, int f2a, int f2b)
{
    working.insert(QStringLiteral("Full_Tabel"), {{QStringLiteral("numberh"), name},
                                                  {QStringLiteral("Full_Name"), name},
                                                  {QStringLiteral("alsaf"), grade},
                                                  {QStringLiteral("alfasel"), section},
                                                  {QStringLiteral("f1a"), f1a},
                                                  {QStringLiteral("f1b"), f1b},
                                                  {QStringLiteral("f2a"), f2a},
                                                  {QStringLiteral("f2b"), f2b},
                                                  {QStringLiteral("ma"), f1a + f2a},
                                                  {QStringLiteral("Mb"), f1b + f2b},
                                                  {QStringLiteral("MMM"), f1a + f1b + f2a + f2b},
                                                  {QStringLiteral("MF1"), f1a + f1b},
                                                  {QStringLiteral("MF2"), f2a + f2b}});
}

// A student with `days` absence days in all, unexcused in term 1.
inline void addTotal(data::Database &working, const QString &name, int days,
                     const QString &grade = QStringLiteral("الأول"),
                     const QString &section = QStringLiteral("أ"))
{
    addTotals(working, name, grade, section, 0, days, 0, 0);
}

inline QStringList column(const data::Database &db, const QString &sql)
{
    QStringList values;
    for (const data::Row &row : db.select(sql))
        values << row.first().toString();
    return values;
}

} // namespace reporttest
