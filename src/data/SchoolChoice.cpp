#include "SchoolChoice.h"

#include "ArabicText.h"
#include "Locations.h"

#include <QFileInfo>
#include <QSettings>

namespace data {

namespace {

const QString kRememberedSchool = QStringLiteral("entry/school");

} // namespace

QString SchoolChoice::code() const
{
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
    return QSettings().value(kRememberedSchool).toString();
}

void rememberSchool(const QString &code)
{
    QSettings().setValue(kRememberedSchool, code);
}

} // namespace data
