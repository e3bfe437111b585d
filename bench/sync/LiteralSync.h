#pragma once

#include <QString>
#include <QStringList>

// The yardstick of the entry synchronisation: the ten steps done row at a
// time, one query per student and count, one appended or deleted row at a
// time, each step opening its own database handles. It is never part of the
// program; the benchmark times it and a test checks that the set-based entry
// leaves exactly the same tables.
//
// It follows the program's choices where the row-at-a-time procedures would
// fail or mislead: All_Tkeer runs after the tables sqr1 reads are refilled, a
// student number without a student row is skipped alone, a record without a
// number is listed nowhere, and an empty header table gives nulls.
namespace literalsync {

// Rebuilds the working database from the school database, step by step.
// Writes on the working database are not flushed to disk one by one
// (synchronous off), so the figure measures the loops, not the disk.
void runLiteralEntry(const QString &schoolDbPath, const QString &workingDbPath);

// The working tables the entry refills.
QStringList entryTables();

// Every row of a table in stored order, each value with its type, so two
// databases can be compared row for row.
QStringList dumpTable(const QString &dbPath, const QString &table);

} // namespace literalsync
