#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace data {

// Where the program finds its files. Built once at start from the defaults
// and the command line; the chosen school's database path is the only thing
// the windows share.
struct Locations
{
    QString schoolRoot;       // the school folder, holds REP3.mdb and the school databases
    QString workDir;          // holds Tavrin.mdb and the report templates
    QString schoolDbPath;     // the chosen school's database, set by the entry window
    QString schoolCode;       // its registry code (keys the program's own data); empty when
                              // the registry lists no school
    QStringList templateDirs; // the installed templates, read-only, first found wins

    QString registryPath() const;
    QString workingDbPath() const;

    // The template to use: the work folder's copy when the user has edited it
    // (or when no installed one is known), otherwise the installed one. A
    // missing template gives the work folder's path, so the error names it.
    QString templatePath(const QString &name) const;
};

// ~/maar95 (C:\maar95 on Windows).
QString defaultSchoolRoot();

// The user's data folder (~/.local/share/Tavrin, %APPDATA%\Tavrin); never
// the program's folder. Not created here.
QString defaultWorkDir();

// Creates the folder when missing and checks that a file can be written in
// it (by writing one: permission bits say little on NTFS). The message
// when it cannot.
std::optional<QString> prepareWorkDir(const QString &dir);

// What every start does before it opens a database, for the windows and the
// commands alike: finds the installed templates (when templateDirs is empty;
// the application must exist), prepares the work folder and copies the
// templates into it. The message when the folder cannot be used.
std::optional<QString> prepareWorkFolder(Locations &locations);

// The school database used when the registry lists no school.
QString defaultSchoolDbPath(const QString &schoolRoot);

// A registry code may become part of a file name only when it cannot change
// which folder the name points into.
bool isSafeSchoolCode(const QString &code);

// "<root>/m<code>AREF.mdb", or nothing for an unsafe code.
std::optional<QString> schoolDbPathForCode(const QString &schoolRoot, const QString &code);

// Where the installed templates are looked for, relative to the program:
// <prefix>/share/tavrin/templates beside its bin folder, a templates folder
// beside it (a Windows deployment), then the build tree the program was
// built in (a folder above it holding CMakeCache.txt).
QStringList defaultTemplateDirs();

// Copies the installed templates into the work folder for the user to edit,
// and notes the hash of each copy in templates.sha256. A copy equal to what
// was noted (unedited) is replaced by a newer installed one; an edited copy
// is kept. A copy with no note that differs, or one of the former HTML form
// (with a [body] section, which the engine no longer reads), is kept aside
// as NAME.old.
// Returns false when no template was found.
bool installTemplates(const QString &workDir, const QStringList &dirs = defaultTemplateDirs());

// True when the work folder's copy differs from what installTemplates put
// there (a copy it never noted counts as the user's own).
bool isEditedTemplate(const QString &workDir, const QString &name);

} // namespace data
