#pragma once

#include "Fixtures.h"

#include "data/Database.h"

#include <QString>
#include <QVariant>

// Rows for the working database as the entry leaves it: grades, sections,
// enrolled students and the dated copies of absence records.
namespace followuptest {

// The working copies of the grades and sections have the school's columns.
inline void addGrade(data::Database &working, int alsaf, const QString &name)
{
    testsupport::SchoolFixture::addGrade(working, alsaf, name);
}

inline void addSection(data::Database &working, int alsaf, int number, const QString &name)
{
    testsupport::SchoolFixture::addSection(working, alsaf, number, name);
}

inline void addStudent(data::Database &working, const QString &number, const QString &name,
                       int alsaf, int alfasel)
{
    working.insert(QStringLiteral("ALL_Name"), {{QStringLiteral("numberh"), number},
                                                {QStringLiteral("Full_Name"), name},
                                                {QStringLiteral("alsaf"), alsaf},
                                                {QStringLiteral("alfasel"), alfasel}});
}

// One absence record; a null day, month or year stays null.
inline void addRecord(data::Database &working, const QString &number, const QString &othr, int term,
                      const QVariant &day = {}, const QVariant &month = {},
                      const QVariant &year = {})
{
    working.insert(QStringLiteral("Ghyab"), {{QStringLiteral("numberh"), number},
                                             {QStringLiteral("othr"), othr},
                                             {QStringLiteral("term"), term},
                                             {QStringLiteral("date1_d"), day},
                                             {QStringLiteral("date1_m"), month},
                                             {QStringLiteral("date1_y"), year}});
}

} // namespace followuptest
