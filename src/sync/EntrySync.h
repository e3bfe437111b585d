#pragma once

#include <QList>
#include <QString>

#include <functional>

class QTextStream;

namespace data {
struct Locations;
}

namespace entrysync {

// Rows a step of the entry left in its working table.
struct TableCount
{
    QString table;
    qint64 rows = 0;
};

// One of the ten steps of the entry: its internal name (for the log and the
// details of a message), what it does in words the clerk reads, and its place.
struct Step
{
    QString name;   // "All_Data"
    QString phrase; // "حساب مجاميع الغياب"
    int number = 0; // 1-based
    int count = 0;  // steps in all
};

// The ten steps in the order they run.
const QList<Step> &entrySteps();

// "الخطوة 5 من 10: حساب مجاميع الغياب"
QString progressText(const Step &step);

// Told each step as it starts, so a window can show progress and keep itself
// painted.
using StepProgress = std::function<void(const Step &step)>;

// The entry sequence: rebuilds the working database from the school
// database, all in one transaction. Throws data::DbError with a message for
// the user that names the step and table that failed; the working database
// then keeps what it held before.
QList<TableCount> runEntrySequence(const QString &schoolDbPath, const QString &workingDbPath,
                                   const StepProgress &progress = {});

// "tavrin sync": the entry sequence without windows.
int runSyncCommand(const data::Locations &locations, QTextStream &out, QTextStream &err);

} // namespace entrysync
