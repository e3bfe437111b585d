#pragma once

#include "data/Database.h"
#include "data/Locations.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QWidget;

namespace testsupport {

// A temporary school folder and work folder for one test. Databases are
// made from the program's own schema files.
class SchoolFixture
{
public:
    SchoolFixture();

    QString root() const;
    QString workDir() const;
    QString path(const QString &fileName) const; // a file in the school folder

    // Locations with schoolDbPath set to <root>/maAREF.mdb.
    data::Locations locations() const;

    // REP3.mdb with (mar1, code) rows; a null QVariant stays null.
    data::Database createRegistry(const QList<QVariantList> &rows = {});
    data::Database createSchool(const QString &fileName = QStringLiteral("maAREF.mdb"));
    data::Database createWorking();

    static void addGrade(data::Database &school, int alsaf, const QString &safname);
    static void addSection(data::Database &school, int alsaf, int mosalsalf,
                           const QString &faslname);
    // names: the four parts; a null QString stays null.
    static void addStudent(data::Database &school, const QString &numberh, const QStringList &names,
                           int alsaf, int alfasel, int all1 = 1000);
    static void addAbsence(data::Database &school, const QString &numberh, int mosalsal,
                           const QString &othr, int term, const QVariant &day = {},
                           const QVariant &month = {}, const QVariant &year = {},
                           const QVariant &absentDissent = 0);
    static void addLateness(data::Database &school, const QString &numberh, int mosalsal,
                            int isAccept, int term, const QVariant &day = {},
                            const QVariant &month = {}, const QVariant &year = {});

private:
    QTemporaryDir m_dir;
};

// A school folder with an empty working database made from the program's
// schema, for the tests that fill the working tables themselves.
struct WorkingSchool
{
    SchoolFixture fx;
    data::Database db = fx.createWorking();
};

// Writes a file that is not a database.
void writeJunkFile(const QString &path);

// Leaves the database file at `path` as a job killed in the middle of `work`
// would: its pages partly overwritten with the uncommitted changes and the
// rollback journal beside it ("<path>-journal"). The work runs on a copy
// with a tiny page cache, so the engine writes changed pages out before the
// commit; the copy and its journal are taken while the transaction is open.
void leaveInterruptedWrite(const QString &path, const std::function<void(data::Database &)> &work);

} // namespace testsupport

namespace testsupport {
// Saves a picture of the widget as <name>.png in $TAVRIN_SCREENSHOT_DIR when
// that is set, so a developer can look at what a test drove.
void saveScreenshot(QWidget *widget, const QString &name);
} // namespace testsupport
