/*
 * Keeps the single fixed list of printable reports, each entry giving its title, template file,
 * command words, allowed scopes, output kinds and window path. The list is built on first use and
 * handed out by reference. reportKind finds an id by a linear scan of that list, and templateOf
 * reads the template name from the entry found.
 */
#include "ReportCatalogue.h"

#include <algorithm>

namespace reports {

const QList<ReportKind> &reportKinds()
{
    // Every report except the notice letters offers all five outputs; the letters offer only
    // preview, print and PDF.
    constexpr OutputKinds every = OutputKind::Preview | OutputKind::Print | OutputKind::Pdf |
                                  OutputKind::Xlsx | OutputKind::Csv;
    // A function-local static is built once, on first call, and lives as long as the program, so
    // the references returned stay valid. Each of the eight ReportId values has exactly one entry.
    // The ratio, warnings and notice-letter reports take section, grade or school; monthly and
    // annual take only a section; the card takes a student; the register and district reports take
    // the school.
    static const QList<ReportKind> kinds{
        {ReportId::Ratio,
         QStringLiteral("تقرير نسب الغياب"),
         QStringLiteral("repot1.rpt"),
         {QStringLiteral("report"), QStringLiteral("ratio")},
         ScopeKind::Section | ScopeKind::Grade | ScopeKind::School,
         every,
         {QStringLiteral("Command5"), QStringLiteral("Command2(0)")}},
        {ReportId::MonthlySheet,
         QStringLiteral("كشف الغياب أو التأخر الشهري"),
         QStringLiteral("gshr.rpt"),
         {QStringLiteral("report"), QStringLiteral("monthly")},
         ScopeKind::Section,
         every,
         {QStringLiteral("Command5"), QStringLiteral("Command3")}},
        {ReportId::AnnualRecord,
         QStringLiteral("سجل الغياب والتأخر السنوي"),
         QStringLiteral("gsnwy.rpt"),
         {QStringLiteral("report"), QStringLiteral("annual")},
         ScopeKind::Section,
         every,
         {QStringLiteral("Command5"), QStringLiteral("Command4")}},
        {ReportId::Warnings,
         QStringLiteral("قائمة الإنذارات"),
         QStringLiteral("endhar.rpt"),
         {QStringLiteral("report"), QStringLiteral("warnings")},
         ScopeKind::Section | ScopeKind::Grade | ScopeKind::School,
         every,
         {QStringLiteral("Command9"), QStringLiteral("mnuWarnings"), QStringLiteral("Command2")}},
        {ReportId::StudentCard,
         QStringLiteral("بطاقة غياب الطالب"),
         QStringLiteral("card.rpt"),
         {QStringLiteral("report"), QStringLiteral("card")},
         ScopeKind::Student,
         every,
         {QStringLiteral("Command9"), QStringLiteral("mnuCard"), QStringLiteral("Command1")}},
        // A letter a page: printed or saved, never a table to export.
        {ReportId::NoticeLetters,
         QStringLiteral("إشعارات أولياء الأمور"),
         QStringLiteral("notice.rpt"),
         {QStringLiteral("notices")},
         ScopeKind::Section | ScopeKind::Grade | ScopeKind::School,
         OutputKind::Preview | OutputKind::Print | OutputKind::Pdf,
         {QStringLiteral("Command9"), QStringLiteral("mnuNotices"), QStringLiteral("Command3")}},
        {ReportId::NoticeRegister,
         QStringLiteral("سجل الإشعارات"),
         QStringLiteral("noticereg.rpt"),
         {QStringLiteral("report"), QStringLiteral("register")},
         ScopeKind::School,
         every,
         {QStringLiteral("Command9"), QStringLiteral("mnuNotices"), QStringLiteral("Command7")}},
        // Every school of the district from its PostgreSQL.
        {ReportId::District,
         QStringLiteral("تقرير غياب مدارس المنطقة"),
         QStringLiteral("district.rpt"),
         {QStringLiteral("district"), QStringLiteral("report")},
         ScopeKind::School,
         every,
         {QStringLiteral("Command9"), QStringLiteral("mnuDistrict"), QStringLiteral("cmdShow")}},
    };
    return kinds;
}

const ReportKind &reportKind(ReportId id)
{
    const QList<ReportKind> &kinds = reportKinds();
    // find_if stops at the first match. Since every ReportId value is listed, each id finds its
    // own entry.
    return *std::find_if(kinds.cbegin(), kinds.cend(),
                         [id](const ReportKind &k) { return k.id == id; });
}

QString templateOf(ReportId id)
{
    // Returns the entry's template name, for example repot1.rpt for ReportId::Ratio.
    return reportKind(id).templateName;
}

} // namespace reports
