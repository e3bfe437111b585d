#include "StudentCard.h"

#include "data/Database.h"
#include "reports/ReportsData.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace followup {

namespace {

const QStringList &absenceReasons()
{
    static const QStringList reasons{QString(),
                                     QStringLiteral("تكرر الغياب"),
                                     QStringLiteral("الغياب في الأسبوع الذي يسبق الإجازة"),
                                     QStringLiteral("الغياب في الأسبوع الذي يلي الإجازة"),
                                     QStringLiteral("الغياب في الأسبوع الذي يسبق الاختبارات"),
                                     QStringLiteral("تغيب عن حصة")};
    return reasons;
}

const QStringList &latenessReasons()
{
    static const QStringList reasons{QString(), QStringLiteral("تأخر عن التمارين الصباحية"),
                                     QStringLiteral("تأخر عن الحصة الدراسية")};
    return reasons;
}

QString reasonText(const QStringList &reasons, const QVariant &code)
{
    if (code.isNull())
        return {};
    bool ok = false;
    const qint64 value = code.toLongLong(&ok);
    if (ok && value >= 0 && value < reasons.size())
        return reasons.at(value);
    return code.toString();
}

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
    return reasonText(absenceReasons(), code);
}

QString latenessReasonText(const QVariant &code)
{
    return reasonText(latenessReasons(), code);
}

StudentCard loadCard(const data::Database &school, const StudentEntry &student)
{
    StudentCard card;
    card.student = student;

    school.forEach(QStringLiteral("SELECT othr, term, absent_dissent, remark, date1_d, date1_m, "
                                  "date1_y, mosalsal FROM st_tavrin WHERE numberh = ? "
                                  "ORDER BY rowid"),
                   {student.number}, [&card](const QSqlQuery &q) {
                       CardRecord r;
                       r.kind = CardKind::Absence;
                       const QString othr = q.value(0).toString();
                       r.excuse = othr == QLatin1String("1")   ? Excuse::Excused
                                  : othr == QLatin1String("2") ? Excuse::Unexcused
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

    school.forEach(QStringLiteral("SELECT is_accept, term, alsabab, late_reson, date1_d, "
                                  "date1_m, date1_y, mosalsal FROM st_takhir WHERE numberh = ? "
                                  "ORDER BY rowid"),
                   {student.number}, [&card](const QSqlQuery &q) {
                       CardRecord r;
                       r.kind = CardKind::Lateness;
                       const auto accept = wholeNumber(q.value(0));
                       r.excuse = accept == 1   ? Excuse::Excused
                                  : accept == 2 ? Excuse::Unexcused
                                                : Excuse::Other;
                       r.term = wholeNumber(q.value(1)).value_or(0);
                       r.reason = r.excuse == Excuse::Unexcused ? latenessReasonText(q.value(3))
                                                                : q.value(2).toString();
                       r.date = readDate(q.value(4), q.value(5), q.value(6));
                       r.serial = q.value(7).toLongLong();
                       count(card.lateness, r);
                       card.latenesses.append(r);
                   });

    sortRecords(card.absences);
    sortRecords(card.latenesses);
    return card;
}

std::optional<CardDays> readCardDays(const data::Database &working)
{
    const QList<data::Row> rows =
        working.select(QStringLiteral("SELECT f1, f2 FROM Ayam ORDER BY rowid LIMIT 1"));
    if (rows.isEmpty())
        return std::nullopt;
    const QVariant f1 = rows.first().value(QStringLiteral("f1"));
    const QVariant f2 = rows.first().value(QStringLiteral("f2"));
    if (f1.isNull() || f2.isNull())
        return std::nullopt;
    return CardDays{f1.toInt(), f2.toInt()};
}

std::optional<double> absenceRatio(int days, int studyDays)
{
    if (studyDays <= 0)
        return std::nullopt;
    // Thousandths of a per cent on whole numbers, halves to the even digit,
    // so no binary near-miss decides a rounding.
    const qint64 numerator = qint64(days) * 100000;
    qint64 q = numerator / studyDays;
    const qint64 r = numerator % studyDays;
    if (2 * r > studyDays || (2 * r == studyDays && (q % 2) == 1))
        ++q;
    return double(q) / 1000.0;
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

void ensureFollowUpTables(data::Database &working)
{
    working.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Bitaqa (numberh TEXT, Full_Name TEXT, safname TEXT, "
        "faslname TEXT, ga1 INTEGER, gb1 INTEGER, g1 INTEGER, ga2 INTEGER, gb2 INTEGER, "
        "g2 INTEGER, ga INTEGER, gb INTEGER, g INTEGER, ta1 INTEGER, tb1 INTEGER, t1 INTEGER, "
        "ta2 INTEGER, tb2 INTEGER, t2 INTEGER, ta INTEGER, tb INTEGER, t INTEGER, f1 INTEGER, "
        "f2 INTEGER, All_F INTEGER, n1 TEXT, n2 TEXT, n TEXT, daysNote TEXT);"
        "CREATE TABLE IF NOT EXISTS BitaqaSjl (TTT INTEGER, naw INTEGER, nawText TEXT, "
        "tarikh TEXT, term INTEGER, hala TEXT, sabab TEXT, mlahza TEXT);"
        "CREATE TABLE IF NOT EXISTS Endhar (TTT INTEGER, numberh TEXT, Full_Name TEXT, "
        "safname TEXT, faslname TEXT, b1 INTEGER, b2 INTEGER, mutasil INTEGER, "
        "mn TEXT, ila TEXT, sabab TEXT);"
        "CREATE TABLE IF NOT EXISTS EndharShart (hadd INTEGER, mutasil INTEGER, nitaq TEXT)"));
    // A card table written by an older version lacks the note on missing days.
    if (working
            .select(QStringLiteral("SELECT 1 FROM pragma_table_info('Bitaqa') "
                                   "WHERE name = 'daysNote'"))
            .isEmpty())
        working.exec(QStringLiteral("ALTER TABLE Bitaqa ADD COLUMN daysNote TEXT"));
}

void writeCardTables(data::Database &working, const StudentCard &card)
{
    ensureFollowUpTables(working);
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
              card.days ? QVariant() : QVariant(reports::noStudyDaysMessage())}});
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
