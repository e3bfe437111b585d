#pragma once

#include <QString>
#include <optional>

namespace data {

// Where the program finds its files. Built once at start from the defaults
// and the command line; the chosen school's database path is the only thing
// the windows share.
struct Locations
{
    QString schoolRoot;   // the school folder, holds REP3.mdb and the school databases
    QString workDir;      // holds Tavrin.mdb and the report templates
    QString schoolDbPath; // the chosen school's database, set by the entry window

    QString registryPath() const;
    QString workingDbPath() const;
    QString templatePath(const QString &name) const;
};

// ~/maar95 (C:\maar95 on Windows).
QString defaultSchoolRoot();

// The program's folder when writable, otherwise the user's data folder.
QString defaultWorkDir();

// The school database used when the registry lists no school.
QString defaultSchoolDbPath(const QString &schoolRoot);

// A registry code may become part of a file name only when it cannot change
// which folder the name points into.
bool isSafeSchoolCode(const QString &code);

// "<root>/m<code>AREF.mdb", or nothing for an unsafe code.
std::optional<QString> schoolDbPathForCode(const QString &schoolRoot, const QString &code);

// Copies the installed report templates into the work folder where they are
// missing there, or where the one there is of the former HTML form (kept as
// NAME.rpt.old). Returns false when none could be found.
bool installTemplates(const QString &workDir);

// Where the installed templates live (source tree or beside the program).
QString installedTemplateDir();

} // namespace data
