#pragma once

#include "data/CommandLine.h"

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

// Told the name of each step as it starts, so a window can show progress and
// keep itself painted.
using StepProgress = std::function<void(const QString &step)>;

// The entry sequence: rebuilds the working database from the school
// database, all in one transaction. Throws data::DbError with a message for
// the user that names the step and table that failed; the working database
// then keeps what it held before.
QList<TableCount> runEntrySequence(const QString &schoolDbPath, const QString &workingDbPath,
                                   const StepProgress &progress = {});

// "tavrin sync": the entry sequence without windows.
cli::Command syncCommand();
int runSyncCommand(const data::Locations &locations, QTextStream &out, QTextStream &err);

} // namespace entrysync
