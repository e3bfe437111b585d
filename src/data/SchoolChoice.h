#pragma once

#include "Registry.h"

#include <QStringList>

#include <optional>

namespace data {

struct Locations;

// The school the program works on, chosen from the registry in one way for
// the entry window and the command line: the code asked for (--school), else
// the school entered last time, else the first listed. A code asked for that
// the registry does not list gives the first (the window warns, a command
// refuses).
struct SchoolChoice
{
    QList<School> schools; // the registry's schools in stored order
    int index = -1;        // the chosen one; -1 when the registry lists none
    // Its database: the default one when the registry lists none; empty when
    // the chosen code cannot name a file.
    QString schoolDbPath;
    bool wantedUnlisted = false; // a code was asked for that the registry does not list

    QString code() const; // the chosen school's code; empty when none is listed
    QStringList codes() const;
};

// The message when the registry file is missing, or nothing.
std::optional<QString> missingRegistry(const Locations &locations);

// Reads the registry and chooses. Throws DbError when it cannot be read.
SchoolChoice chooseSchool(const Locations &locations, const QString &wanted = {});

// The database of the school with this code, as chooseSchool() gives it;
// empty when the code cannot name a file.
QString schoolDbPathOf(const Locations &locations, const QString &code);

// The school entered last time (the user's settings), and keeping it after
// an entry.
QString rememberedSchool();
void rememberSchool(const QString &code);

// The school folder when none is given on the command line: the one the
// clerk chose last time, else the platform's default (defaultSchoolRoot).
QString chosenSchoolRoot();
void rememberSchoolRoot(const QString &folder);

// The user's settings live under the program's own organisation name. Once,
// when they are still empty there, the settings an earlier version kept
// under Qt's stand-in name ("Unknown Organization") are taken over.
void useProgramSettings();

} // namespace data
