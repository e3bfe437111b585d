#include "Commands.h"

#include "data/Locations.h"
#include "sync/EntrySync.h"

namespace cli {

Command syncCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("sync")};
    c.summary =
        QStringLiteral("يعيد بناء قاعدة بيانات العمل من قاعدة بيانات المدرسة، كما يفعل الدخول.");
    c.needs = Needs::Both;
    c.prepare = [](const Arguments &) -> Work {
        return [](const data::Locations &locations, Output &output) {
            const entrysync::EntryOutcome outcome =
                entrysync::runEntry(locations.schoolDbPath, locations.workingDbPath());
            const QString notice = entrysync::recoveryNotice(outcome);
            if (!notice.isEmpty())
                output.notice(notice);
            output.done(QStringLiteral("بُنيت قاعدة بيانات العمل؛ عدد الصفوف في جداولها:"));
            // The table names are the working database's own, for scripts.
            for (const entrysync::TableCount &count : outcome.counts)
                output.done(count.table + QLatin1Char('\t') + QString::number(count.rows));
        };
    };
    return c;
}

} // namespace cli
