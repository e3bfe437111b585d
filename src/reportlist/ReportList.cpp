/*
 * Pairs each entry of the catalogue of reports with the request fields it reads and the builder
 * that fills its tables, then runs requests through that pairing. reportJobs builds the list once,
 * in the catalogue's order. reportJob finds an entry by its id. fillReport refuses an entry
 * without a builder and passes the rest to runBuilder.
 */
#include "ReportList.h"

#include "followup/StudentCard.h"
#include "followup/Warnings.h"
#include "notices/Notices.h"
#include "reports/AnnualRecord.h"
#include "reports/MonthlySheet.h"
#include "reports/RatioReport.h"
#include "reports/ReportEngine.h"

#include <algorithm>

namespace reports {

const QList<ReportJob> &reportJobs()
{
    // Built on the first call and kept for the rest of the program's run. A catalogue kind with no
    // case in this switch is never appended, so it would have no entry.
    static const QList<ReportJob> jobs = [] {
        QList<ReportJob> list;
        for (const ReportKind &kind : reportKinds()) {
            switch (kind.id) {
            case ReportId::Ratio:
                list.append({kind.id, Choice::Band | Choice::StudyDays, buildRatio});
                break;
            case ReportId::MonthlySheet:
                list.append({kind.id, Choice::SheetKind | Choice::Month, buildMonthly});
                break;
            case ReportId::AnnualRecord:
                list.append({kind.id, Choice::Term | Choice::Months, buildAnnual});
                break;
            case ReportId::Warnings:
                list.append({kind.id, Choice::Rules, followup::buildWarnings});
                break;
            case ReportId::StudentCard:
                list.append({kind.id, Choice::Student, followup::buildCard, true});
                break;
            case ReportId::NoticeRegister:
                list.append({kind.id, Choice::Term, notices::buildRegister, true});
                break;
            // The letters are written and recorded letter by letter
            // (notices::saveNoticeLetters); the district's report fills a
            // file of its own from the district's server.
            case ReportId::NoticeLetters:
            case ReportId::District:
                list.append({kind.id, {}, {}});
                break;
            }
        }
        return list;
    }();
    return jobs;
}

const ReportJob &reportJob(ReportId id)
{
    const QList<ReportJob> &jobs = reportJobs();
    // The id must be in the list, because the result of find_if is dereferenced without checking
    // for the end.
    return *std::find_if(jobs.cbegin(), jobs.cend(),
                         [id](const ReportJob &j) { return j.id == id; });
}

BuiltReport fillReport(const ReportSource &source, const ReportRequest &request)
{
    const ReportJob &job = reportJob(request.report);
    // The letters and district entries are appended with an empty builder, so a request for either
    // one throws here.
    if (!job.build)
        throw ReportError(QStringLiteral("لا يُعد \"%1\" بهذه الطريقة").arg(job.kind().title));
    return runBuilder(job.build, source, request);
}

} // namespace reports
