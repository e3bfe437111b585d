#include "ReportRequest.h"

#include "data/Database.h"

namespace reports {

void writeHeading(data::Database &working, const BuiltReport &built)
{
    working.transaction([&] {
        working.exec(QStringLiteral("DELETE FROM anwan"));
        working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), built.title}});
        // Only the ratio report prints study days; the others leave the
        // last ones where they are, as they always did.
        if (built.days) {
            working.exec(QStringLiteral("DELETE FROM ReportDays"));
            working.insert(QStringLiteral("ReportDays"),
                           {{QStringLiteral("f1"), built.days->term1},
                            {QStringLiteral("f2"), built.days->term2},
                            {QStringLiteral("All_F"), built.days->total()}});
        }
    });
}

BuiltReport runBuilder(const ReportBuilder &builder, const ReportSource &source,
                       const ReportRequest &request)
{
    const BuiltReport built = builder(source, request);
    writeHeading(source.working, built);
    return built;
}

} // namespace reports
