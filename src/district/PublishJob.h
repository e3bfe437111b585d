#pragma once

#include "PgConnection.h"
#include "Publish.h"

#include "data/SchoolSession.h"

#include <optional>

namespace district {

// The school's own choices for publishing, kept per school code in the
// program's store (TavrinProgram.db) beside its other settings.
struct PublishSettings
{
    QString connection;     // service name or connection string; empty: not chosen yet
    QString sslmode;        // empty: libpq's default, prefer
    bool sendNames = false; // student names go to the district only when allowed

    Target target() const { return {connection, sslmode}; }

    static PublishSettings read(const QString &workDir, const QString &schoolCode);
    void save(const QString &workDir, const QString &schoolCode) const;
};

struct PublishOutcome
{
    QString schoolName;
    QString schoolYear;
    PublishResult result;
    qsizetype recordsLeftOut = 0;
    bool namesIncluded = false;
};

// Publishes the chosen school of `locations` (its school database, the study
// days saved in the working database unless `days` are given, its settings
// for names) to the district database at `target`. The school's files are
// only read. Throws data::AppError (DistrictError for the server's side).
PublishOutcome publishSchool(const data::SchoolSession &session, const Target &target,
                             const std::optional<data::StudyDays> &days = std::nullopt,
                             const PublishProgress &progress = {});

// "نُشر غياب ... : N طالباً، M سجلاً" for a message or the command line.
QString outcomeText(const PublishOutcome &outcome, const QString &schoolCode);

} // namespace district
