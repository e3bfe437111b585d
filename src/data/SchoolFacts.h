#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {

class Database;

// The two kinds of record the school keeps: days of absence and lateness.
enum class RecordKind { Absence, Lateness };

// Where one kind of record is kept, how its excused records are told from
// the unexcused ones, and where their reasons go. Absence keeps the kind as
// the text "1" or "2" in `othr`, the reason of an unexcused record as a code
// in `absent_dissent` and the remark of an excused one in `remark`; lateness
// keeps the kind as the number 1 or 2 in `is_accept`, the reason code in
// `late_reson` and the excused one's free reason in `alsabab`.
struct RecordTable
{
    RecordKind kind;
    QString table;     // in the school database: st_tavrin, st_takhir
    QString datedCopy; // its dated copy in the working database: Ghyab, Takhir
    QString kindField; // othr, is_accept
    QVariant excused;
    QVariant unexcused;
    QString reasonField; // the reason code of an unexcused record
    QString textField;   // the free text of an excused record
    QStringList reasons; // the reason of each code; code 0 is the empty text

    // The reason of a code; a code outside the list reads as its number, a
    // null as an empty text.
    QString reasonText(const QVariant &code) const;
};

const RecordTable &recordTable(RecordKind kind);

// The status (`all1`) of a student who is enrolled; every other value means
// the student has left.
constexpr int EnrolledStatus = 1000;

// The condition on st_student that keeps the enrolled students, with
// EnrolledStatus as its one bound value.
QString enrolledCondition();

// A grade (`st_sofoof`) or a section (`st_fosool`): its stored code and its name.
struct ClassChoice
{
    QVariant code; // alsaf of a grade, mosalsalf of a section
    QString name;  // safname, faslname
};

// An enrolled student of a section.
struct ClassStudent
{
    QString number; // numberh; a null text when the school database holds none
    QString displayName;
};

// The name parts that exist (not null, not blank) joined with single blanks:
// a missing part leaves no gap.
QString displayName(const QVariant &name1, const QVariant &name2, const QVariant &name3,
                    const QVariant &name4);

// The positions of the students in the order of a sorted Arabic list: by
// display name, locale-aware and case-insensitive; equal names keep the
// order they came in.
QList<qsizetype> displayNameOrder(const QList<ClassStudent> &students);

// Sorts the students into that order.
void sortByDisplayName(QList<ClassStudent> &students);

} // namespace data
