#pragma once

#include "followup/StudentCard.h"
#include "followup/Warnings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace data {
class Database;
class ProgramStore;
class SchoolCalendar;
class SchoolSession;
} // namespace data

namespace notices {

using data::HijriDate;
using followup::WarningScope;

// The notices sent to a student's guardian, in their fixed order: a first
// and a second notice and a written pledge as the term's unexcused days
// grow, and a notice of absence on school days in a row. Stored in the
// register as these numbers.
enum class NoticeLevel { First = 1, Second = 2, Pledge = 3, Run = 4 };

// "الإشعار الأول بالغياب", …
QString noticeLevelTitle(NoticeLevel level);
// How the command line names a level: "1", "2", "3", "run".
QString noticeLevelKey(NoticeLevel level);
std::optional<NoticeLevel> noticeLevelFromKey(const QString &key);

// The days at which each notice falls due, set per school. The thresholds
// rise strictly from the first notice to the pledge.
struct NoticeLevels
{
    int first = 3;
    int second = 5;
    int pledge = 10;
    int consecutive = 3; // school days in a row, as the warning list counts them

    bool isValid() const;
    int threshold(NoticeLevel level) const;
    bool operator==(const NoticeLevels &) const = default;
};

// The levels of a school as the program keeps them (defaults until set).
// Throws data::DbError.
NoticeLevels readNoticeLevels(const data::ProgramStore &store, const QString &school);
// Throws data::DbError; the levels must be valid.
void writeNoticeLevels(data::ProgramStore &store, const QString &school,
                       const NoticeLevels &levels);

// The term the office works in on `today`, as the school's calendar gives
// it; term 1 while the calendar cannot tell.
int currentTerm(const data::SchoolCalendar &calendar, const QDate &today);

// A notice a student has reached in a term and has not been sent yet, with
// what the letter says.
struct DueNotice
{
    QString number;
    QString name;
    QString grade;
    QString section;
    int term = 1;
    NoticeLevel level = NoticeLevel::First;
    int unexcused = 0; // the term's unexcused days
    int excused = 0;
    int absences = 0; // every absence day of the term
    int runDays = 0;  // the run the notice is about (run notices), else the longest run
    std::optional<HijriDate> runFrom;
    std::optional<HijriDate> runTo;
    QList<HijriDate> dates; // the term's dated absences, in order
};

struct NoticeFilter
{
    WarningScope scope;
    int term = 1;
    std::optional<NoticeLevel> level; // nothing: every level
};

// The notices due in the term: for the unexcused days, the highest level a
// student has reached when no notice of that level (or a higher one) was
// issued in the term (a student at 6 days with a first notice is due for
// the second only); for days in a row, the latest run of the term long
// enough that began after the last run notice's run ended. Students in
// grade, section and sheet order; a student may be due one of each kind.
// Throws data::DbError.
QList<DueNotice> findDueNotices(const data::Database &working, const data::ProgramStore &store,
                                const QString &school, const NoticeLevels &levels,
                                const NoticeFilter &filter);

// One row of the register.
struct IssuedNotice
{
    qint64 id = 0;
    QString schoolYear;
    int term = 1;
    QString number;
    QString name;
    QString grade;
    QString section;
    NoticeLevel level = NoticeLevel::First;
    HijriDate issued;
    QString issuedAt; // local time, ISO
    int unexcused = 0;
    int runDays = 0;
    std::optional<HijriDate> runFrom;
    std::optional<HijriDate> runTo;
    QString destination; // the PDF file or the printer
};

// Records the notices as issued on `issued`, all in one transaction.
// Throws data::DbError; nothing is recorded then.
void recordNotices(data::ProgramStore &store, const QString &school, const QString &year,
                   const QList<DueNotice> &notices, const HijriDate &issued,
                   const QString &destination);

// True when the register names `file` as where letters went.
bool registerNames(const data::ProgramStore &store, const QString &file);
// Why letters may not be written to `file`: it holds letters the register
// names, and is never replaced. Empty when it may be written. Throws
// data::DbError.
QString recordedFileRefusal(const data::ProgramStore &store, const QString &file);

// The register of a term of the school year, in the order of issue.
QList<IssuedNotice> termRegister(const data::ProgramStore &store, const QString &school,
                                 const QString &year, int term);
// The notices of one student, every year, newest first.
QList<IssuedNotice> studentNotices(const data::ProgramStore &store, const QString &school,
                                   const QString &number);

// "يوم واحد", "يومان", "5 أيام", "12 يوماً".
QString daysText(int days);

// The dates as a letter lists them: by month ("محرم 1446: 3، 5، 9") when
// there are few, counted by month with the first and last date otherwise, so
// a letter never needs a second page.
QString datesSummary(const QList<HijriDate> &dates);

// Fills the letters' table (Notices, one row per letter) of the working
// database for notice.rpt, in one transaction. Throws data::DbError.
void writeNoticeTables(data::Database &working, const QList<DueNotice> &notices);

// Fills the register report's table (NoticeReg) for noticereg.rpt; returns
// its title.
reports::BuiltReport writeRegisterTables(data::Database &working,
                                         const QList<IssuedNotice> &notices, int term);

// The register as the list of reports runs it: the notices issued in the
// request's term of the school year, read from the program's database of
// the source's session.
reports::BuiltReport buildRegister(const reports::ReportSource &source,
                                   const reports::ReportRequest &request);

// Where the letters went, as the register keeps it.
QString printerDestination(const QString &printerName);

// The letters of `notices` as one PDF, one page each, and (with `record`)
// their rows in the register, committed once the file is whole. False when
// stopped through `progress`: no file and no row then. Throws data::AppError
// (template, database, file): nothing is recorded then, and when the file
// was written all the same the sentence says so. A file the register names
// is refused, never replaced.
using LetterProgress = std::function<bool(int done, int total)>;
bool saveNoticeLetters(const data::SchoolSession &session, data::ProgramStore &store,
                       const QList<DueNotice> &notices, const QString &pdfPath, bool record,
                       const QDate &today, const LetterProgress &progress = {});

} // namespace notices
