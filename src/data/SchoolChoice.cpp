/*
 * Picks the school the program works on and keeps the user's choices between runs. chooseSchool
 * reads the registry and takes the wanted code, else the remembered one, else the first listed. It
 * then finds that school's database through schoolDbPathOf, or uses the default database under the
 * school root when the registry is empty. The remembered school and school root are user settings,
 * so useProgramSettings should run before them: a default QSettings takes the organisation name in
 * force when it is made.
 */
#include "SchoolChoice.h"

#include "ArabicText.h"
#include "Locations.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace data {

QString SchoolChoice::code() const
{
    // With index -1 this gives the empty text; any other index must lie within schools.
    return index < 0 ? QString() : schools.at(index).code;
}

QStringList SchoolChoice::codes() const
{
    QStringList list;
    for (const School &s : schools)
        list << s.code;
    return list;
}

std::optional<QString> missingRegistry(const Locations &locations)
{
    if (QFileInfo(locations.registryPath()).isFile())
        return std::nullopt;
    return QStringLiteral("هذا الملف غير موجود %1").arg(pathText(locations.registryPath()));
}

SchoolChoice chooseSchool(const Locations &locations, const QString &wanted)
{
    SchoolChoice choice;
    choice.schools = readRegistry(locations.registryPath());
    const QStringList codes = choice.codes();
    // Set before the empty-registry check, so with no schools listed any non-empty wanted code
    // counts as unlisted.
    choice.wantedUnlisted = !wanted.isEmpty() && !codes.contains(wanted);
    if (codes.isEmpty()) {
        choice.schoolDbPath = defaultSchoolDbPath(locations.schoolRoot);
        return choice;
    }
    // A code asked for that is not listed gives the first school, as the
    // window then says.
    choice.index = qMax(0, int(codes.indexOf(wanted.isEmpty() ? rememberedSchool() : wanted)));
    choice.schoolDbPath = schoolDbPathOf(locations, choice.code());
    return choice;
}

QString schoolDbPathOf(const Locations &locations, const QString &code)
{
    return schoolDbPathForCode(locations.schoolRoot, code).value_or(QString());
}

QString rememberedSchool()
{
    return settings::value(settings::school).toString();
}

void rememberSchool(const QString &code)
{
    settings::setValue(settings::school, code);
}

QString chosenSchoolRoot()
{
    const QString remembered = settings::value(settings::schoolRoot).toString();
    return remembered.isEmpty() ? defaultSchoolRoot() : remembered;
}

void rememberSchoolRoot(const QString &folder)
{
    settings::setValue(settings::schoolRoot, folder);
}

void useProgramSettings()
{
    // The name is set first so that `now` opens the program's own store. Any key already there
    // returns at once, so the copy is made only once and never overwrites. Otherwise every key of
    // the user-scope store under the other organisation name and the same application name is
    // copied.
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrin"));
    QSettings now;
    if (!now.allKeys().isEmpty())
        return;
    const QSettings old(QSettings::UserScope, QStringLiteral("Unknown Organization"),
                        QCoreApplication::applicationName());
    for (const QString &key : old.allKeys())
        now.setValue(key, old.value(key));
}

} // namespace data
