/*
 * Builds one student's card: every absence and lateness record read from the school database,
 * counted per year and term and then sorted. writeCardTables puts the card into the working
 * database's Bitaqa table (one row) and BitaqaSjl table (one row per record) for the report.
 * Ratios come from the year and term totals of all absence records, divided by the study days when
 * these are known. buildCard is the report-list entry point: it finds the student by number, reads
 * the study days, then writes the tables.
 */
#include "StudentCard.h"

#include "data/Database.h"
#include "data/SchoolSession.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace followup {

namespace {

void count(TermCounts &counts, const CardRecord &record)
{
    // Every record raises all, but only Excused or Unexcused raises its own count, so an Other
    // record shows in all alone.
    auto add = [&record](CardCount &c) {
        ++c.all;
        if (record.excuse == Excuse::Excused)
            ++c.excused;
        else if (record.excuse == Excuse::Unexcused)
            ++c.unexcused;
    };
    add(counts[0]);
    // For example, a record with term 0 counts only in the year slot [0].
    if (record.term == 1 || record.term == 2)
        add(counts[record.term]);
}

void sortRecords(QList<CardRecord> &records)
{
    // Term 1 before term 2 (odd terms last), dated records by date, undated
    // after them, stored serial last.
    auto termKey = [](int term) { return term == 1 || term == 2 ? term : 3; };
    // The sort is stable, so records equal on every key keep the order the store returned them in.
    std::stable_sort(records.begin(), records.end(),
                     [&termKey](const CardRecord &a, const CardRecord &b) {
                         if (termKey(a.term) != termKey(b.term))
                             return termKey(a.term) < termKey(b.term);
                         if (a.date.has_value() != b.date.has_value())
                             return a.date.has_value();
                         if (a.date && *a.date != *b.date)
                             return *a.date < *b.date;
                         // Undated records, and dated ones on the same day, fall back to serial
                         // order.
                         return a.serial < b.serial;
                     });
}

} // namespace

QString excuseText(Excuse excuse)
{
    switch (excuse) {
    case Excuse::Excused:
        return QStringLiteral("بعذر");
    case Excuse::Unexcused:
        return QStringLiteral("بدون عذر");
    case Excuse::Other:
        break;
    }
    // Reached for Other and for any value outside the enum.
    return QStringLiteral("غير محدد");
}

QString absenceReasonText(const QVariant &code)
{
    // A Record with only the kind and code filled, used just for reasonText.
    return data::Record{data::RecordKind::Absence, {}, 0, {}, Excuse::Other, code}.reasonText();
}

QString latenessReasonText(const QVariant &code)
{
    return data::Record{data::RecordKind::Lateness, {}, 0, {}, Excuse::Other, code}.reasonText();
}

StudentCard loadCard(const data::Database &school, const StudentEntry &student)
{
    StudentCard card;
    card.student = student;
    const data::RecordStore store(school);
    for (const data::Record &record : store.ofStudent(data::RecordKind::Absence, student.number)) {
        CardRecord r;
        r.kind = CardKind::Absence;
        r.excuse = record.excuse;
        r.term = record.term;
        // An absence gets a reason only when unexcused, while its remark is always kept.
        if (r.excuse == Excuse::Unexcused)
            r.reason = record.reasonText();
        r.remark = record.remark;
        r.date = record.date;
        r.serial = record.serial;
        // Counting happens before sorting, and order does not change the counts.
        count(card.absence, r);
        card.absences.append(r);
    }
    for (const data::Record &record : store.ofStudent(data::RecordKind::Lateness, student.number)) {
        CardRecord r;
        r.kind = CardKind::Lateness;
        r.excuse = record.excuse;
        r.term = record.term;
        // A lateness keeps its excused reason as free text.
        r.reason = r.excuse == Excuse::Unexcused ? record.reasonText() : record.remark;
        // A lateness record never copies the remark.
        r.date = record.date;
        r.serial = record.serial;
        count(card.lateness, r);
        card.latenesses.append(r);
    }
    sortRecords(card.absences);
    sortRecords(card.latenesses);
    return card;
}

QString ratioText(const std::optional<double> &ratio)
{
    if (!ratio)
        return QStringLiteral("—");
    // For example, 12.500 trims to "12.5%", and 10.000 trims to "10." and then to "10%".
    QString text = QString::number(*ratio, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QLatin1Char('%');
}

std::array<std::optional<double>, 3> cardRatios(const StudentCard &card)
{
    // Without study days, all three ratios are empty.
    if (!card.days)
        return {};
    // The year ratio divides all absences by the total of both terms' days. Each term divides its
    // own count by its own days.
    return {absenceRatio(card.absence[0].all, card.days->total()),
            absenceRatio(card.absence[1].all, card.days->term1),
            absenceRatio(card.absence[2].all, card.days->term2)};
}

QString cardTitle()
{
    return QStringLiteral("بطاقة غياب الطالب");
}

reports::BuiltReport writeCardTables(data::Database &working, const StudentCard &card)
{
    const auto ratios = cardRatios(card);
    // Clearing and refilling happen in one transaction, so the tables never hold part of one card
    // and part of another.
    working.transaction([&] {
        // The previous card's rows are removed first, so the tables hold only this card.
        working.exec(QStringLiteral("DELETE FROM Bitaqa"));
        working.exec(QStringLiteral("DELETE FROM BitaqaSjl"));
        const TermCounts &a = card.absence;
        const TermCounts &t = card.lateness;
        // In the g columns, a is excused, b unexcused and no letter all, with suffix 1 or 2 for
        // the term and none for the year. The t columns do the same for lateness, f holds days and
        // n holds ratios.
        working.insert(
            QStringLiteral("Bitaqa"),
            {{QStringLiteral("numberh"), card.student.number},
             {QStringLiteral("Full_Name"), card.student.name},
             {QStringLiteral("safname"), card.student.grade},
             {QStringLiteral("faslname"), card.student.section},
             {QStringLiteral("ga1"), a[1].excused},
             {QStringLiteral("gb1"), a[1].unexcused},
             {QStringLiteral("g1"), a[1].all},
             {QStringLiteral("ga2"), a[2].excused},
             {QStringLiteral("gb2"), a[2].unexcused},
             {QStringLiteral("g2"), a[2].all},
             {QStringLiteral("ga"), a[0].excused},
             {QStringLiteral("gb"), a[0].unexcused},
             {QStringLiteral("g"), a[0].all},
             {QStringLiteral("ta1"), t[1].excused},
             {QStringLiteral("tb1"), t[1].unexcused},
             {QStringLiteral("t1"), t[1].all},
             {QStringLiteral("ta2"), t[2].excused},
             {QStringLiteral("tb2"), t[2].unexcused},
             {QStringLiteral("t2"), t[2].all},
             {QStringLiteral("ta"), t[0].excused},
             {QStringLiteral("tb"), t[0].unexcused},
             {QStringLiteral("t"), t[0].all},
             {QStringLiteral("f1"), card.days ? QVariant(card.days->term1) : QVariant()},
             {QStringLiteral("f2"), card.days ? QVariant(card.days->term2) : QVariant()},
             {QStringLiteral("All_F"), card.days ? QVariant(card.days->total()) : QVariant()},
             // Without study days the ratio line is left out and the note
             // takes its place.
             {QStringLiteral("n"), card.days ? ratioText(ratios[0]) : QVariant()},
             {QStringLiteral("n1"), card.days ? ratioText(ratios[1]) : QVariant()},
             {QStringLiteral("n2"), card.days ? ratioText(ratios[2]) : QVariant()},
             {QStringLiteral("daysNote"),
              card.days ? QVariant() : QVariant(data::noStudyDaysMessage())}});
        // Rows are numbered from 1: absences first, then latenesses, each in their sorted order.
        QList<QVariantList> rows;
        int serial = 0;
        auto add = [&rows, &serial](const CardRecord &r) {
            // The naw column is 1 for absence and 2 for lateness. An undated record writes the
            // empty text, and term 0 writes null.
            rows.append(
                {++serial, r.kind == CardKind::Absence ? 1 : 2,
                 r.kind == CardKind::Absence ? QStringLiteral("غياب") : QStringLiteral("تأخر"),
                 r.date ? data::hijriText(*r.date) : QString(),
                 r.term ? QVariant(r.term) : QVariant(), excuseText(r.excuse), r.reason, r.remark});
        };
        for (const CardRecord &r : card.absences)
            add(r);
        for (const CardRecord &r : card.latenesses)
            add(r);
        working.insertMany(QStringLiteral("BitaqaSjl"),
                           {QStringLiteral("TTT"), QStringLiteral("naw"), QStringLiteral("nawText"),
                            QStringLiteral("tarikh"), QStringLiteral("term"),
                            QStringLiteral("hala"), QStringLiteral("sabab"),
                            QStringLiteral("mlahza")},
                           rows);
    });
    // The third value equals the number of BitaqaSjl rows written.
    return {cardTitle(), std::nullopt, card.absences.size() + card.latenesses.size()};
}

reports::BuiltReport buildCard(const reports::ReportSource &source,
                               const reports::ReportRequest &request)
{
    // Without a session there is no school database to read from, so the request is refused.
    if (!source.session)
        throw data::UserError(QStringLiteral("بطاقة الطالب تُقرأ من ملف المدرسة"));
    const data::Database school = source.session->school();
    const QList<StudentEntry> students = StudentSearch::load(school).students();
    // The match is on exact number equality against the search's list of students.
    const auto found = std::find_if(students.cbegin(), students.cend(), [&](const StudentEntry &e) {
        return e.number == request.student;
    });
    if (found == students.cend())
        throw data::UserError(
            QStringLiteral("لا يوجد طالب برقم \"%1\" في المدرسة").arg(request.student));
    StudentCard card = loadCard(school, *found);
    // As the card window has them: the working database's study days, and
    // without readable ones no ratio.
    try {
        // Unreadable study days are treated as none, so the card still builds and shows the note
        // instead of ratios.
        card.days = data::readStudyDays(source.working);
    } catch (const data::AppError &) {
        card.days.reset();
    }
    return writeCardTables(source.working, card);
}

} // namespace followup
