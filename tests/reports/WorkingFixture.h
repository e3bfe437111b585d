#pragma once

#include "Fixtures.h"

#include "data/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Small helpers that put rows into a working database for the report tests.
namespace reporttest {

// Names built from parts, so a long report has different names on every row.
inline QString studentName(int i)
{
    static const QStringList first = {"محمد", "عبدالله", "فهد",   "سعد",  "خالد", "عبدالرحمن",
                                      "ناصر", "تركي",    "سلطان", "بندر", "ماجد"};
    static const QStringList fathers = {"علي",       "إبراهيم", "سليمان", "حمد",
                                        "عبدالعزيز", "صالح",    "منصور"};
    static const QStringList families = {"القحطاني", "العتيبي", "الشمري",  "الدوسري", "الحربي",
                                         "الزهراني", "الغامدي", "المطيري", "السبيعي"};
    return QStringLiteral("%1 %2 %3 %4")
        .arg(first.at(i % first.size()), fathers.at(i % fathers.size()),
             first.at((i / 3) % first.size()), families.at(i % families.size()));
}

// The print date the report tests give the engine.
inline const QDate kPrintDate(2025, 9, 4);

inline void addHeader(data::Database &working)
{
    working.insert(
        QStringLiteral("mudeer"),
        {{QStringLiteral("aamd"), QStringLiteral("1447")},
         {QStringLiteral("muder"), QStringLiteral("صالح بن عبدالله الناصر")},
         {QStringLiteral("idarh"), QStringLiteral("الإدارة العامة للتعليم بمنطقة الرياض")},
         {QStringLiteral("mdrsh"), QStringLiteral("مدرسة الأمل الابتدائية")}});
}

// The annual record's title and its four months, first term of 1447.
inline void addAnnualHeading(data::Database &working)
{
    working.insert(QStringLiteral("anwan"),
                   {{QStringLiteral("AMM"),
                     QStringLiteral("سجل الغياب والتأخر السنوي للعام 1447هـ للصف الأول المتوسط / 1 "
                                    "خلال الفصل الدراسي الأول")}});
    working.insert(QStringLiteral("shhoor"),
                   {{QStringLiteral("shr1"), QStringLiteral("محرم")},
                    {QStringLiteral("shr2"), QStringLiteral("صفر")},
                    {QStringLiteral("shr3"), QStringLiteral("ربيع الأول")},
                    {QStringLiteral("shr4"), QStringLiteral("ربيع الآخر")}});
}

// The working copies of the grades and sections have the school's columns.
inline void addGrade(data::Database &working, int alsaf, const QString &name)
{
    testsupport::SchoolFixture::addGrade(working, alsaf, name);
}

inline void addSection(data::Database &working, int alsaf, int number, const QString &name)
{
    testsupport::SchoolFixture::addSection(working, alsaf, number, name);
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
