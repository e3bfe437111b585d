/*
 * Copies one school's year from its local school file into the district PostgreSQL database.
 * readSchool reads grades, sections, students and their absence and lateness records into a
 * SchoolSnapshot. It turns loose numbers into whole numbers or nulls, and counts each student's
 * absences, excused and unexcused ones and latenesses. publish then works in one transaction. It
 * checks the schema and the login's school, upserts the school-year row and deletes the year's
 * earlier students and records. It streams the new rows with COPY into temporary tables and
 * inserts them from there. Progress goes to an optional callback, and publishing the same year
 * again replaces its rows instead of adding to them.
 */
#include "Publish.h"

#include "DistrictSchema.h"
#include "PgConnection.h"

#include "data/Database.h"
#include "data/SchoolFacts.h"

#include <QHash>
#include <QSqlQuery>

#include <limits>

namespace district {

namespace {

// A whole number that fits `limit`, or null: the school file's types are
// loose, the district's columns are not.
QVariant whole(const QVariant &value, qint64 limit = std::numeric_limits<qint32>::max())
{
    // A null stays null.
    if (value.isNull())
        return {};
    bool ok = false;
    // Read through text, so " 12 " gives 12 while "12.5" or "abc" give null.
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    // The range is two's complement: by default -2147483648 to 2147483647, and with kSmall -32768
    // to 32767.
    if (!ok || n > limit || n < -limit - 1)
        return {};
    return QVariant(n);
}

// The limit for terms and date parts: 32767, the qint16 maximum.
constexpr qint64 kSmall = std::numeric_limits<qint16>::max();

QString text(const QVariant &value)
{
    // A null gives a null QString, which later goes to the district as null.
    return value.isNull() ? QString() : value.toString();
}

// Excused, unexcused or neither, by the table's kind codes.
QVariant excusedOf(const data::RecordTable &table, const QVariant &kind)
{
    // A null kind is neither excused nor unexcused.
    if (kind.isNull())
        return {};
    // The trimmed code is compared with the table's two codes as text; any other code gives null.
    const QString code = kind.toString().trimmed();
    if (code == table.excused.toString())
        return true;
    if (code == table.unexcused.toString())
        return false;
    return {};
}

// Each list is used by both the COPY and the INSERT ... SELECT, so the temporary table and the
// target get the same columns in the same order.
const QString studentColumns = QStringLiteral(
    "school_code, school_year, student_number, grade_code, grade_name, section_code, "
    "section_name, enrolled, student_name, absence_days, absence_excused, absence_unexcused, "
    "lateness_count");
const QString recordColumns =
    QStringLiteral("school_code, school_year, student_number, kind, term, record_day, "
                   "record_month, record_year, excused, reason_code");

} // namespace

SchoolSnapshot readSchool(const data::Database &school, const data::StudyDays &days, bool withNames)
{
    SchoolSnapshot snap;
    snap.days = days;
    snap.namesIncluded = withNames;
    // The first row by rowid gives the year; an empty year stops publishing before anything is
    // sent.
    snap.schoolYear =
        text(school.scalar(QStringLiteral("SELECT aamderasi FROM sch_start1 ORDER BY rowid")))
            .trimmed();
    if (snap.schoolYear.isEmpty())
        throw data::UserError(QStringLiteral("لا يذكر ملف المدرسة العام الدراسي، فلا يُعرف لأي "
                                             "عام يُنشر الغياب. أدخل العام الدراسي في برنامج "
                                             "المدرسة ثم أعد النشر."),
                              school.path());
    // The name may be empty; publish then sends null.
    snap.schoolName =
        text(school.scalar(QStringLiteral("SELECT schoolname FROM sch_school1 ORDER BY rowid")))
            .trimmed();

    QHash<qint64, QString> grades;
    // The first name read for a grade code is kept; rows whose code is not a whole number are
    // skipped.
    school.forEachStored(QStringLiteral("st_sofoof"), QStringLiteral("alsaf, safname"), {},
                         [&](const QSqlQuery &q) {
                             const QVariant code = whole(q.value(0));
                             if (!code.isNull() && !grades.contains(code.toLongLong()))
                                 grades.insert(code.toLongLong(), q.value(1).toString());
                         });
    // Keyed by grade and section number together, because section numbers repeat from grade to
    // grade.
    QHash<QPair<qint64, qint64>, QString> sections;
    school.forEachStored(QStringLiteral("st_fosool"), QStringLiteral("alsaf, mosalsalf, faslname"),
                         {}, [&](const QSqlQuery &q) {
                             const QVariant g = whole(q.value(0));
                             const QVariant s = whole(q.value(1));
                             if (g.isNull() || s.isNull())
                                 return;
                             const QPair<qint64, qint64> key(g.toLongLong(), s.toLongLong());
                             if (!sections.contains(key))
                                 sections.insert(key, q.value(2).toString());
                         });

    QHash<QString, qsizetype> index; // student number -> position in snap.students
    school.forEachStored(
        QStringLiteral("st_student"),
        QStringLiteral("numberh, name1, name2, name3, name4, alsaf, alfasel, all1"), {},
        [&](const QSqlQuery &q) {
            // The trimmed number is the key that records are matched on.
            const QString number = text(q.value(0)).trimmed();
            // A student without a number has no records to tell; a number
            // listed twice is one student to the district.
            if (number.isEmpty() || index.contains(number))
                return;
            PublishedStudent s;
            s.number = number;
            s.gradeCode = whole(q.value(5));
            s.sectionCode = whole(q.value(6));
            // A grade name needs a grade code; a section name needs both codes.
            if (!s.gradeCode.isNull()) {
                s.gradeName = grades.value(s.gradeCode.toLongLong());
                if (!s.sectionCode.isNull())
                    s.sectionName = sections.value(QPair<qint64, qint64>(
                        s.gradeCode.toLongLong(), s.sectionCode.toLongLong()));
            }
            // Enrolled only when the status equals EnrolledStatus; a null or any other value gives
            // false. whole() gives a qint64, so both sides hold the same type.
            s.enrolled = whole(q.value(7)) == QVariant(qint64(data::EnrolledStatus));
            // Without names, name stays a null QString and goes to the district as null.
            if (withNames)
                s.name = data::displayName(q.value(1), q.value(2), q.value(3), q.value(4));
            // The size before the append is the new student's position.
            index.insert(number, snap.students.size());
            snap.students << s;
        });

    for (const data::RecordKind kind : {data::RecordKind::Absence, data::RecordKind::Lateness}) {
        const data::RecordTable &table = data::recordTable(kind);
        school.forEachStored(table.table,
                             QStringLiteral("numberh, term, %1, %2, date1_d, date1_m, date1_y")
                                 .arg(table.kindField, table.reasonField),
                             {}, [&](const QSqlQuery &q) {
                                 // A record whose number matches no student is counted in
                                 // recordsLeftOut and not sent.
                                 const auto at = index.constFind(text(q.value(0)).trimmed());
                                 if (at == index.cend()) {
                                     ++snap.recordsLeftOut;
                                     return;
                                 }
                                 PublishedRecord r;
                                 // The student's own trimmed number is used, so the record matches
                                 // the student row exactly.
                                 r.number = snap.students.at(*at).number;
                                 r.kind = kind == data::RecordKind::Absence ? 'A' : 'L';
                                 r.term = whole(q.value(1), kSmall);
                                 r.excused = excusedOf(table, q.value(2));
                                 r.reasonCode = whole(q.value(3));
                                 r.day = whole(q.value(4), kSmall);
                                 r.month = whole(q.value(5), kSmall);
                                 r.year = whole(q.value(6), kSmall);
                                 PublishedStudent &s = snap.students[*at];
                                 if (kind == data::RecordKind::Absence) {
                                     // Every absence record is a day, whatever its term or
                                     // kind code, as the school's own ratio reports count them.
                                     ++s.absenceDays;
                                     // A record with an unknown kind code counts as a day only: 3
                                     // absences, one excused, one unexcused and one unknown give
                                     // 3, 1 and 1.
                                     if (r.excused == QVariant(true))
                                         ++s.absenceExcused;
                                     else if (r.excused == QVariant(false))
                                         ++s.absenceUnexcused;
                                 } else {
                                     ++s.latenessCount;
                                 }
                                 snap.records << r;
                             });
    }
    return snap;
}

PublishResult publish(PgConnection &db, const QString &schoolCode, const SchoolSnapshot &school,
                      const PublishProgress &progress)
{
    // A no-op when no progress callback was given.
    const auto tell = [&](const QString &stage, int percent) {
        if (progress)
            progress(stage, percent);
    };
    PublishResult result;
    // The counts come from the snapshot, not from the server.
    result.students = school.students.size();
    result.records = school.records.size();
    // Bound as $1 and $2 in the statements below.
    const QVariantList key{schoolCode, school.schoolYear};

    db.transaction([&] {
        tell(QStringLiteral("التحقق من قاعدة بيانات المنطقة"), 2);
        checkSchema(db);
        // Row security refuses another school's rows in any case; asking
        // first gives the clerk a sentence that says what is wrong.
        const QList<QVariantList> login = db.query(QStringLiteral(
            "SELECT (SELECT school_code FROM tavrin.school_login WHERE login = current_user), "
            "pg_has_role(current_user, 'tavrin_school', 'MEMBER') AND NOT "
            "(SELECT rolsuper FROM pg_roles WHERE rolname = current_user)"));
        const QVariant registered = login.first().at(0);
        const bool schoolRole = login.first().at(1) == QStringLiteral("t");
        // A login registered for another school is refused.
        if (!registered.isNull() && registered.toString() != schoolCode)
            throw DistrictError(
                DistrictError::Kind::WrongSchool,
                QStringLiteral("حساب الدخول \"%1\" ينشر لمدرسة رمزها \"%2\"، لا للمدرسة \"%3\"، "
                               "فلم يُنشر شيء. اختر حساب الدخول الذي للمدرسة.")
                    .arg(db.user(), registered.toString(), schoolCode),
                QStringLiteral("tavrin.school_login: %1 -> %2")
                    .arg(db.user(), registered.toString()));
        // A login outside tavrin_school, or a superuser, passes both checks unregistered and is
        // left to the server's policies.
        if (registered.isNull() && schoolRole)
            throw DistrictError(
                DistrictError::Kind::WrongSchool,
                QStringLiteral("حساب الدخول \"%1\" غير مسجل لأي مدرسة في قاعدة بيانات المنطقة، "
                               "فلم يُنشر شيء. يسجله مسؤول قاعدة البيانات في "
                               "tavrin.school_login.")
                    .arg(db.user()),
                QStringLiteral("tavrin.school_login has no row for %1").arg(db.user()));

        // The year's row first: it locks the school's year, so two copies
        // publishing the same school at once take turns.
        tell(QStringLiteral("حذف ما نُشر من قبل لهذا العام"), 5);
        // RETURNING xmax <> 0 is true when the conflict branch updated an existing row, so
        // replaced tells whether the year had been published before.
        result.replaced =
            db.scalar(QStringLiteral(
                          "INSERT INTO tavrin.school_year (school_code, school_year, school_name, "
                          "study_days_1, study_days_2, names_included) VALUES ($1, $2, $3, $4, "
                          "$5, $6) ON CONFLICT (school_code, school_year) DO UPDATE SET "
                          "school_name = EXCLUDED.school_name, study_days_1 = "
                          "EXCLUDED.study_days_1, study_days_2 = EXCLUDED.study_days_2, "
                          "names_included = EXCLUDED.names_included, published_at = now(), "
                          "published_by = current_user RETURNING xmax <> 0"),
                      key + QVariantList{school.schoolName.isEmpty() ? QVariant()
                                                                     : QVariant(school.schoolName),
                                         school.days.term1, school.days.term2,
                                         school.namesIncluded}) == QStringLiteral("t");
        // The old records and students go first, so the new rows replace them; a later failure
        // rolls the deletion back with the rest.
        db.exec(
            QStringLiteral("DELETE FROM tavrin.record WHERE school_code = $1 AND school_year = $2"),
            key);
        db.exec(QStringLiteral(
                    "DELETE FROM tavrin.student WHERE school_code = $1 AND school_year = $2"),
                key);

        // COPY is refused on tables under row security: the rows go to
        // temporary tables of this transaction, then across in one INSERT
        // each, where the policies check them.
        tell(QStringLiteral("إرسال الطلاب"), 10);
        // LIKE copies the target's columns; ON COMMIT DROP removes the tables at the end of the
        // transaction, and a rollback removes them too.
        db.exec(
            QStringLiteral("CREATE TEMP TABLE student_in (LIKE tavrin.student) ON COMMIT DROP"));
        db.exec(QStringLiteral("CREATE TEMP TABLE record_in (LIKE tavrin.record) ON COMMIT DROP"));
        // The cursor is shared by successive fill calls.
        qsizetype next = 0;
        db.copy(QStringLiteral("COPY student_in (%1) FROM STDIN").arg(studentColumns),
                [&](QByteArray &out) {
                    // 5 000 students per call: 12 000 students take three calls of 5 000, 5 000
                    // and 2 000, and the third returns false; with no students, the first call
                    // sends nothing and returns false.
                    const qsizetype end = qMin(next + 5000, school.students.size());
                    for (; next < end; ++next) {
                        const PublishedStudent &s = school.students.at(next);
                        PgConnection::copyLine(
                            out,
                            {schoolCode, school.schoolYear, s.number, s.gradeCode,
                             s.gradeName.isNull() ? QVariant() : QVariant(s.gradeName),
                             s.sectionCode,
                             s.sectionName.isNull() ? QVariant() : QVariant(s.sectionName),
                             s.enrolled, s.name.isNull() ? QVariant() : QVariant(s.name),
                             s.absenceDays, s.absenceExcused, s.absenceUnexcused, s.latenessCount});
                    }
                    return next < school.students.size();
                });
        // The same column list on both sides; the server's policies check each row here.
        db.exec(QStringLiteral("INSERT INTO tavrin.student (%1) SELECT %1 FROM student_in")
                    .arg(studentColumns));

        // The cursor restarts for the records.
        next = 0;
        const qsizetype total = school.records.size();
        constexpr qsizetype kChunk = 10000;
        db.copy(QStringLiteral("COPY record_in (%1) FROM STDIN").arg(recordColumns),
                [&](QByteArray &out) {
                    // Progress runs from 20 to 80: with 25 000 records the calls report 20, 44 and
                    // 68, as next is 0, 10 000 and 20 000.
                    tell(QStringLiteral("إرسال سجلات الغياب والتأخر"),
                         total == 0 ? 80 : int(20 + 60 * next / total));
                    const qsizetype end = qMin(next + kChunk, total);
                    for (; next < end; ++next) {
                        const PublishedRecord &r = school.records.at(next);
                        PgConnection::copyLine(out, {schoolCode, school.schoolYear, r.number,
                                                     QString(QLatin1Char(r.kind)), r.term, r.day,
                                                     r.month, r.year, r.excused, r.reasonCode});
                    }
                    return next < total;
                });
        tell(QStringLiteral("إرسال سجلات الغياب والتأخر"), 85);
        db.exec(QStringLiteral("INSERT INTO tavrin.record (%1) SELECT %1 FROM record_in")
                    .arg(recordColumns));
        tell(QStringLiteral("حفظ النشر"), 95);
    });
    // Reached only after transaction() returns, which means the COMMIT succeeded.
    tell(QStringLiteral("تم النشر"), 100);
    return result;
}

} // namespace district
