#include "StudentCard.h"

#include "data/Database.h"
#include "data/SchoolFacts.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace followup {

namespace {

std::optional<int> wholeNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || number != static_cast<int>(number))
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<HijriDate> readDate(const QVariant &d, const QVariant &m, const QVariant &y)
{
    const auto day = wholeNumber(d);
    const auto month = wholeNumber(m);
    const auto year = wholeNumber(y);
    if (!day || !month || !year || *day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 1)
        return std::nullopt;
    return HijriDate{*day, *month, *year};
}

void count(TermCounts &counts, const CardRecord &record)
{
    auto add = [&record](CardCount &c) {
        ++c.all;
        if (record.excuse == Excuse::Excused)
            ++c.excused;
        else if (record.excuse == Excuse::Unexcused)
            ++c.unexcused;
    };
    add(counts[0]);
    if (record.term == 1 || record.term == 2)
        add(counts[record.term]);
}

void sortRecords(QList<CardRecord> &records)
{
    // Term 1 before term 2 (odd terms last), dated records by date, undated
    // after them, stored serial last.
    auto termKey = [](int term) { return term == 1 || term == 2 ? term : 3; };
    std::stable_sort(records.begin(), records.end(),
                     [&termKey](const CardRecord &a, const CardRecord &b) {
                         if (termKey(a.term) != termKey(b.term))
                             return termKey(a.term) < termKey(b.term);
                         if (a.date.has_value() != b.date.has_value())
                             return a.date.has_value();
                         if (a.date && *a.date != *b.date)
                             return *a.date < *b.date;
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
    return QStringLiteral("غير محدد");
}

QString dateText(const HijriDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day).arg(date.month).arg(date.year);
}

QString absenceReasonText(const QVariant &code)
{
    return data::recordTable(data::RecordKind::Absence).reasonText(code);
}

QString latenessReasonText(const QVariant &code)
{
    return data::recordTable(data::RecordKind::Lateness).reasonText(code);
}

StudentCard loadCard(const data::Database &school, const StudentEntry &student)
{
    StudentCard card;
    card.student = student;

    const data::RecordTable &absence = data::recordTable(data::RecordKind::Absence);
    const data::RecordTable &lateness = data::recordTable(data::RecordKind::Lateness);
    const QString select = QStringLiteral("SELECT %1, term, %2, %3, date1_d, date1_m, date1_y, "
                                          "mosalsal FROM %4 WHERE numberh = ? ORDER BY rowid");
    school.forEach(
        select.arg(absence.kindField, absence.reasonField, absence.textField, absence.table),
        {student.number}, [&card, &absence](const QSqlQuery &q) {
            CardRecord r;
            r.kind = CardKind::Absence;
            const QString kind = q.value(0).toString();
            r.excuse = kind == absence.excused.toString()     ? Excuse::Excused
                       : kind == absence.unexcused.toString() ? Excuse::Unexcused
                                                              : Excuse::Other;
            r.term = wholeNumber(q.value(1)).value_or(0);
            if (r.excuse == Excuse::Unexcused)
                r.reason = absenceReasonText(q.value(2));
            r.remark = q.value(3).toString();
            r.date = readDate(q.value(4), q.value(5), q.value(6));
            r.serial = q.value(7).toLongLong();
            count(card.absence, r);
            card.absences.append(r);
        });

    school.forEach(
        select.arg(lateness.kindField, lateness.reasonField, lateness.textField, lateness.table),
        {student.number}, [&card, &lateness](const QSqlQuery &q) {
            CardRecord r;
            r.kind = CardKind::Lateness;
            const auto accept = wholeNumber(q.value(0));
            r.excuse = accept == lateness.excused.toInt()     ? Excuse::Excused
                       : accept == lateness.unexcused.toInt() ? Excuse::Unexcused
                                                              : Excuse::Other;
            r.term = wholeNumber(q.value(1)).value_or(0);
            r.reason = r.excuse == Excuse::Unexcused ? latenessReasonText(q.value(2))
                                                     : q.value(3).toString();
            r.date = readDate(q.value(4), q.value(5), q.value(6));
            r.serial = q.value(7).toLongLong();
            count(card.lateness, r);
            card.latenesses.append(r);
        });

    sortRecords(card.absences);
    sortRecords(card.latenesses);
    return card;
}

QString ratioText(const std::optional<double> &ratio)
{
    if (!ratio)
        return QStringLiteral("—");
    QString text = QString::number(*ratio, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QLatin1Char('%');
}

std::array<std::optional<double>, 3> cardRatios(const StudentCard &card)
{
    if (!card.days)
        return {};
    return {absenceRatio(card.absence[0].all, card.days->total()),
            absenceRatio(card.absence[1].all, card.days->term1),
            absenceRatio(card.absence[2].all, card.days->term2)};
}

void writeCardTables(data::Database &working, const StudentCard &card)
{
    working.addMissingTables(QStringLiteral(":/sql/working.sql"));
    // A card table written by an older version lacks the note on missing days.
    if (working
            .select(QStringLiteral("SELECT 1 FROM pragma_table_info('Bitaqa') "
                                   "WHERE name = 'daysNote'"))
            .isEmpty())
        working.exec(QStringLiteral("ALTER TABLE Bitaqa ADD COLUMN daysNote TEXT"));
    const auto ratios = cardRatios(card);
    working.transaction([&] {
        working.exec(QStringLiteral("DELETE FROM Bitaqa"));
        working.exec(QStringLiteral("DELETE FROM BitaqaSjl"));
        working.exec(QStringLiteral("DELETE FROM anwan"));
        const TermCounts &a = card.absence;
        const TermCounts &t = card.lateness;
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
        QList<QVariantList> rows;
        int serial = 0;
        auto add = [&rows, &serial](const CardRecord &r) {
            rows.append(
                {++serial, r.kind == CardKind::Absence ? 1 : 2,
                 r.kind == CardKind::Absence ? QStringLiteral("غياب") : QStringLiteral("تأخر"),
                 r.date ? dateText(*r.date) : QString(), r.term ? QVariant(r.term) : QVariant(),
                 excuseText(r.excuse), r.reason, r.remark});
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
        working.insert(QStringLiteral("anwan"),
                       {{QStringLiteral("AMM"), QStringLiteral("بطاقة غياب الطالب")}});
    });
}

} // namespace followup
