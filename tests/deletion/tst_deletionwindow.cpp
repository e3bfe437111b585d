/*
 * Drives DeletionWindow for both absence and lateness records the way a user would: keyboard
 * choices in its combo boxes and mouse clicks on its buttons. ScriptedDialogs takes the place of
 * the message boxes. It records every box the window shows and answers each with the reply queued
 * by answerNext, or goes ahead when nothing is queued. Each test seeds its school with fillSchool,
 * lets that Database go out of scope, and only then opens the window with openWindow. records()
 * reopens the school file to check what the window wrote. Most _data functions reuse the kind and
 * form-name rows of the first test.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "deletion/DeletionWindow.h"
#include "deletion/DeletionWindows.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using deletion::DeletionWindow;
using deletion::RecordKind;
using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;
using Icon = ui::Dialogs::Icon;
using Buttons = ui::Dialogs::Buttons;
using Answer = ui::Dialogs::Answer;

// Lets RecordKind serve as a data-table column and be read back through QFETCH.
Q_DECLARE_METATYPE(RecordKind)

namespace {

// Entries in the student list join the name parts with single spaces. For أحمد the null second
// part is left out, so three words remain.
const QString khalid = QStringLiteral("خالد محمد علي سالم");
const QString ahmad = QStringLiteral("أحمد علي سالم"); // second name part is null
const QString badr = QStringLiteral("بدر سعيد حسن يوسف");
const QString saad = QStringLiteral("سعد فهد ناصر عمر"); // two students of this name

// The texts each kind of window must show: its title, the two count captions, the two delete
// buttons, the word for records used in questions, and the success and nothing-to-delete messages.
// The padding spaces are part of the expected text.
struct Texts
{
    QString caption, excused, unexcused, command1, command3, records, deleted, nothingOne,
        nothingAll;
};

Texts textsFor(RecordKind kind)
{
    if (kind == RecordKind::Absence)
        return {
            QStringLiteral("حذف غياب طالب"),
            QStringLiteral("عدد أيام الغياب بعذر"),
            QStringLiteral("عدد أيام الغياب بدون عذر"),
            QStringLiteral("حذف غياب الطالب في الفصل الدراسي المحدد"),
            QStringLiteral("حذف غياب جميع طلاب المدرسة في الفصل الدراسي المحدد"),
            QStringLiteral("غياب"),
            QStringLiteral("           تم حذف أيام الغياب بنجاح            "),
            QStringLiteral("           لا يوجد غياب للطالب في الفصل الدراسي المحدد            "),
            QStringLiteral("           لا يوجد غياب للطلاب في الفصل الدراسي المحدد            "),
        };
    return {
        QStringLiteral("حذف تأخير طالب"),
        QStringLiteral("عدد أيام التأخير بعذر"),
        QStringLiteral("عدد أيام التأخير بدون عذر"),
        QStringLiteral("حذف تأخير الطالب في الفصل الدراسي المحدد"),
        QStringLiteral("حذف تأخير جميع طلاب المدرسة في الفصل الدراسي المحدد"),
        QStringLiteral("تأخير"),
        QStringLiteral("           تم حذف أيام التأخير بنجاح            "),
        QStringLiteral("           لا يوجد تأخير للطالب في الفصل الدراسي المحدد            "),
        QStringLiteral("           لا يوجد تأخير للطلاب في الفصل الدراسي المحدد            "),
    };
}

// The table that holds each kind's records, used to count and delete rows directly.
QString tableOf(RecordKind kind)
{
    return kind == RecordKind::Absence ? QStringLiteral("st_tavrin") : QStringLiteral("st_takhir");
}

void addRecord(data::Database &db, RecordKind kind, const QString &number, int serial, int code,
               int term)
{
    // Absence kinds go in as texts and lateness kinds as numbers; kindIsComparedByItsOwnType
    // depends on these types.
    if (kind == RecordKind::Absence)
        SchoolFixture::addAbsence(db, number, serial, QString::number(code), term);
    else
        SchoolFixture::addLateness(db, number, serial, code, term);
}

// Grade 1 has sections "أ" and "ب", grade 2 none, grade 3 one. Section 1/أ:
// خالد (3 excused + 2 unexcused in term 1, 3 + 1 in term 2), أحمد with a null
// name part (1 excused in term 1), بدر without records, and two students
// named سعد: the first with 1 excused, the second with 2 unexcused in term 1.
// Term-2 records also belong to a student of section ب, to one who left the
// school (all1 2000) and to a number in no section.
void fillSchool(data::Database &db, RecordKind kind)
{
    // In all there are 16 records. Term 1 has 9 (101's 5, 102's 1, 104's 1 and 105's 2), and term
    // 2 has 7 (101's 4 plus one each for 201, 301 and 999).
    SchoolFixture::addGrade(db, 1, QStringLiteral("الأول المتوسط"));
    SchoolFixture::addGrade(db, 2, QStringLiteral("الثاني المتوسط"));
    SchoolFixture::addGrade(db, 3, QStringLiteral("الثالث المتوسط"));
    SchoolFixture::addSection(db, 1, 1, QStringLiteral("أ"));
    SchoolFixture::addSection(db, 1, 2, QStringLiteral("ب"));
    SchoolFixture::addSection(db, 3, 1, QStringLiteral("أ"));
    SchoolFixture::addStudent(db, QStringLiteral("101"),
                              {QStringLiteral("خالد"), QStringLiteral("محمد"),
                               QStringLiteral("علي"), QStringLiteral("سالم")},
                              1, 1);
    SchoolFixture::addStudent(
        db, QStringLiteral("102"),
        {QStringLiteral("أحمد"), QString(), QStringLiteral("علي"), QStringLiteral("سالم")}, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("103"),
                              {QStringLiteral("بدر"), QStringLiteral("سعيد"), QStringLiteral("حسن"),
                               QStringLiteral("يوسف")},
                              1, 1);
    const QStringList saadParts = {QStringLiteral("سعد"), QStringLiteral("فهد"),
                                   QStringLiteral("ناصر"), QStringLiteral("عمر")};
    SchoolFixture::addStudent(db, QStringLiteral("104"), saadParts, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("105"), saadParts, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("201"), {QStringLiteral("زياد")}, 1, 2);
    // The trailing 2000 marks 301 as having left. The window leaves him out of section 1/أ, so
    // that list has 5 entries.
    SchoolFixture::addStudent(db, QStringLiteral("301"), {QStringLiteral("ماجد")}, 1, 1, 2000);

    // 101's serials run from 1 to 9 while every other number restarts at 1, so only 101 has a
    // serial 5: its last term-1 record.
    int serial = 0;
    for (const auto &[term, code] : QList<std::pair<int, int>>{
             {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {2, 1}, {2, 1}, {2, 1}, {2, 2}})
        addRecord(db, kind, QStringLiteral("101"), ++serial, code, term);
    addRecord(db, kind, QStringLiteral("102"), 1, 1, 1);
    addRecord(db, kind, QStringLiteral("104"), 1, 1, 1);
    addRecord(db, kind, QStringLiteral("105"), 1, 2, 1);
    addRecord(db, kind, QStringLiteral("105"), 2, 2, 1);
    addRecord(db, kind, QStringLiteral("201"), 1, 1, 2);
    addRecord(db, kind, QStringLiteral("301"), 1, 2, 2);
    addRecord(db, kind, QStringLiteral("999"), 1, 1, 2);
}

qint64 records(const SchoolFixture &fx, RecordKind kind, const QString &where,
               const QVariantList &values)
{
    // Opens the school file anew on each call rather than sharing the window's connection, so the
    // count reflects what the window wrote to the file. With an empty condition the whole table is
    // counted.
    const data::Database db = data::Database::open(fx.locations().schoolDbPath);
    return db.count(tableOf(kind), where, values);
}

using testsupport::child;

// Chooses an entry the way a user does from the keyboard.
void choose(QComboBox *combo, int index)
{
    // Focus comes first so the arrow keys reach the combo, which then steps one entry at a time as
    // it would from the keyboard. index must name an existing entry, because the loops stop only
    // when they reach it.
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// The position of the n-th entry (from 0) showing the name.
int entryOf(QComboBox *combo, const QString &name, int n = 0)
{
    for (int i = 0; i < combo->count(); ++i) {
        // n-- compares before it decrements, so matches are counted down. For n = 1, the first
        // match sees 1 and is skipped, and the second sees 0 and is returned. -1 means fewer than
        // n + 1 entries show the name.
        if (combo->itemText(i) == name && n-- == 0)
            return i;
    }
    return -1;
}

void chooseStudent(QWidget &w, const QString &name, int n = 0)
{
    // Combo3 is the student list.
    auto *combo = child<QComboBox>(w, "Combo3");
    const int index = entryOf(combo, name, n);
    QVERIFY2(index >= 0, qPrintable(name));
    choose(combo, index);
}

QString countText(QWidget &w, const char *label)
{
    return child<QLabel>(w, label)->text();
}

void click(QWidget &w, const char *button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

std::unique_ptr<DeletionWindow> openWindow(const SchoolFixture &fx, ScriptedDialogs &dialogs,
                                           RecordKind kind)
{
    // load fills the lists before the window is shown, and it reports a missing school file
    // through the dialogs.
    auto w = std::make_unique<DeletionWindow>(fx.locations(), dialogs, kind);
    w->load();
    w->show();
    return w;
}

} // namespace

class TestDeletionWindow : public QObject
{
    Q_OBJECT
private slots:
    void loadCascadesToFirstSectionAndTermOne_data();
    void loadCascadesToFirstSectionAndTermOne();
    void deleteStudentTerm_data();
    void deleteStudentTerm();
    void cancelDeletesNothing_data();
    void cancelDeletesNothing();
    void nothingToDeleteNeedsNoConfirmation_data();
    void nothingToDeleteNeedsNoConfirmation();
    void wholeTermReachesEveryStudentAndNamesBackup_data();
    void wholeTermReachesEveryStudentAndNamesBackup();
    void failedBackupStopsTheDeletion();
    void gradeWithoutSectionsKeepsTheLists();
    void nullNamePartIsShownAndFound();
    void sameNameStudentsStayDistinct();
    void studentButtonStaysEnabledAfterSectionChange();
    void kindIsComparedByItsOwnType_data();
    void kindIsComparedByItsOwnType();
    void engineFailureDeletesNothingAndSaysSo();
    void missingSchoolDatabaseIsReported();
    void factoriesMakeBothWindows();
};

void TestDeletionWindow::loadCascadesToFirstSectionAndTermOne_data()
{
    // The kind and the objectName its window must carry.
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("form");
    QTest::newRow("absence") << RecordKind::Absence << "Form6";
    QTest::newRow("lateness") << RecordKind::Lateness << "Form5";
}

void TestDeletionWindow::loadCascadesToFirstSectionAndTermOne()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, form);
    SchoolFixture fx;
    {
        // The block ends this Database before the window opens the same file.
        data::Database db = fx.createSchool();
        fillSchool(db, kind);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, kind);
    const Texts texts = textsFor(kind);

    QCOMPARE(w->objectName(), form);
    QCOMPARE(w->windowTitle(), texts.caption);
    QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
    auto *grades = child<QComboBox>(*w, "Combo1");
    // All three grades are listed and the first is chosen. Its two sections follow with أ chosen,
    // and section 1/أ yields the 5 students 101 to 105, without 301.
    QCOMPARE(grades->count(), 3);
    QCOMPARE(grades->currentText(), QStringLiteral("الأول المتوسط"));
    auto *sections = child<QComboBox>(*w, "Combo2");
    QCOMPARE(sections->count(), 2);
    QCOMPARE(sections->currentText(), QStringLiteral("أ"));
    auto *students = child<QComboBox>(*w, "Combo3");
    QCOMPARE(students->count(), 5);
    // No student is chosen at first, so both counts read 0 and only the whole-term button is
    // enabled.
    QCOMPARE(students->currentIndex(), -1);
    // Sorted by name; the students' query order was خالد, أحمد, بدر, سعد, سعد.
    QCOMPARE(students->itemText(0), ahmad);
    QCOMPARE(students->itemText(1), badr);
    QCOMPARE(students->itemText(2), khalid);
    auto *terms = child<QComboBox>(*w, "Combo4");
    QCOMPARE(terms->count(), 2);
    QCOMPARE(terms->currentText(), QStringLiteral("1"));
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("0"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("0"));
    QVERIFY(!child<QPushButton>(*w, "Command1")->isEnabled());
    QVERIFY(child<QPushButton>(*w, "Command3")->isEnabled());
    QCOMPARE(child<QPushButton>(*w, "Command1")->text(), texts.command1);
    QCOMPARE(child<QPushButton>(*w, "Command3")->text(), texts.command3);
    QCOMPARE(child<QPushButton>(*w, "Command2")->text(), QStringLiteral("خروج"));
    QStringList captions;
    for (const QLabel *label : w->findChildren<QLabel *>())
        captions << label->text();
    QVERIFY(captions.contains(texts.excused));
    QVERIFY(captions.contains(texts.unexcused));
    // Loading alone shows no message box.
    QVERIFY(dialogs.calls().isEmpty());

    // A student is chosen before the screenshot so that the counts show figures.
    chooseStudent(*w, khalid);
    testsupport::saveScreenshot(w.get(), form);

    click(*w, "Command2");
    // The exit button leaves the window hidden.
    QVERIFY(!w->isVisible());
}

void TestDeletionWindow::deleteStudentTerm_data()
{
    loadCascadesToFirstSectionAndTermOne_data();
}

void TestDeletionWindow::deleteStudentTerm()
{
    QFETCH(RecordKind, kind);
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, kind);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, kind);
    const Texts texts = textsFor(kind);

    // Choosing a student enables the student button and fills in the term-1 counts: 3 excused and
    // 2 unexcused.
    chooseStudent(*w, khalid);
    QVERIFY(child<QPushButton>(*w, "Command1")->isEnabled());
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("3"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("2"));

    click(*w, "Command1");
    // With no answer queued, the confirmation goes ahead, so two boxes appear: the question, then
    // the success message.
    QCOMPARE(dialogs.calls().size(), 2);
    const auto &confirm = dialogs.calls().at(0);
    // The question names the term, the student and how many records go;
    // Cancel is its default.
    QCOMPARE(confirm.text, QStringLiteral("حذف %1 الفصل الدراسي الأول للطالب %2 (5 سجلات)؟")
                               .arg(texts.records, khalid));
    QCOMPARE(confirm.title, QStringLiteral("تحذير"));
    QCOMPARE(confirm.icon, Icon::Question);
    QCOMPARE(confirm.buttons, Buttons::OkCancelSafe);
    const auto &done = dialogs.calls().at(1);
    QCOMPARE(done.text, texts.deleted);
    // The success box uses the warning icon and offers only Ok.
    QCOMPARE(done.title, QStringLiteral("  مبروك  "));
    QCOMPARE(done.icon, Icon::Warning);
    QCOMPARE(done.buttons, Buttons::Ok);

    QCOMPARE(countText(*w, "Label8"), QStringLiteral("0"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("0"));
    QCOMPARE(records(fx, kind, QStringLiteral("numberh = ? AND term = ?"), {"101", 1}), 0);
    QCOMPARE(records(fx, kind, QStringLiteral("numberh = ? AND term = ?"), {"101", 2}), 4);
    // Term 1 still holds 102's 1, 104's 1 and 105's 2 records.
    QCOMPARE(records(fx, kind, QStringLiteral("term = ?"), {1}), 4); // the others' records

    // Choosing term 2 refreshes the counts to 101's remaining 3 and 1.
    choose(child<QComboBox>(*w, "Combo4"), 1);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("3"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("1"));
}

void TestDeletionWindow::cancelDeletesNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("one student") << QByteArray("Command1");
    QTest::newRow("whole term") << QByteArray("Command3");
}

void TestDeletionWindow::cancelDeletesNothing()
{
    QFETCH(QByteArray, button);
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Absence);
    chooseStudent(*w, khalid);
    // The queued Cancel answers the confirmation, so it is the only box shown.
    dialogs.answerNext(Answer::Cancel);
    click(*w, button.constData());
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().buttons, Buttons::OkCancelSafe);
    // All 16 records stay, the counts do not change, and no .bak file appears, so a cancelled
    // question leaves no backup behind.
    QCOMPARE(records(fx, RecordKind::Absence, {}, {}), 16);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("3"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("2"));
    QCOMPARE(QDir(fx.root()).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 0);
}

void TestDeletionWindow::nothingToDeleteNeedsNoConfirmation_data()
{
    loadCascadesToFirstSectionAndTermOne_data();
}

void TestDeletionWindow::nothingToDeleteNeedsNoConfirmation()
{
    QFETCH(RecordKind, kind);
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, kind);
        // With term 2 emptied, the school holds only its 9 term-1 records.
        db.remove(tableOf(kind), QStringLiteral("term = ?"), {2});
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, kind);
    const Texts texts = textsFor(kind);

    // بدر has no records, so the student button says so at once, without a question.
    chooseStudent(*w, badr);
    click(*w, "Command1");
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().text, texts.nothingOne);
    QCOMPARE(dialogs.last().title, QStringLiteral("  عفواً  "));
    QCOMPARE(dialogs.last().icon, Icon::Warning);
    QCOMPARE(dialogs.last().buttons, Buttons::Ok);

    // Term 2 now has no records for anyone, so the whole-term button also answers with a single
    // message.
    choose(child<QComboBox>(*w, "Combo4"), 1);
    // Clears the recorded boxes so that the next check sees only the whole-term click.
    dialogs.clear();
    click(*w, "Command3");
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().text, texts.nothingAll);
    QCOMPARE(dialogs.last().title, QStringLiteral("  عفواً  "));
    QCOMPARE(dialogs.last().icon, Icon::Warning);
    QCOMPARE(dialogs.last().buttons, Buttons::Ok);
    QCOMPARE(records(fx, kind, {}, {}), 9);
}

void TestDeletionWindow::wholeTermReachesEveryStudentAndNamesBackup_data()
{
    loadCascadesToFirstSectionAndTermOne_data();
}

void TestDeletionWindow::wholeTermReachesEveryStudentAndNamesBackup()
{
    QFETCH(RecordKind, kind);
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, kind);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, kind);
    const Texts texts = textsFor(kind);
    // A fixed clock fixes the backup's name: 2024-09-01 08:30:00 gives 20240901-083000.
    w->setClock([] { return QDateTime(QDate(2024, 9, 1), QTime(8, 30, 0)); });

    chooseStudent(*w, khalid);
    // Term 2 is chosen; khalid's 3 excused records show that the counts follow the term.
    choose(child<QComboBox>(*w, "Combo4"), 1);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("3"));
    click(*w, "Command3");

    QCOMPARE(dialogs.calls().size(), 2);
    // Term 2 holds 7 records across the school: 101's 4, one for 201 in section ب, one for 301 who
    // left, and one for 999, which has no student row.
    QCOMPARE(dialogs.calls().at(0).text,
             QStringLiteral("حذف %1 الفصل الدراسي الثاني لجميع طلاب المدرسة (7 سجلات)؟")
                 .arg(texts.records));
    QCOMPARE(dialogs.calls().at(0).title, QStringLiteral("تحذير"));
    QCOMPARE(dialogs.calls().at(0).icon, Icon::Question);
    QCOMPARE(dialogs.calls().at(0).buttons, Buttons::OkCancelSafe);
    const QString backup = fx.path(QStringLiteral("maAREF.mdb.20240901-083000.bak"));
    QVERIFY(QFileInfo(backup).isFile());
    // The backup still holds all 7 term-2 rows, so it was written before the delete.
    QCOMPARE(data::Database::open(backup).count(tableOf(kind), QStringLiteral("term = ?"), {2}), 7);
    const auto &done = dialogs.calls().at(1);
    // After the success text comes a new line with the backup's path in native separators.
    QVERIFY(done.text.startsWith(texts.deleted + QLatin1Char('\n')));
    QVERIFY(done.text.contains(QDir::toNativeSeparators(backup)));
    QCOMPARE(done.title, QStringLiteral("  مبروك  "));
    QCOMPARE(done.icon, Icon::Warning);

    // Every student's term-2 records went, whatever the section or status.
    QCOMPARE(records(fx, kind, QStringLiteral("term = ?"), {2}), 0);
    // Term 1's 9 records stay, and khalid's term-2 counts drop to 0.
    QCOMPARE(records(fx, kind, QStringLiteral("term = ?"), {1}), 9);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("0"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("0"));
}

void TestDeletionWindow::failedBackupStopsTheDeletion()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
    }
    // Every name the backup could take is taken by a folder.
    QDir root(fx.root());
    QVERIFY(root.mkdir(QStringLiteral("maAREF.mdb.20240901-083000.bak")));
    for (int n = 2; n <= 9; ++n)
        QVERIFY(root.mkdir(QStringLiteral("maAREF.mdb.20240901-083000-%1.bak").arg(n)));
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Absence);
    w->setClock([] { return QDateTime(QDate(2024, 9, 1), QTime(8, 30, 0)); });

    // No student is chosen and term 1 is the default. The confirmation goes ahead, the backup then
    // fails, and an error box follows.
    click(*w, "Command3");
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
    QCOMPARE(dialogs.last().icon, Icon::Critical);
    QVERIFY(dialogs.last().text.contains(QStringLiteral("نسخة احتياطية")));
    QVERIFY(dialogs.last().text.contains(QStringLiteral("لم يتم الحذف")));
    // Term 1 keeps all 9 records.
    QCOMPARE(records(fx, RecordKind::Absence, QStringLiteral("term = ?"), {1}), 9);
}

void TestDeletionWindow::gradeWithoutSectionsKeepsTheLists()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Absence);
    chooseStudent(*w, khalid);

    choose(child<QComboBox>(*w, "Combo1"), 1); // الثاني المتوسط has no sections
    auto *sections = child<QComboBox>(*w, "Combo2");
    // A grade with no sections leaves the section list, the student list and the chosen student as
    // they were, so the count still shows 3.
    QCOMPARE(sections->count(), 2);
    QCOMPARE(sections->currentText(), QStringLiteral("أ"));
    auto *students = child<QComboBox>(*w, "Combo3");
    QCOMPARE(students->count(), 5);
    QCOMPARE(students->currentText(), khalid);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("3"));

    choose(child<QComboBox>(*w, "Combo1"), 2); // الثالث المتوسط: one section, nobody in it
    // Grade 3's one section replaces the section list, and with nobody in that section the student
    // list is empty.
    QCOMPARE(sections->count(), 1);
    QCOMPARE(students->count(), 0);
    QVERIFY(dialogs.calls().isEmpty());
}

void TestDeletionWindow::nullNamePartIsShownAndFound()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Absence);
    // The shortened name is found in the list and shows 1 excused record; deleting through it
    // removes all of 102's records.
    chooseStudent(*w, ahmad);
    QCOMPARE(child<QComboBox>(*w, "Combo3")->currentText(), ahmad);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("1"));
    click(*w, "Command1");
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(records(fx, RecordKind::Absence, QStringLiteral("numberh = ?"), {"102"}), 0);
}

void TestDeletionWindow::sameNameStudentsStayDistinct()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Absence);

    // Each entry named سعد stands for its own student: 104 first, 105 second.
    chooseStudent(*w, saad, 0);
    // 104 has 1 excused record and 105 has 2 unexcused.
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("1"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("0"));
    chooseStudent(*w, saad, 1);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("0"));
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("2"));

    chooseStudent(*w, saad, 0);
    // Deleting with the first entry chosen removes only 104's record, and 105 keeps its 2.
    click(*w, "Command1");
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(records(fx, RecordKind::Absence, QStringLiteral("numberh = ?"), {"104"}), 0);
    QCOMPARE(records(fx, RecordKind::Absence, QStringLiteral("numberh = ?"), {"105"}), 2);
    chooseStudent(*w, saad, 1);
    QCOMPARE(countText(*w, "Label9"), QStringLiteral("2"));
}

void TestDeletionWindow::studentButtonStaysEnabledAfterSectionChange()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Absence);
    chooseStudent(*w, khalid);
    // Choosing section ب clears the student choice but leaves the student button enabled. Pressing
    // it finds no records and shows only the nothing-to-delete message.
    choose(child<QComboBox>(*w, "Combo2"), 1);
    QCOMPARE(child<QComboBox>(*w, "Combo3")->currentIndex(), -1);
    QVERIFY(child<QPushButton>(*w, "Command1")->isEnabled());
    click(*w, "Command1");
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().text, textsFor(RecordKind::Absence).nothingOne);
    QCOMPARE(records(fx, RecordKind::Absence, {}, {}), 16);
}

void TestDeletionWindow::kindIsComparedByItsOwnType_data()
{
    loadCascadesToFirstSectionAndTermOne_data();
}

// In a table whose kind field has no type of its own, only a value of the
// right type matches: absence kinds are the texts "1"/"2", lateness kinds the
// numbers 1/2.
void TestDeletionWindow::kindIsComparedByItsOwnType()
{
    QFETCH(RecordKind, kind);
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, kind);
        // The recreated tables give the kind columns no declared type, so each value keeps the
        // type it was inserted with. fillSchool's records go with the old tables.
        db.exec(QStringLiteral("DROP TABLE st_tavrin"));
        db.exec(QStringLiteral("DROP TABLE st_takhir"));
        db.exec(QStringLiteral("CREATE TABLE st_tavrin (numberh TEXT, mosalsal, othr, term, "
                               "absent_dissent, remark, date1_d, date1_m, date1_y)"));
        db.exec(QStringLiteral("CREATE TABLE st_takhir (numberh TEXT, mosalsal, is_accept, term, "
                               "alsabab, late_reson, date1_d, date1_m, date1_y)"));
        const QString insert = kind == RecordKind::Absence
                                   ? QStringLiteral("INSERT INTO st_tavrin (numberh, othr, term) "
                                                    "VALUES ('101', ?, 1)")
                                   : QStringLiteral("INSERT INTO st_takhir (numberh, is_accept, "
                                                    "term) VALUES ('101', ?, 1)");
        // Seven records for 101: the texts 1, 1 and 2, and the numbers 1, 2, 2 and 2.
        for (const QVariant &v :
             {QVariant(QStringLiteral("1")), QVariant(QStringLiteral("1")), QVariant(1),
              QVariant(QStringLiteral("2")), QVariant(2), QVariant(2), QVariant(2)})
            db.exec(insert, {v});
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, kind);
    chooseStudent(*w, khalid);
    // Absence counts only the texts, giving 2 excused and 1 unexcused; lateness counts only the
    // numbers, giving 1 and 3.
    if (kind == RecordKind::Absence) {
        QCOMPARE(countText(*w, "Label8"), QStringLiteral("2"));
        QCOMPARE(countText(*w, "Label9"), QStringLiteral("1"));
    } else {
        QCOMPARE(countText(*w, "Label8"), QStringLiteral("1"));
        QCOMPARE(countText(*w, "Label9"), QStringLiteral("3"));
    }
}

void TestDeletionWindow::engineFailureDeletesNothingAndSaysSo()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
        // The trigger refuses 101's serial 5, the last of its five term-1 records.
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON st_tavrin "
                               "WHEN old.mosalsal = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Absence);
    chooseStudent(*w, khalid);
    click(*w, "Command1");
    // The box after the confirmation is an error. All 5 records stay, and the excused count still
    // reads 3.
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
    QCOMPARE(dialogs.last().icon, Icon::Critical);
    QVERIFY(dialogs.last().text.startsWith(QStringLiteral("لم يتم الحذف")));
    QCOMPARE(
        records(fx, RecordKind::Absence, QStringLiteral("numberh = ? AND term = ?"), {"101", 1}),
        5);
    QCOMPARE(countText(*w, "Label8"), QStringLiteral("3"));
}

void TestDeletionWindow::missingSchoolDatabaseIsReported()
{
    SchoolFixture fx; // no school database written
    ScriptedDialogs dialogs;
    auto w = openWindow(fx, dialogs, RecordKind::Lateness);
    // Loading alone reports the missing file in an error box naming maAREF.mdb and leaves the
    // grade list empty.
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
    QVERIFY(dialogs.last().text.contains(QStringLiteral("maAREF.mdb")));
    QCOMPARE(child<QComboBox>(*w, "Combo1")->count(), 0);
    // The whole-term button reports an error as well, and the school file is still not created.
    click(*w, "Command3");
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
    QVERIFY(!QFileInfo::exists(fx.locations().schoolDbPath));
}

void TestDeletionWindow::factoriesMakeBothWindows()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db, RecordKind::Absence);
    }
    // FactoryWindow builds a window through each factory. The filled grade and student lists show
    // that each window comes back already loaded.
    const testsupport::FactoryWindow absence(deletion::createAbsenceDeletionWindow, fx.locations());
    const testsupport::FactoryWindow lateness(deletion::createLatenessDeletionWindow,
                                              fx.locations());
    QCOMPARE(absence.window->objectName(), QStringLiteral("Form6"));
    QCOMPARE(lateness.window->objectName(), QStringLiteral("Form5"));
    QCOMPARE(absence.get<QComboBox>(QStringLiteral("Combo1"))->count(), 3);
    QCOMPARE(lateness.get<QComboBox>(QStringLiteral("Combo3"))->count(), 5);
}

TAVRIN_TEST_MAIN(TestDeletionWindow)
#include "tst_deletionwindow.moc"
