#include "Locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace data {

QString Locations::registryPath() const
{
    return QDir(schoolRoot).filePath(QStringLiteral("REP3.mdb"));
}

QString Locations::workingDbPath() const
{
    return QDir(workDir).filePath(QStringLiteral("Tavrin.mdb"));
}

QString Locations::templatePath(const QString &name) const
{
    return QDir(workDir).filePath(name);
}

QString defaultSchoolRoot()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/maar95");
#else
    return QDir::home().filePath(QStringLiteral("maar95"));
#endif
}

QString defaultWorkDir()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(programDir);
    if (!programDir.isEmpty() && info.isDir() && info.isWritable())
        return programDir;
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    return dataDir;
}

QString defaultSchoolDbPath(const QString &schoolRoot)
{
    return QDir(schoolRoot).filePath(QStringLiteral("maAREF.mdb"));
}

bool isSafeSchoolCode(const QString &code)
{
    if (code.isEmpty() || code == QStringLiteral(".") || code.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : code) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::Null)
            return false;
    }
    return true;
}

std::optional<QString> schoolDbPathForCode(const QString &schoolRoot, const QString &code)
{
    if (!isSafeSchoolCode(code))
        return std::nullopt;
    return QDir(schoolRoot).filePath(QStringLiteral("m") + code + QStringLiteral("AREF.mdb"));
}

QString installedTemplateDir()
{
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("templates"));
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
#ifdef TAVRIN_TEMPLATE_DIR
    return QStringLiteral(TAVRIN_TEMPLATE_DIR);
#else
    return besideProgram;
#endif
}

namespace {

// A template of the former HTML form, with its [body] section.
bool isFormerTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        if (file.readLine().trimmed() == "[body]")
            return true;
    }
    return false;
}

} // namespace

bool installTemplates(const QString &workDir)
{
    const QDir source(installedTemplateDir());
    const QStringList names = source.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    if (names.isEmpty())
        return false;
    QDir().mkpath(workDir);
    for (const QString &name : names) {
        const QString target = QDir(workDir).filePath(name);
        if (QFileInfo::exists(target) && isFormerTemplate(target)) {
            // The engine no longer reads the HTML form: the installed template
            // takes its place and the old one stays beside it.
            const QString kept = target + QStringLiteral(".old");
            QFile::remove(kept);
            QFile::rename(target, kept);
        }
        if (!QFileInfo::exists(target))
            QFile::copy(source.filePath(name), target);
    }
    return true;
}

} // namespace data
