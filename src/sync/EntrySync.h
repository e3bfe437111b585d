#pragma once

#include "data/CopyLock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// What an entry did, and what it had to mend first.
struct EntryOutcome
{
    QList<TableCount> counts;
    // Files a killed job had left half-written; they are back as they were
    // before that job.
    QStringList recovered;
    // Where an empty or damaged working database was moved before it was
    // built anew; empty when it was sound.
    QString setAside;
};

// The entry sequence: rebuilds the working database from the school
// database, all in one transaction. Throws data::DbError with a message for
// the user that names the step and table that failed; the working database
// then keeps what it held before. A missing working database is built whole
// beside its place and moved there only when the entry succeeded; an empty
// or damaged one is set aside and built anew. While another copy of the
// program runs an entry on the same working database, `waiting` is told
// (see CopyLock); by default a command's wait, then DbError (OtherCopy).
EntryOutcome runEntry(const QString &schoolDbPath, const QString &workingDbPath,
                      const StepProgress &progress = {},
                      const data::CopyLock::Waiting &waiting =
                          data::CopyLock::giveUpAfter(data::CopyLock::kCommandWaitMs));
QList<TableCount> runEntrySequence(const QString &schoolDbPath, const QString &workingDbPath,
                                   const StepProgress &progress = {});

// What the user is told about the mending of an entry, or nothing when none
// was needed.
QString recoveryNotice(const EntryOutcome &outcome);

} // namespace entrysync
