#include "TestMain.h"

#include "data/Locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Where the report templates come from: the user's edited copy in the work
// folder, otherwise the installed one, otherwise the build tree.
class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstRunCopiesAndUsesInstalled();
    void editedCopyIsKept();
    void uneditedCopyIsReplacedByNewerInstalled();
    void strangeCopyIsKeptAside();
    void firstInstalledFolderWins();
    void withoutInstalledFoldersTheWorkCopyIsUsed();
    void editedSharedPartReadByEveryReport();
    void buildTreeFoundRelativeToProgram();
    void workFolderIsTheUsersDataFolder();
    void unwritableWorkFolderRefused();

private:
    QString installed(const QString &name = QStringLiteral("repot1.rpt")) const;
    QString work(const QString &name = QStringLiteral("repot1.rpt")) const;
    data::Locations locations() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestTemplates::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    write(installed(), "version 1");
    write(installed(QStringLiteral("gshr.rpt")), "sheet 1");
}

QString TestTemplates::installed(const QString &name) const
{
    return m_dir->filePath(QStringLiteral("usr/share/tavrin/templates/") + name);
}

QString TestTemplates::work(const QString &name) const
{
    return m_dir->filePath(QStringLiteral("work/") + name);
}

data::Locations TestTemplates::locations() const
{
    data::Locations loc;
    loc.workDir = m_dir->filePath(QStringLiteral("work"));
    loc.templateDirs = {QFileInfo(installed()).absolutePath()};
    return loc;
}

void TestTemplates::firstRunCopiesAndUsesInstalled()
{
    const data::Locations loc = locations();
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    QCOMPARE(read(work()), QByteArray("version 1"));
    QCOMPARE(read(work(QStringLiteral("gshr.rpt"))), QByteArray("sheet 1"));
    QVERIFY(!data::isEditedTemplate(loc.workDir, QStringLiteral("repot1.rpt")));
    // An unedited copy: the installed template is the one used.
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), installed());
    // The copy can be edited although the installed file is read-only.
    QVERIFY(QFile::setPermissions(installed(), QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(QFile::remove(work()));
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    QVERIFY(QFileInfo(work()).isWritable());
}

void TestTemplates::editedCopyIsKept()
{
    const data::Locations loc = locations();
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    write(work(), "my own layout");
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), work());

    // A newer installed template does not overwrite the user's work.
    write(installed(), "version 2");
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    QCOMPARE(read(work()), QByteArray("my own layout"));
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), work());
    // The other template, unedited, is still the installed one.
    QCOMPARE(loc.templatePath(QStringLiteral("gshr.rpt")), installed(QStringLiteral("gshr.rpt")));
}

void TestTemplates::uneditedCopyIsReplacedByNewerInstalled()
{
    const data::Locations loc = locations();
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    write(installed(), "version 2");
    // Before the copy is refreshed the installed one is used all the same.
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), installed());
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    QCOMPARE(read(work()), QByteArray("version 2"));
    QVERIFY(!data::isEditedTemplate(loc.workDir, QStringLiteral("repot1.rpt")));
    QVERIFY(!QFile::exists(work() + QStringLiteral(".old")));
}

// A copy the program never noted (a work folder of an older version): it may
// be the user's, so it is kept beside the new one.
void TestTemplates::strangeCopyIsKeptAside()
{
    const data::Locations loc = locations();
    write(work(), "older layout");
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    QCOMPARE(read(work()), QByteArray("version 1"));
    QCOMPARE(read(work() + QStringLiteral(".old")), QByteArray("older layout"));
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), installed());
}

void TestTemplates::firstInstalledFolderWins()
{
    data::Locations loc = locations();
    const QString build = m_dir->filePath(QStringLiteral("build/share/tavrin/templates"));
    write(build + QStringLiteral("/repot1.rpt"), "build tree");
    write(build + QStringLiteral("/gsnwy.rpt"), "only here");
    loc.templateDirs << build;
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    QCOMPARE(read(work()), QByteArray("version 1"));
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), installed());
    QCOMPARE(loc.templatePath(QStringLiteral("gsnwy.rpt")), build + QStringLiteral("/gsnwy.rpt"));
}

// The school header edited in the work folder: a report that includes it
// runs from the work folder, where its copy includes the edited part; one
// that does not include it stays the installed one.
void TestTemplates::editedSharedPartReadByEveryReport()
{
    write(installed(), "[include school.rpt]\nversion 1");
    write(installed(QStringLiteral("school.rpt")), "header 1");
    const data::Locations loc = locations();
    QVERIFY(data::installTemplates(loc.workDir, loc.templateDirs));
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), installed());
    write(work(QStringLiteral("school.rpt")), "my header");
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), work());
    QCOMPARE(loc.templatePath(QStringLiteral("gshr.rpt")), installed(QStringLiteral("gshr.rpt")));
}

void TestTemplates::withoutInstalledFoldersTheWorkCopyIsUsed()
{
    data::Locations loc = locations();
    loc.templateDirs.clear();
    // Nothing anywhere: the work folder's path, so the error names it.
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), work());
    QVERIFY(!data::installTemplates(loc.workDir, loc.templateDirs));
    write(work(), "copied by hand");
    QCOMPARE(loc.templatePath(QStringLiteral("repot1.rpt")), work());
}

// Run from the build tree, the program finds the templates the build laid
// out in share/tavrin/templates, relative to itself: no path is compiled in.
void TestTemplates::buildTreeFoundRelativeToProgram()
{
    const QStringList dirs = data::defaultTemplateDirs();
    QVERIFY(!dirs.isEmpty());
    const QString found = dirs.last();
    QVERIFY2(found.endsWith(QStringLiteral("share/tavrin/templates")), qPrintable(found));
    QVERIFY(QFile::exists(QDir(found).filePath(QStringLiteral("repot1.rpt"))));
    QDir up(QCoreApplication::applicationDirPath());
    QVERIFY(up.cdUp() && up.cdUp());
    QCOMPARE(found, up.filePath(QStringLiteral("share/tavrin/templates")));
}

void TestTemplates::workFolderIsTheUsersDataFolder()
{
    const QString dir = data::defaultWorkDir();
    QVERIFY2(dir.endsWith(QStringLiteral("/Tavrin")), qPrintable(dir));
    QVERIFY(!dir.startsWith(QCoreApplication::applicationDirPath()));
    QVERIFY(!data::prepareWorkDir(m_dir->filePath(QStringLiteral("new/work"))));
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("new/work"))).isDir());
}

// A folder where nothing can be written is refused with its name.
void TestTemplates::unwritableWorkFolderRefused()
{
    const QString locked = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(locked).isWritable())
        QSKIP("running with rights that ignore folder permissions");
    const auto problem = data::prepareWorkDir(locked);
    QVERIFY(problem && problem->contains(QStringLiteral("locked")));
}

TAVRIN_TEST_MAIN(TestTemplates)
#include "tst_templates.moc"
