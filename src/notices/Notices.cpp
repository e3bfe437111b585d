/*
 * Guardians' absence notices. The four level thresholds are kept in the program store's settings.
 * findDueNotices counts each in-scope student's absences for a term from the working database,
 * finds the runs of consecutive school days, and compares both with what the register in the
 * program store says was already sent. The notices found are written to the working database's
 * Notices table for the letters template. saveNoticeLetters writes those tables, then the PDF and
 * the register rows as one outcome. The register is read back for a term (NoticeReg table) or for
 * one student.
 */
#include "Notices.h"

#include "data/ArabicText.h"
#include "data/Database.h"
#include "data/Dates.h"
#include "data/OutputFile.h"
#include "data/ProgramStore.h"
#include "data/RecordStore.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolFacts.h"
#include "data/SchoolSession.h"
#include "data/Settings.h"
#include "data/WorkingSchema.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace notices {

using data::dateFromKey;
using data::dateKeySql;
using followup::scopeStudents;
using followup::Warning;

namespace {

// What the register knows of a student in a term.
struct Sent
{
    int highest = 0;       // highest of the levels 1-3 sent
    qint64 lastRunTo = -1; // the last run notice's last day, as a date key
};

// The runs of consecutive school days, as (first index, length), in order.
QList<std::pair<qsizetype, int>> runsOf(const QList<qsizetype> &sorted)
{
    // Each pair holds a day index, not a list position. For example, [2,3,4,7,8] gives (2,3) and
    // (7,2).
    QList<std::pair<qsizetype, int>> runs;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (i > 0 && sorted.at(i) == sorted.at(i - 1) + 1)
            ++runs.last().second;
        else
            runs.append({sorted.at(i), 1});
    }
    return runs;
}

// A NULL column, as written by keyOf for a missing date, reads back as no date.
std::optional<HijriDate> optionalDate(const QVariant &key)
{
    if (key.isNull())
        return std::nullopt;
    return dateFromKey(key.toLongLong());
}

QVariant keyOf(const std::optional<HijriDate> &date)
{
    return date ? QVariant(dateKey(*date)) : QVariant();
}

// The column order is fixed: readRegister reads the values by these positions.
const QString kRegisterFields = QStringLiteral(
    "id, school_year, term, numberh, full_name, grade, section, level, issued, issued_at, "
    "unexcused, run_days, run_from, run_to, destination");

// The where text is appended as given, and its placeholders are bound from values in order.
QList<IssuedNotice> readRegister(const data::ProgramStore &store, const QString &where,
                                 const QVariantList &values)
{
    QList<IssuedNotice> list;
    store.database().forEach(
        QStringLiteral("SELECT %1 FROM NoticeRegister WHERE %2").arg(kRegisterFields, where),
        values, [&list](const QSqlQuery &q) {
            IssuedNotice n;
            n.id = q.value(0).toLongLong();
            n.schoolYear = q.value(1).toString();
            n.term = q.value(2).toInt();
            n.number = q.value(3).toString();
            n.name = q.value(4).toString();
            n.grade = q.value(5).toString();
            n.section = q.value(6).toString();
            // Stored levels outside 1 to 4 are brought back into the enum's range.
            n.level = NoticeLevel(std::clamp(q.value(7).toInt(), 1, 4));
            n.issued = dateFromKey(q.value(8).toLongLong());
            n.issuedAt = q.value(9).toString();
            n.unexcused = q.value(10).toInt();
            n.runDays = q.value(11).toInt();
            n.runFrom = optionalDate(q.value(12));
            n.runTo = optionalDate(q.value(13));
            n.destination = q.value(14).toString();
            list.append(n);
        });
    return list;
}

} // namespace

QString noticeLevelTitle(NoticeLevel level)
{
    switch (level) {
    case NoticeLevel::First:
        return QStringLiteral("الإشعار الأول بالغياب");
    case NoticeLevel::Second:
        return QStringLiteral("الإشعار الثاني بالغياب");
    case NoticeLevel::Pledge:
        return QStringLiteral("تعهد بالانتظام في الحضور");
    case NoticeLevel::Run:
        return QStringLiteral("إشعار بالغياب المتصل");
    }
    return {};
}

// Gives "run" for the run notice and the level's number for the others. noticeLevelFromKey below
// is its inverse.
QString noticeLevelKey(NoticeLevel level)
{
    return level == NoticeLevel::Run ? QStringLiteral("run") : QString::number(int(level));
}

// Any key that no level produces, including an empty one, gives no level.
std::optional<NoticeLevel> noticeLevelFromKey(const QString &key)
{
    for (NoticeLevel l :
         {NoticeLevel::First, NoticeLevel::Second, NoticeLevel::Pledge, NoticeLevel::Run}) {
        if (noticeLevelKey(l) == key)
            return l;
    }
    return std::nullopt;
}

// The three thresholds must rise strictly. For example, 3, 5, 7 with a run of 3 passes, while 3,
// 3, 7 fails.
bool NoticeLevels::isValid() const
{
    return first >= 1 && first < second && second < pledge && pledge <= 99 && consecutive >= 1 &&
           consecutive <= 99;
}

int NoticeLevels::threshold(NoticeLevel level) const
{
    switch (level) {
    case NoticeLevel::First:
        return first;
    case NoticeLevel::Second:
        return second;
    case NoticeLevel::Pledge:
        return pledge;
    case NoticeLevel::Run:
        return consecutive;
    }
    return 0;
}

// The four values are checked together. If any one breaks the order, all four defaults are used,
// not only the bad one.
NoticeLevels readNoticeLevels(const data::ProgramStore &store, const QString &school)
{
    namespace settings = data::settings;
    const NoticeLevels defaults;
    NoticeLevels l;
    l.first = settings::number(store, school, settings::noticeFirst);
    l.second = settings::number(store, school, settings::noticeSecond);
    l.pledge = settings::number(store, school, settings::noticePledge);
    l.consecutive = settings::number(store, school, settings::noticeConsecutive);
    // Values set by hand in the file that break the order are not used.
    return l.isValid() ? l : defaults;
}

// All four settings are written in one transaction, so a reader never sees a half-changed set.
void writeNoticeLevels(data::ProgramStore &store, const QString &school, const NoticeLevels &levels)
{
    Q_ASSERT(levels.isValid());
    store.database().transaction([&] {
        namespace settings = data::settings;
        settings::setValue(store, school, settings::noticeFirst, QString::number(levels.first));
        settings::setValue(store, school, settings::noticeSecond, QString::number(levels.second));
        settings::setValue(store, school, settings::noticePledge, QString::number(levels.pledge));
        settings::setValue(store, school, settings::noticeConsecutive,
                           QString::number(levels.consecutive));
    });
}

// A date the calendar places in no term (term below 1) counts as the first term.
int currentTerm(const data::SchoolCalendar &calendar, const QDate &today)
{
    return std::max(1, calendar.termOf(data::ummAlQuraDate(today)).term);
}

// Returns at most two notices per student: one threshold level and one run notice.
QList<DueNotice> findDueNotices(const data::Database &working, const data::ProgramStore &store,
                                const QString &school, const NoticeLevels &levels,
                                const NoticeFilter &filter)
{
    const int term = filter.term;
    // The term's school days: the dates of any absence record of the term.
    QList<qint64> schoolDays;
    // A day counts as a school day when any absence record of the term falls on it. Runs are
    // counted over these days, so a day with no records at all, such as a weekend, does not break
    // a run.
    working.forEach(QStringLiteral("SELECT DISTINCT %1 FROM (%2) WHERE term = ?")
                        .arg(dateKeySql(), data::datedRecordsSql(data::RecordKind::Absence)),
                    {term}, [&schoolDays](const QSqlQuery &q) {
                        if (!q.value(0).isNull())
                            schoolDays.append(q.value(0).toLongLong());
                    });
    // Once sorted, a day's index is its place among the school days, so consecutive school days
    // have consecutive indices.
    std::sort(schoolDays.begin(), schoolDays.end());
    QHash<qint64, qsizetype> dayIndex;
    for (qsizetype i = 0; i < schoolDays.size(); ++i)
        dayIndex.insert(schoolDays.at(i), i);

    const QList<Warning> students = followup::scopeStudents(working, filter.scope);
    QHash<QString, qsizetype> byNumber;
    for (qsizetype i = 0; i < students.size(); ++i)
        byNumber.insert(students.at(i).number, i);

    QList<DueNotice> tally(students.size());
    QList<QList<qint64>> keys(students.size());
    // term is bound first, and scopeRecordCondition appends its own values after it, matching the
    // order of the placeholders in the SQL.
    QVariantList values{term};
    const QString recordSql =
        QStringLiteral(
            "SELECT numberh, excuse, %1 FROM (%2) WHERE numberh IS NOT NULL AND term = ?")
            .arg(dateKeySql(), data::datedRecordsSql(data::RecordKind::Absence)) +
        followup::scopeRecordCondition(filter.scope, values);
    working.forEach(recordSql, values, [&](const QSqlQuery &q) {
        // Records of students outside the scope list are skipped.
        const auto it = byNumber.constFind(q.value(0).toString());
        if (it == byNumber.cend())
            return;
        DueNotice &t = tally[*it];
        // Every record counts as an absence. Only the two known excuse values also count as
        // unexcused or excused.
        ++t.absences;
        const int excuse = q.value(1).toInt();
        if (excuse == data::DatedUnexcused)
            ++t.unexcused;
        else if (excuse == data::DatedExcused)
            ++t.excused;
        if (!q.value(2).isNull())
            keys[*it].append(q.value(2).toLongLong());
    });

    // What was sent this term, from the register.
    QHash<QString, Sent> sent;
    // Per student, the highest threshold level sent this term and the latest run_to of the level 4
    // rows. A student with no rows keeps the Sent defaults.
    store.database().forEach(
        QStringLiteral("SELECT numberh, MAX(CASE WHEN level BETWEEN 1 AND 3 THEN level END), "
                       "MAX(CASE WHEN level = 4 THEN run_to END) FROM NoticeRegister "
                       "WHERE school = ? AND COALESCE(school_year, '') = ? AND term = ? "
                       "GROUP BY numberh"),
        {data::ProgramStore::key(school), data::ProgramStore::key(data::schoolYear(working)), term},
        [&sent](const QSqlQuery &q) {
            Sent s;
            s.highest = q.value(1).isNull() ? 0 : q.value(1).toInt();
            s.lastRunTo = q.value(2).isNull() ? -1 : q.value(2).toLongLong();
            sent.insert(q.value(0).toString(), s);
        });

    // With no level in the filter, every level is wanted.
    const auto wanted = [&filter](NoticeLevel l) { return !filter.level || *filter.level == l; };
    QList<DueNotice> due;
    for (qsizetype i = 0; i < students.size(); ++i) {
        DueNotice base = tally.at(i);
        const Warning &w = students.at(i);
        base.number = w.number;
        base.name = w.name;
        base.grade = w.grade;
        base.section = w.section;
        base.term = term;
        QList<qint64> &k = keys[i];
        std::sort(k.begin(), k.end());
        // Two records on one day count once for the dates and the runs, though each still counted
        // as an absence above.
        k.erase(std::unique(k.begin(), k.end()), k.end());
        QList<qsizetype> indices;
        for (qint64 key : std::as_const(k)) {
            base.dates.append(dateFromKey(key));
            // Every key is itself one of the term's school days, so it always has an index.
            indices.append(dayIndex.value(key));
        }
        const auto runs = runsOf(indices);
        const Sent s = sent.value(w.number);

        // The longest run, which the threshold letters mention too.
        qsizetype longest = -1;
        for (qsizetype r = 0; r < runs.size(); ++r) {
            // The comparison is strict, so of two equally long runs the earlier one is kept.
            if (longest < 0 || runs.at(r).second > runs.at(longest).second)
                longest = r;
        }
        const auto setRun = [&](DueNotice &n, qsizetype r) {
            n.runDays = runs.at(r).second;
            n.runFrom = dateFromKey(schoolDays.at(runs.at(r).first));
            // For example, a run (5,3) covers school days 5 to 7, so it ends at schoolDays[7].
            n.runTo = dateFromKey(schoolDays.at(runs.at(r).first + runs.at(r).second - 1));
        };

        int reached = 0;
        // Only the highest level reached is kept, and lower ones are skipped. With thresholds 3,
        // 5, 7, a student with 8 unexcused days and nothing sent is due only the pledge.
        for (NoticeLevel l : {NoticeLevel::First, NoticeLevel::Second, NoticeLevel::Pledge}) {
            if (base.unexcused >= levels.threshold(l))
                reached = int(l);
        }
        // When reached is 0 it can never exceed highest, so wanted is not called with a level 0.
        if (reached > s.highest && wanted(NoticeLevel(reached))) {
            DueNotice n = base;
            n.level = NoticeLevel(reached);
            // The letter tells of a run only where it reaches the run's level.
            if (longest >= 0 && runs.at(longest).second >= levels.consecutive)
                setRun(n, longest);
            due.append(n);
        }

        // The latest run long enough, begun after the last run notice's run.
        for (qsizetype r = runs.size() - 1; r >= 0; --r) {
            if (runs.at(r).second < levels.consecutive)
                continue;
            // A run is due only if its first day comes after the last run notice's last day. With
            // nothing sent, lastRunTo is -1.
            if (schoolDays.at(runs.at(r).first) > s.lastRunTo && wanted(NoticeLevel::Run)) {
                DueNotice n = base;
                n.level = NoticeLevel::Run;
                setRun(n, r);
                due.append(n);
            }
            break;
        }
    }
    return due;
}

namespace {

// The register's rows of the notices, inside the caller's transaction.
void insertNotices(data::ProgramStore &store, const QString &school, const QString &year,
                   const QList<DueNotice> &notices, const HijriDate &issued,
                   const QString &destination)
{
    // One timestamp is taken for the whole batch.
    const QString at = QDateTime::currentDateTime().toString(Qt::ISODate);
    QList<QVariantList> rows;
    rows.reserve(notices.size());
    // The values follow the order of the column list below.
    for (const DueNotice &n : notices)
        rows.append({data::ProgramStore::key(school), data::ProgramStore::key(year), n.term,
                     n.number, n.name, n.grade, n.section, int(n.level), dateKey(issued), at,
                     n.unexcused, n.runDays, keyOf(n.runFrom), keyOf(n.runTo), destination});
    store.database().insertMany(
        QStringLiteral("NoticeRegister"),
        {QStringLiteral("school"), QStringLiteral("school_year"), QStringLiteral("term"),
         QStringLiteral("numberh"), QStringLiteral("full_name"), QStringLiteral("grade"),
         QStringLiteral("section"), QStringLiteral("level"), QStringLiteral("issued"),
         QStringLiteral("issued_at"), QStringLiteral("unexcused"), QStringLiteral("run_days"),
         QStringLiteral("run_from"), QStringLiteral("run_to"), QStringLiteral("destination")},
        rows);
}

} // namespace

void recordNotices(data::ProgramStore &store, const QString &school, const QString &year,
                   const QList<DueNotice> &notices, const HijriDate &issued,
                   const QString &destination)
{
    store.database().transaction(
        [&] { insertNotices(store, school, year, notices, issued, destination); });
}

bool registerNames(const data::ProgramStore &store, const QString &file)
{
    // The path is made absolute, as saveNoticeLetters stores it, so different spellings of one
    // file match.
    return store.database().count(QStringLiteral("NoticeRegister"),
                                  QStringLiteral("destination = ?"),
                                  {QFileInfo(file).absoluteFilePath()}) > 0;
}

QList<IssuedNotice> termRegister(const data::ProgramStore &store, const QString &school,
                                 const QString &year, int term)
{
    return readRegister(
        store,
        QStringLiteral("school = ? AND COALESCE(school_year, '') = ? AND term = ? ORDER BY id"),
        {data::ProgramStore::key(school), data::ProgramStore::key(year), term});
}

QList<IssuedNotice> studentNotices(const data::ProgramStore &store, const QString &school,
                                   const QString &number)
{
    // Covers all years and terms, newest first.
    return readRegister(store, QStringLiteral("school = ? AND numberh = ? ORDER BY id DESC"),
                        {data::ProgramStore::key(school), number});
}

// For example, 1 gives one phrase, 2 another, 5 gives "5 أيام" and 11 gives "11 يوماً".
QString daysText(int days)
{
    if (days == 1)
        return QStringLiteral("يوم واحد");
    if (days == 2)
        return QStringLiteral("يومان");
    if (days >= 3 && days <= 10)
        return QStringLiteral("%1 أيام").arg(days);
    return QStringLiteral("%1 يوماً").arg(days);
}

// Expects the dates in order, as findDueNotices gives them, so each month forms one group.
QString datesSummary(const QList<HijriDate> &dates)
{
    if (dates.isEmpty())
        return {};
    // A month's worth of dates is listed day by day; more are counted.
    const bool list = dates.size() <= 31;
    QStringList months;
    for (qsizetype i = 0; i < dates.size();) {
        const HijriDate &d = dates.at(i);
        QStringList days;
        qsizetype j = i;
        // j moves past every date of the same month and year as d, and the loop then carries on
        // from j.
        for (; j < dates.size() && dates.at(j).month == d.month && dates.at(j).year == d.year; ++j)
            days << QString::number(dates.at(j).day);
        const QString month =
            data::hijriMonthNameAr(d.month) + QLatin1Char(' ') + QString::number(d.year);
        months << (list ? month + QStringLiteral(": ") + days.join(QStringLiteral("، "))
                        : month + QStringLiteral(" (") + daysText(int(days.size())) +
                              QLatin1Char(')'));
        i = j;
    }
    // The separator changes with the form of the summary.
    const QString joined = months.join(list ? QStringLiteral(" — ") : QStringLiteral("، "));
    if (list)
        return joined;
    // For more than 31 dates, the total and the first and last dates come before the per-month
    // counts.
    return QStringLiteral("%1 من %2 إلى %3: %4")
        .arg(daysText(int(dates.size())), data::hijriText(dates.first()),
             data::hijriText(dates.last()), joined);
}

namespace {

QString fileText(const QString &destination)
{
    // Where the letter went, then its name; a file without its folder: the
    // column is narrow, the name tells.
    if (destination.startsWith(QStringLiteral("printer:")))
        return QStringLiteral("الطابعة: ") + destination.mid(8).trimmed();
    if (destination.isEmpty())
        return QString();
    return QStringLiteral("ملف PDF: ") + QFileInfo(destination).fileName();
}

} // namespace

// The table is emptied and refilled in one transaction. TTT numbers the rows from 1 in list order.
void writeNoticeTables(data::Database &working, const QList<DueNotice> &notices)
{
    QList<QVariantList> rows;
    rows.reserve(notices.size());
    int serial = 0;
    for (const DueNotice &n : notices) {
        // Without a run, its four columns are NULL rather than empty text.
        const bool run = n.runFrom.has_value();
        rows.append({++serial, n.number, n.name, n.grade, n.section, int(n.level),
                     noticeLevelTitle(n.level), n.term, data::termName(n.term), n.unexcused,
                     daysText(n.unexcused), n.excused, n.absences, daysText(n.absences),
                     run ? QVariant(n.runDays) : QVariant(),
                     run ? QVariant(daysText(n.runDays)) : QVariant(),
                     run ? QVariant(data::hijriText(*n.runFrom)) : QVariant(),
                     run ? QVariant(data::hijriText(*n.runTo)) : QVariant(),
                     datesSummary(n.dates)});
    }
    working.transaction([&] {
        working.exec(QStringLiteral("DELETE FROM Notices"));
        working.insertMany(
            QStringLiteral("Notices"),
            {QStringLiteral("TTT"), QStringLiteral("numberh"), QStringLiteral("Full_Name"),
             QStringLiteral("safname"), QStringLiteral("faslname"), QStringLiteral("level"),
             QStringLiteral("level_title"), QStringLiteral("term"), QStringLiteral("term_name"),
             QStringLiteral("unexcused"), QStringLiteral("unexcused_text"),
             QStringLiteral("excused"), QStringLiteral("absences"), QStringLiteral("absences_text"),
             QStringLiteral("run_days"), QStringLiteral("run_text"), QStringLiteral("run_from"),
             QStringLiteral("run_to"), QStringLiteral("dates")},
            rows);
    });
}

reports::BuiltReport writeRegisterTables(data::Database &working,
                                         const QList<IssuedNotice> &notices, int term)
{
    QList<QVariantList> rows;
    rows.reserve(notices.size());
    int serial = 0;
    for (const IssuedNotice &n : notices) {
        // The run text needs both ends of the run; otherwise it is empty.
        const QString run = n.runFrom && n.runTo
                                ? QStringLiteral("%1: %2 - %3")
                                      .arg(daysText(n.runDays), data::hijriText(*n.runFrom),
                                           data::hijriText(*n.runTo))
                                : QString();
        rows.append({++serial, n.number, n.name, n.grade, n.section, noticeLevelTitle(n.level),
                     data::hijriText(n.issued), n.unexcused, run, fileText(n.destination)});
    }
    working.transaction([&] {
        working.exec(QStringLiteral("DELETE FROM NoticeReg"));
        working.insertMany(QStringLiteral("NoticeReg"),
                           {QStringLiteral("TTT"), QStringLiteral("numberh"),
                            QStringLiteral("Full_Name"), QStringLiteral("safname"),
                            QStringLiteral("faslname"), QStringLiteral("level_title"),
                            QStringLiteral("issued"), QStringLiteral("unexcused"),
                            QStringLiteral("run"), QStringLiteral("destination")},
                           rows);
    });
    return {QStringLiteral("سجل إشعارات أولياء الأمور - ") + data::termName(term), std::nullopt,
            notices.size()};
}

reports::BuiltReport buildRegister(const reports::ReportSource &source,
                                   const reports::ReportRequest &request)
{
    // The register lives in the program store, which only a session provides.
    if (!source.session)
        throw data::UserError(QStringLiteral("سجل الإشعارات يُقرأ من قاعدة بيانات البرنامج"));
    const data::ProgramStore store = source.session->program();
    // Any notice from the store is passed to the caller, but only when the caller gave a callback.
    if (source.notice && !store.notice().isEmpty())
        source.notice(store.notice());
    return writeRegisterTables(source.working,
                               termRegister(store, source.session->locations().schoolCode,
                                            data::schoolYear(source.working), request.term),
                               request.term);
}

QString printerDestination(const QString &printerName)
{
    return QStringLiteral("printer: ") + printerName;
}

namespace {
// Stopped through the progress: the transaction rolls back.
struct Stopped
{
};
} // namespace

QString recordedFileRefusal(const data::ProgramStore &store, const QString &file)
{
    // An empty result means the file may be written.
    if (!registerNames(store, QFileInfo(file).absoluteFilePath()))
        return {};
    return QStringLiteral("الملف %1 فيه خطابات مسجلة في سجل الإشعارات، فلا يُكتب فوقه. "
                          "اختر للخطابات اسماً آخر.")
        .arg(data::pathText(file));
}

// Returns false when the progress stopped the writing. When recording, that rolls back the
// register rows as well.
bool saveNoticeLetters(const data::SchoolSession &session, data::ProgramStore &store,
                       const QList<DueNotice> &notices, const QString &pdfPath, bool record,
                       const QDate &date, const LetterProgress &progress)
{
    const data::Locations &locations = session.locations();
    QString year;
    {
        data::Database working = session.working();
        writeNoticeTables(working, notices);
        year = data::schoolYear(working);
    }
    reports::ReportEngine engine(locations.workingDbPath());
    engine.setPrintDate(date);
    const QString templatePath =
        locations.templatePath(reports::templateOf(reports::ReportId::NoticeLetters));
    // Stored absolute so that registerNames and the refusal match it later.
    const QString destination = QFileInfo(pdfPath).absoluteFilePath();
    // The letters the register names are in that file: it is never replaced.
    const auto refuseRecorded = [&] {
        const QString refusal = recordedFileRefusal(store, destination);
        if (!refusal.isEmpty())
            throw data::UserError(refusal);
    };
    // Laid out and painted a few letters at a time: the whole school's
    // letters take no more memory than a few of them.
    const auto writeLetters = [&] {
        return reports::ReportDocument::writePdfByParts(engine.content(templatePath), pdfPath,
                                                        progress);
    };
    // Even when nothing is recorded, a file the register names is not overwritten.
    if (!record) {
        refuseRecorded();
        return writeLetters();
    }
    // The file and its rows in the register are one outcome: the register's
    // write lock is taken first (a register that cannot be written stops
    // everything before the file), the rows are added, the file is written,
    // and only then is the whole committed. Another copy recording to the
    // same file waits, then finds the name taken.
    bool written = false;
    bool done = false;
    try {
        // The refusal is checked again inside the write transaction, so a second writer to the
        // same file sees the first writer's rows.
        store.database().writeTransaction([&] {
            refuseRecorded();
            insertNotices(store, locations.schoolCode, year, notices, data::ummAlQuraDate(date),
                          destination);
            done = writeLetters();
            if (!done)
                throw Stopped{};
            written = true;
        });
    } catch (const Stopped &) {
        return false;
    } catch (const data::UserError &) {
        throw;
    } catch (const data::AppError &e) {
        // Before written is set, neither the file nor the register rows remain.
        if (!written)
            throw data::UserError(
                data::leadAndError(
                    QStringLiteral("لم تُكتب الخطابات ولم يُسجل شيء في سجل الإشعارات."), e),
                e.technicalText());
        // Here the file was written but the commit failed, so the letters exist without register
        // rows.
        throw data::UserError(
            QStringLiteral("كُتبت الخطابات (عددها %1) في الملف %2 لكنها لم تُسجل في سجل "
                           "الإشعارات. لا ترسلها قبل أن تسجلها.")
                    .arg(notices.size())
                    .arg(data::pathText(pdfPath)) +
                QLatin1Char('\n') + e.userText(),
            e.technicalText());
    }
    return done;
}

} // namespace notices
