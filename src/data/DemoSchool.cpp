/*
 * Generates made-up school databases for the demo folder and for tests: grades, sections,
 * students, and absence and lateness records, all drawn from one seeded generator. fillSchool
 * writes everything inside one transaction. writeSchoolDatabase runs it through buildAtomically so
 * that the file appears complete or not at all. writeDemoFolder adds a registry listing two
 * schools and writes each school file only when it is absent. The lists at the top supply every
 * name and reason text; the options set the counts, the seed and how often rows get an odd value.
 */
#include "DemoSchool.h"

#include "Database.h"
#include "Recovery.h"
#include "SchoolFacts.h"

#include <QDir>
#include <QFileInfo>

#include <random>

namespace data {

namespace {

// Drawn at random with pick; each list's size bounds the index drawn.
const QStringList firstNames = {
    QStringLiteral("محمد"), QStringLiteral("أحمد"),      QStringLiteral("عبدالله"),
    QStringLiteral("خالد"), QStringLiteral("سعد"),       QStringLiteral("فهد"),
    QStringLiteral("عمر"),  QStringLiteral("يوسف"),      QStringLiteral("إبراهيم"),
    QStringLiteral("علي"),  QStringLiteral("سلمان"),     QStringLiteral("ناصر"),
    QStringLiteral("تركي"), QStringLiteral("بندر"),      QStringLiteral("ماجد"),
    QStringLiteral("فيصل"), QStringLiteral("عبدالرحمن"), QStringLiteral("حمد"),
    QStringLiteral("زياد"), QStringLiteral("مازن"),
};
const QStringList familyNames = {
    QStringLiteral("القحطاني"), QStringLiteral("العتيبي"),  QStringLiteral("الشهري"),
    QStringLiteral("الغامدي"),  QStringLiteral("الزهراني"), QStringLiteral("الدوسري"),
    QStringLiteral("الحربي"),   QStringLiteral("المطيري"),  QStringLiteral("السبيعي"),
    QStringLiteral("العنزي"),   QStringLiteral("الشمري"),   QStringLiteral("التميمي"),
};
// Grades past the sixth get a numbered name built in fillSchool.
const QStringList gradeNames = {
    QStringLiteral("الأول الابتدائي"),  QStringLiteral("الثاني الابتدائي"),
    QStringLiteral("الثالث الابتدائي"), QStringLiteral("الرابع الابتدائي"),
    QStringLiteral("الخامس الابتدائي"), QStringLiteral("السادس الابتدائي"),
};
// Sections past the eighth are labelled with their number instead of a letter.
const QStringList sectionLetters = {
    QStringLiteral("أ"),  QStringLiteral("ب"), QStringLiteral("ج"), QStringLiteral("د"),
    QStringLiteral("هـ"), QStringLiteral("و"), QStringLiteral("ز"), QStringLiteral("ح"),
};
const QStringList excuses = {
    QStringLiteral("مرض"),
    QStringLiteral("مراجعة مستشفى"),
    QStringLiteral("ظرف عائلي"),
    QStringLiteral("سفر مع الأسرة"),
};
const QStringList lateReasons = {
    QStringLiteral("زحام الطريق"),
    QStringLiteral("موعد طبي"),
    QStringLiteral("تعطل الحافلة"),
};

// A null QString becomes a null QVariant, so the field is stored as NULL; empty but non-null text
// stays text.
QVariant nullableText(const QString &text)
{
    return text.isNull() ? QVariant() : text;
}

const RecordTable &absence = recordTable(RecordKind::Absence);
const RecordTable &lateness = recordTable(RecordKind::Lateness);

} // namespace

// 10 grades of 5 sections of 40 students give 2000 students. With otherStatusEvery at 0, every
// student keeps EnrolledStatus.
DemoOptions largeSchoolOptions()
{
    DemoOptions o;
    o.grades = 10;
    o.sectionsPerGrade = 5;
    o.studentsPerSection = 40;
    o.absenceRecords = 200000;
    o.latenessRecords = 60000;
    o.otherStatusEvery = 0;
    o.seed = 2026;
    o.schoolName = QStringLiteral("مدرسة الاختبار الكبيرة");
    return o;
}

namespace {

void fillSchool(Database &db, const DemoOptions &o)
{
    // Every random choice comes from this generator in a fixed order. A seed therefore gives the
    // same rows each time with one standard library, but adding or moving a draw changes every
    // value after it.
    std::mt19937 rng(o.seed);
    // Uniform over 0..n-1; n must be at least 1.
    auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // One transaction for the whole fill: a throw anywhere leaves no partial school, and the many
    // inserts run faster.
    db.transaction([&] {
        db.insert(
            QStringLiteral("sch_start1"),
            {{QStringLiteral("aamderasi"), QString::number(o.hijriYear)},
             {QStringLiteral("manager"), QStringLiteral("عبدالعزيز بن صالح العمري")},
             {QStringLiteral("edarah1"), QStringLiteral("الإدارة العامة للتعليم بمنطقة الرياض")}});
        db.insert(QStringLiteral("sch_school1"), {{QStringLiteral("schoolname"), o.schoolName}});

        QList<QVariantList> grades, sections, students;
        for (int g = 0; g < o.grades; ++g) {
            const int code = g + 1;
            const QString name =
                g < gradeNames.size() ? gradeNames.at(g) : QStringLiteral("الصف %1").arg(code);
            // Grade rows are {code, name}; section rows below are {grade code, section number,
            // label}.
            grades.append({code, name});
            for (int s = 0; s < o.sectionsPerGrade; ++s)
                sections.append(
                    {code, s + 1,
                     s < sectionLetters.size() ? sectionLetters.at(s) : QString::number(s + 1)});
        }
        db.insertMany(QStringLiteral("st_sofoof"),
                      {QStringLiteral("alsaf"), QStringLiteral("safname")}, grades);
        db.insertMany(
            QStringLiteral("st_fosool"),
            {QStringLiteral("alsaf"), QStringLiteral("mosalsalf"), QStringLiteral("faslname")},
            sections);

        QStringList numbers;
        int serial = 0;
        for (const QVariantList &section : sections) {
            for (int i = 0; i < o.studentsPerSection; ++i) {
                // The serial runs across all sections, so numbers are unique: the first student
                // gets 1100001, the second 1100002.
                const QString number = QString::number(1100000 + (++serial));
                numbers << number;
                // name3 is drawn before it may be blanked, so blanking a name leaves every later
                // draw unchanged.
                QString name3 = firstNames.at(pick(firstNames.size()));
                // A few students lack a name part: the program must show them as they are.
                if (o.namePartMissingEvery > 0 && serial % o.namePartMissingEvery == 0)
                    name3 = QString();
                // Most are enrolled; a few have left or moved (another status code).
                const int status = o.otherStatusEvery > 0 && serial % o.otherStatusEvery == 0
                                       ? EnrolledStatus + 1
                                       : EnrolledStatus;
                // The values follow the field list below: name1, name2 and name4 are drawn here
                // after name3; the section's grade code and number fill alsaf and alfasel, and
                // mwazab_1 stays null.
                students.append({number, firstNames.at(pick(firstNames.size())),
                                 firstNames.at(pick(firstNames.size())), nullableText(name3),
                                 familyNames.at(pick(familyNames.size())), section.at(0),
                                 section.at(1), status, QVariant()});
            }
        }
        db.insertMany(QStringLiteral("st_student"),
                      {QStringLiteral("numberh"), QStringLiteral("name1"), QStringLiteral("name2"),
                       QStringLiteral("name3"), QStringLiteral("name4"), QStringLiteral("alsaf"),
                       QStringLiteral("alfasel"), QStringLiteral("all1"),
                       QStringLiteral("mwazab_1")},
                      students);
        // With no students there is nobody to give records to, and pick(0) would be an empty
        // range.
        if (numbers.isEmpty())
            return;

        // Records carry serials that run on per student, as the school system keeps them.
        QHash<QString, int> absenceSerials, lateSerials;
        // Appends date1_d, date1_m and date1_y. Indices 59, 119 and so on get three nulls.
        // Otherwise the day is 1-30, the month 3-6 in term 1 and 7-10 in term 2, and the year is
        // o.hijriYear.
        auto date = [&](int term, int index, QVariantList &row) {
            // Every 60th record has no date, as records entered without one do.
            if (index % 60 == 59) {
                row << QVariant() << QVariant() << QVariant();
                return;
            }
            const int month = term == 1 ? 3 + pick(4) : 7 + pick(4);
            row << 1 + pick(30) << month << o.hijriYear;
        };

        QList<QVariantList> absences;
        absences.reserve(o.absenceRecords);
        for (int i = 0; i < o.absenceRecords; ++i) {
            // Absence gathers on some students, as it does in a real school.
            const int who =
                pick(3) == 0 ? pick(numbers.size()) : pick(std::max(1, int(numbers.size()) / 4));
            const QString &number = numbers.at(who);
            const int term = 1 + pick(2);
            const bool excused = pick(3) == 0;
            // Excused records get reason 0 and unexcused ones 1-5, except every 41st index (0, 41,
            // 82, …), where an unexcused record gets a null reason.
            QVariant reason = excused ? QVariant(0) : QVariant(1 + pick(5));
            if (!excused && i % 41 == 0)
                reason = QVariant(); // notices do not show these until repaired
            QVariantList row{number,
                             ++absenceSerials[number],
                             excused ? absence.excused : absence.unexcused,
                             term,
                             reason,
                             excused ? QVariant(excuses.at(pick(excuses.size()))) : QVariant()};
            // The date is appended last, matching the last three fields of the insert.
            date(term, i, row);
            absences.append(std::move(row));
        }
        db.insertMany(
            QStringLiteral("st_tavrin"),
            {QStringLiteral("numberh"), QStringLiteral("mosalsal"), QStringLiteral("othr"),
             QStringLiteral("term"), QStringLiteral("absent_dissent"), QStringLiteral("remark"),
             QStringLiteral("date1_d"), QStringLiteral("date1_m"), QStringLiteral("date1_y")},
            absences);

        QList<QVariantList> lates;
        lates.reserve(o.latenessRecords);
        for (int i = 0; i < o.latenessRecords; ++i) {
            const QString &number = numbers.at(pick(numbers.size()));
            const int term = 1 + pick(2);
            // Half are excused. Those get a reason text in alsabab and a null late_reson; the rest
            // get null text and a late_reson of 1 or 2.
            const bool excused = pick(2) == 0;
            QVariantList row{number,
                             ++lateSerials[number],
                             excused ? lateness.excused : lateness.unexcused,
                             term,
                             excused ? QVariant(lateReasons.at(pick(lateReasons.size())))
                                     : QVariant(),
                             excused ? QVariant() : QVariant(1 + pick(2))};
            date(term, i, row);
            lates.append(std::move(row));
        }
        db.insertMany(
            QStringLiteral("st_takhir"),
            {QStringLiteral("numberh"), QStringLiteral("mosalsal"), QStringLiteral("is_accept"),
             QStringLiteral("term"), QStringLiteral("alsabab"), QStringLiteral("late_reson"),
             QStringLiteral("date1_d"), QStringLiteral("date1_m"), QStringLiteral("date1_y")},
            lates);
    });
}

} // namespace

// A false return from buildAtomically is reported as a DbError whose details say the file exists
// already.
void writeSchoolDatabase(const QString &path, const DemoOptions &o)
{
    // Built aside and moved into place whole, as the working database is.
    if (!buildAtomically(path, QStringLiteral(":/sql/school.sql"),
                         [&](Database &db) { fillSchool(db, o); }))
        throw DbError(DbError::Kind::Engine, path, QStringLiteral("file exists already"));
}

void writeDemoFolder(const QString &dir)
{
    // Creates the folder and any missing parents.
    QDir().mkpath(dir);
    const QDir root(dir);

    const QString registry = root.filePath(QStringLiteral("REP3.mdb"));
    // The return value is not checked here, so a registry already in place is kept without an
    // error.
    buildAtomically(registry, QStringLiteral(":/sql/registry.sql"), [](Database &db) {
        // Two schools with their codes; the second name is the one the second school file is
        // given.
        db.insertMany(QStringLiteral("MAR1"), {QStringLiteral("mar1"), QStringLiteral("code")},
                      {{QStringLiteral("مدرسة الأمل الابتدائية"), QStringLiteral("a")},
                       {QStringLiteral("مدرسة النور المتوسطة"), QStringLiteral("2")}});
    });

    const QString first = root.filePath(QStringLiteral("maAREF.mdb"));
    // School files are written only when absent; the first one uses the default options.
    if (!QFileInfo::exists(first))
        writeSchoolDatabase(first, DemoOptions{});

    const QString second = root.filePath(QStringLiteral("m2AREF.mdb"));
    if (!QFileInfo::exists(second)) {
        // A small second school: 3 grades of 3 sections of 20 give 180 students.
        DemoOptions o;
        o.grades = 3;
        o.sectionsPerGrade = 3;
        o.studentsPerSection = 20;
        o.absenceRecords = 900;
        o.latenessRecords = 300;
        o.seed = 2;
        o.schoolName = QStringLiteral("مدرسة النور المتوسطة");
        writeSchoolDatabase(second, o);
    }
}

} // namespace data
