/*
 * Defines the "sync" command, which rebuilds the working database from the chosen school's
 * database, as the entry does. It needs both the school and the work folder. With --if-changed it
 * stops early when the working database is already up to date. Otherwise it prints any recovery
 * notice, then one line for each table: the table name, a tab and its row count.
 */
#include "Commands.h"

#include "data/SchoolSession.h"
#include "sync/BuildSource.h"
#include "sync/EntrySync.h"

namespace cli {

Command syncCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("sync")};
    c.summary =
        QStringLiteral("يعيد بناء قاعدة بيانات العمل من قاعدة بيانات المدرسة، كما يفعل الدخول.");
    c.options = {{QStringLiteral("if-changed"), QString(),
                  QStringLiteral("يعيد البناء فقط إذا تغيرت قاعدة بيانات المدرسة منذ آخر بناء")}};
    c.needs = Needs::Both;
    c.prepare = [](const Arguments &args) -> Work {
        const bool ifChanged = args.isSet(QStringLiteral("if-changed"));
        return [ifChanged](const data::SchoolSession &session, Output &output) {
            // Without --if-changed the database is rebuilt every time, whether or not the school
            // database changed.
            if (ifChanged && entrysync::isUpToDate(session.locations().schoolDbPath,
                                                   session.locations().workingDbPath())) {
                output.done(QStringLiteral("لم تتغير قاعدة بيانات المدرسة منذ آخر بناء؛ لم يُعد "
                                           "بناء قاعدة بيانات العمل"));
                return;
            }
            const entrysync::EntryOutcome outcome = entrysync::runEntry(
                session.locations().schoolDbPath, session.locations().workingDbPath());
            const QString notice = entrysync::recoveryNotice(outcome);
            // An empty notice means there is nothing to tell about recovery, so nothing is
            // printed.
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
