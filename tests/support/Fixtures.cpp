/*
 * Builds school folders for tests: the fixture's directory gets a school root and a work folder,
 * databases are created there from bundled SQL scripts, and static helpers insert grades,
 * sections, students, absences and lateness rows by column name. locations() ties the paths
 * together, so the code under test opens the same files the fixture wrote. Two helpers damage a
 * file on purpose: one leaves a write cut off mid-transaction with its journal beside the file,
 * the other writes bytes that are not a database. Screenshots are written only when an environment
 * variable names a folder.
 */
#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace testsupport {

namespace {
// A null string becomes a null QVariant, stored as NULL, while an empty non-null string stays
// text; since QStringList::value returns a null string past the end, a student given fewer than
// four names gets NULL in the rest.
QVariant orNull(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}
} // namespace

// Both subfolders exist before any database is created, so the paths from locations() point at
// real folders from the start.
SchoolFixture::SchoolFixture()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("maar95"));
    QDir(m_dir.path()).mkpath(QStringLiteral("work"));
}

QString SchoolFixture::root() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("maar95"));
}

QString SchoolFixture::workDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("work"));
}

QString SchoolFixture::path(const QString &fileName) const
{
    return QDir(root()).filePath(fileName);
}

data::Locations SchoolFixture::locations() const
{
    data::Locations loc;
    loc.schoolRoot = root();
    loc.workDir = workDir();
    // The school database is looked for under the root by this name; createSchool writes the file
    // this path names only when given the same file name.
    loc.schoolDbPath = path(QStringLiteral("maAREF.mdb"));
    return loc;
}

data::Database SchoolFixture::createRegistry(const QList<QVariantList> &rows)
{
    data::Database db = data::Database::create(path(QStringLiteral("REP3.mdb")),
                                               QStringLiteral(":/sql/registry.sql"));
    // Each row must hold two values, in the order mar1 then code.
    db.insertMany(QStringLiteral("MAR1"), {QStringLiteral("mar1"), QStringLiteral("code")}, rows);
    return db;
}

data::Database SchoolFixture::createSchool(const QString &fileName)
{
    return data::Database::create(path(fileName), QStringLiteral(":/sql/school.sql"));
}

data::Database SchoolFixture::createWorking()
{
    return data::Database::create(locations().workingDbPath(), QStringLiteral(":/sql/working.sql"));
}

void SchoolFixture::addGrade(data::Database &school, int alsaf, const QString &safname)
{
    school.insert(QStringLiteral("st_sofoof"),
                  {{QStringLiteral("alsaf"), alsaf}, {QStringLiteral("safname"), safname}});
}

void SchoolFixture::addSection(data::Database &school, int alsaf, int mosalsalf,
                               const QString &faslname)
{
    school.insert(QStringLiteral("st_fosool"), {{QStringLiteral("alsaf"), alsaf},
                                                {QStringLiteral("mosalsalf"), mosalsalf},
                                                {QStringLiteral("faslname"), faslname}});
}

void SchoolFixture::addStudent(data::Database &school, const QString &numberh,
                               const QStringList &names, int alsaf, int alfasel, int all1)
{
    school.insert(QStringLiteral("st_student"), {{QStringLiteral("numberh"), numberh},
                                                 {QStringLiteral("name1"), orNull(names.value(0))},
                                                 {QStringLiteral("name2"), orNull(names.value(1))},
                                                 {QStringLiteral("name3"), orNull(names.value(2))},
                                                 {QStringLiteral("name4"), orNull(names.value(3))},
                                                 {QStringLiteral("alsaf"), alsaf},
                                                 {QStringLiteral("alfasel"), alfasel},
                                                 {QStringLiteral("all1"), all1}});
}

// The date parts are QVariants so a test can pass a null QVariant and store an undated record.
void SchoolFixture::addAbsence(data::Database &school, const QString &numberh, int mosalsal,
                               const QString &othr, int term, const QVariant &day,
                               const QVariant &month, const QVariant &year,
                               const QVariant &absentDissent)
{
    school.insert(QStringLiteral("st_tavrin"), {{QStringLiteral("numberh"), numberh},
                                                {QStringLiteral("mosalsal"), mosalsal},
                                                {QStringLiteral("othr"), othr},
                                                {QStringLiteral("term"), term},
                                                {QStringLiteral("absent_dissent"), absentDissent},
                                                {QStringLiteral("date1_d"), day},
                                                {QStringLiteral("date1_m"), month},
                                                {QStringLiteral("date1_y"), year}});
}

void SchoolFixture::addLateness(data::Database &school, const QString &numberh, int mosalsal,
                                int isAccept, int term, const QVariant &day, const QVariant &month,
                                const QVariant &year)
{
    school.insert(QStringLiteral("st_takhir"), {{QStringLiteral("numberh"), numberh},
                                                {QStringLiteral("mosalsal"), mosalsal},
                                                {QStringLiteral("is_accept"), isAccept},
                                                {QStringLiteral("term"), term},
                                                {QStringLiteral("date1_d"), day},
                                                {QStringLiteral("date1_m"), month},
                                                {QStringLiteral("date1_y"), year}});
}

void leaveInterruptedWrite(const QString &path, const std::function<void(data::Database &)> &work)
{
    // QFile::copy does not overwrite an existing file, so a leftover scratch copy is removed
    // first; the same holds for the removals before the copies below.
    const QString scratch = path + QStringLiteral(".scratch");
    QFile::remove(scratch);
    if (!QFile::copy(path, scratch))
        throw std::runtime_error("leaveInterruptedWrite: cannot copy the file");
    {
        data::Database db = data::Database::open(scratch);
        // With a one-page cache SQLite spills changed pages into the file before commit, so
        // mid-transaction the file holds part of the work and the journal holds the old pages.
        db.exec(QStringLiteral("PRAGMA cache_size = 1"));
        try {
            db.transaction([&] {
                work(db);
                QFile::remove(path);
                QFile::remove(path + QStringLiteral("-journal"));
                // Copying the scratch file and its journal over the original while the transaction
                // is still open leaves the original as it would be after a write cut off partway.
                QFile::copy(scratch, path);
                QFile::copy(scratch + QStringLiteral("-journal"),
                            path + QStringLiteral("-journal"));
                // The throw ends the transaction without a commit; only logic_error is swallowed
                // here, so an error thrown by the work itself still reaches the caller.
                throw std::logic_error("rolled back on purpose");
            });
        } catch (const std::logic_error &) {
        }
    }
    QFile::remove(scratch);
    // If the work changed nothing the scratch had no journal, the copy above failed quietly, and
    // this check reports it.
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        throw std::runtime_error("leaveInterruptedWrite: the work left no journal");
}

void writeJunkFile(const QString &path)
{
    QFile file(path);
    // The length of 50 covers the whole literal, embedded NUL included, which a plain C-string
    // write would stop at; a failed open writes nothing and reports nothing.
    if (file.open(QIODevice::WriteOnly))
        file.write("Standard Jet DB\0 not an engine this program reads", 50);
}

} // namespace testsupport

#include <QWidget>

namespace testsupport {
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
    // With the variable unset or empty nothing is written, so ordinary test runs leave no image
    // files; the folder is created on demand and a failed save is ignored.
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
} // namespace testsupport
