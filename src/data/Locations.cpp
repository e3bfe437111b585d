/*
 * Resolves where the program's files live: the school folder and its databases, the work folder,
 * and the report templates. prepareWorkFolder runs first: it fills the installed template folders
 * when none are given, checks that the work folder can be written, then calls installTemplates.
 * installTemplates copies each installed template into the work folder and records its SHA-256 in
 * templates.sha256. templatePath later compares that record with the work folder's copies to
 * choose between a copy and an installed file. Registry school codes are checked by
 * isSafeSchoolCode before they become part of a database file name.
 */
#include "Locations.h"

#include "ArabicText.h"
#include "OutputFile.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace data {

QString Locations::registryPath() const
{
    return QDir(schoolRoot).filePath(QStringLiteral("REP3.mdb"));
}

QString Locations::workingDbPath() const
{
    return QDir(workDir).filePath(QStringLiteral("Tavrin.mdb"));
}

namespace {

// The files a template includes ("[include school.rpt]" lines).
QStringList includedTemplates(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Matches only a whole line of the form "[include name.rpt]". MultilineOption makes ^ and $
    // anchor at each line. The name may hold only letters, digits, '_', '.' and '-', so it never
    // contains a folder separator. Capture 1 is the file name.
    static const QRegularExpression include(
        QStringLiteral("^\\[include\\s+([A-Za-z0-9_.-]+\\.rpt)\\]\\s*$"),
        QRegularExpression::MultilineOption);
    QStringList names;
    // The whole file is read as UTF-8, so an include line anywhere in it counts. A file that
    // cannot be opened gives an empty list.
    auto it = include.globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

} // namespace

QString Locations::templatePath(const QString &name) const
{
    const QString own = QDir(workDir).filePath(name);
    // The shared header edited in the work folder is read by every report:
    // a report that includes it then runs from the work folder too, where
    // its copy includes the edited one.
    const auto edited = [&] {
        // Counts as edited when the template itself differs from its note, or when any template it
        // includes exists in the work folder and differs from its note. Only the copy's direct
        // includes are read; includes of those are not followed.
        if (isEditedTemplate(workDir, name))
            return true;
        const QStringList parts = includedTemplates(own);
        return std::any_of(parts.cbegin(), parts.cend(), [&](const QString &part) {
            return QFileInfo::exists(QDir(workDir).filePath(part)) &&
                   isEditedTemplate(workDir, part);
        });
    };
    // With no installed folders known, an existing work copy is always used. Otherwise edited()
    // runs only when the copy exists, and each isEditedTemplate call reads the record again.
    if (QFileInfo::exists(own) && (templateDirs.isEmpty() || edited()))
        return own;
    // Folders are tried in list order and the first regular file wins, the same precedence
    // installTemplates uses when it copies.
    for (const QString &dir : templateDirs) {
        const QString installed = QDir(dir).filePath(name);
        if (QFileInfo(installed).isFile())
            return installed;
    }
    return own;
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
    // <data folder>/Tavrin: the organisation name, which names the settings'
    // folder, would put a second folder of the same name inside it.
    const QString organisation = QCoreApplication::organizationName();
    // The organisation name is blanked only while the location is computed, then restored for the
    // settings code. The application name stays "Tavrin" after this returns.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Tavrin"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setOrganizationName(organisation);
    return folder;
}

std::optional<QString> prepareWorkDir(const QString &dir)
{
    const QString shown = pathText(dir);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir))
        return QStringLiteral("تعذر إنشاء مجلد العمل %1").arg(shown);
    // The XXXXXX becomes random characters. The probe file is removed when it goes out of scope,
    // so the check leaves nothing behind.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("write-test-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("لا يمكن الكتابة في مجلد العمل %1").arg(shown);
    return std::nullopt;
}

std::optional<QString> prepareWorkFolder(Locations &locations)
{
    // A list the caller supplied is kept as it is.
    if (locations.templateDirs.isEmpty())
        locations.templateDirs = defaultTemplateDirs();
    if (auto problem = prepareWorkDir(locations.workDir))
        return problem;
    // The result is ignored, so a work folder is accepted even when no installed template was
    // found.
    installTemplates(locations.workDir, locations.templateDirs);
    return std::nullopt;
}

QString defaultSchoolDbPath(const QString &schoolRoot)
{
    return QDir(schoolRoot).filePath(QStringLiteral("maAREF.mdb"));
}

bool isSafeSchoolCode(const QString &code)
{
    // Any ".." inside the code is refused, so "a..b" fails as well as "..".
    if (code.isEmpty() || code == QStringLiteral(".") || code.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : code) {
        // Refuses folder separators, the drive colon, control and format characters, and NUL.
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
    // For example, code "12" under root R gives R/m12AREF.mdb.
    return QDir(schoolRoot).filePath(QStringLiteral("m") + code + QStringLiteral("AREF.mdb"));
}

QStringList defaultTemplateDirs()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    QStringList dirs;
    // Keeps only folders that exist, each once, in the order they are considered.
    const auto consider = [&dirs](const QString &dir) {
        if (QFileInfo(dir).isDir() && !dirs.contains(dir))
            dirs << dir;
    };
    consider(QDir::cleanPath(programDir.filePath(QStringLiteral("../share/tavrin/templates"))));
    consider(programDir.filePath(QStringLiteral("templates")));
    QDir up = programDir;
    // Checks the program's folder and then at most three folders above it. The search stops at the
    // first one holding CMakeCache.txt, even if that folder has no templates.
    for (int level = 0; level < 4; ++level) {
        if (up.exists(QStringLiteral("CMakeCache.txt"))) {
            consider(up.filePath(QStringLiteral("share/tavrin/templates")));
            break;
        }
        if (!up.cdUp())
            break;
    }
    return dirs;
}

namespace {

const QString kRecordName = QStringLiteral("templates.sha256");

// A template of the former HTML form, with its [body] section.
bool isFormerTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        // Only a line that is exactly "[body]" once trimmed marks the former form.
        if (file.readLine().trimmed() == "[body]")
            return true;
    }
    return false;
}

// An unreadable or missing file gives an empty hash, which callers treat as "no file". Otherwise
// the result is 64 lowercase hex characters.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// "hash  name" lines, as sha256sum writes them.
QHash<QString, QByteArray> readRecord(const QString &workDir)
{
    QHash<QString, QByteArray> record;
    QFile file(QDir(workDir).filePath(kRecordName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return record;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // The hash and the name are split at the first two spaces. Lines without that gap, or
        // starting with it, are skipped. A later line for the same name replaces an earlier one.
        const qsizetype gap = line.indexOf("  ");
        if (gap > 0)
            record.insert(QString::fromUtf8(line.mid(gap + 2)), line.left(gap));
    }
    return record;
}

void writeRecord(const QString &workDir, const QHash<QString, QByteArray> &record)
{
    // Names are sorted so the same record always gives the same file.
    QStringList names = record.keys();
    names.sort();
    QByteArray lines;
    for (const QString &name : names)
        lines += record.value(name) + "  " + name.toUtf8() + "\n";
    try {
        writeWholeFile(QDir(workDir).filePath(kRecordName), lines);
    } catch (const FileError &) {
        // Without the note a copy counts as the user's own and is kept.
    }
}

// A copy whole or none: a template cut short by a full disk would be taken
// for the user's own edit. The installed files are read-only; the user's
// copy must not be.
bool copyWritable(const QString &from, const QString &to)
{
    try {
        copyWholeFile(from, to);
    } catch (const FileError &) {
        return false;
    }
    // Read and write permission for the owner are added to whatever the copy already has.
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}

} // namespace

bool isEditedTemplate(const QString &workDir, const QString &name)
{
    const QByteArray noted = readRecord(workDir).value(name);
    // No note means the copy counts as edited. A noted copy that has since gone missing also
    // counts as edited, because its empty hash differs from the note.
    return noted.isEmpty() || noted != sha256Of(QDir(workDir).filePath(name));
}

bool installTemplates(const QString &workDir, const QStringList &dirs)
{
    QHash<QString, QString> sources; // name -> installed file, first folder wins
    for (const QString &dir : dirs) {
        const QDir source(dir);
        for (const QString &name : source.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
            if (!sources.contains(name))
                sources.insert(name, source.filePath(name));
        }
    }
    // With no templates found, the work folder is neither created nor touched.
    if (sources.isEmpty())
        return false;
    QDir().mkpath(workDir);
    QHash<QString, QByteArray> record = readRecord(workDir);
    // A copy of the record taken before the loop, so the record file is rewritten only when a note
    // changed.
    const QHash<QString, QByteArray> before = record;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString &name = it.key();
        const QString target = QDir(workDir).filePath(name);
        const QByteArray installed = sha256Of(it.value());
        const QByteArray current = QFileInfo::exists(target) ? sha256Of(target) : QByteArray();
        // An identical copy is noted even if it had no note before, so it counts as unedited from
        // now on.
        if (current == installed) {
            record.insert(name, installed);
            continue;
        }
        // Cases, traced. No copy: copy the template. Former form: set the old file aside, then
        // copy. Noted but differs from its note: keep it. Not noted and different: set aside, then
        // copy. Matches its note but not the new template: overwrite it without setting it aside.
        const bool former = !current.isEmpty() && isFormerTemplate(target);
        if (!former && !current.isEmpty() && record.contains(name) && record.value(name) != current)
            continue; // edited by the user: theirs wins
        if (!current.isEmpty() && (former || !record.contains(name))) {
            const QString aside = target + QStringLiteral(".old");
            // Any earlier .old is removed first, so the rename can succeed; that earlier file is
            // lost.
            QFile::remove(aside);
            QFile::rename(target, aside);
        }
        // When the copy fails, the note for this name stays as it was. A target that was set aside
        // is then absent, and the next run copies it again.
        if (copyWritable(it.value(), target))
            record.insert(name, installed);
    }
    if (record != before)
        writeRecord(workDir, record);
    return true;
}

} // namespace data
