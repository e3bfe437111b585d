#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace data {

// The program's own database, TavrinProgram.db in the work folder beside the
// working database. It holds what belongs to the program and must outlast
// every entry (which rebuilds the working database), a crash and an upgrade:
// per-school settings and the register of notices sent to guardians. Rows are
// keyed by the school's registry code.
//
// The file is created on first use. Its schema version is the file's
// user_version; an older file is brought up to date step by step when it is
// opened, in one transaction. A file a killed job left half-written is rolled
// back as every database of the program is; a damaged or empty file is kept
// aside under a dated name and a new one is created, and notice() says so.
class ProgramStore
{
public:
    // Opens <workDir>/TavrinProgram.db. Throws DbError when the file cannot be
    // opened or created, is not a database at all (never replaced then), or
    // was made by a newer version of the program.
    explicit ProgramStore(const QString &workDir);

    static QString fileName(); // "TavrinProgram.db"
    static QString pathIn(const QString &workDir);
    // The schema steps in order: step N brings a file from version N - 1 to N.
    static QStringList schemaSteps();

    Database &database() { return *m_db; }
    const Database &database() const { return *m_db; }

    // A school code or other key as the file keeps it: an empty text, never
    // a null one (the engine would take that for NULL, which matches nothing).
    static QString key(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

    // A setting of a school; `fallback` when it was never set.
    QString setting(const QString &school, const QString &key, const QString &fallback = {}) const;
    void setSetting(const QString &school, const QString &key, const QString &value);

    // Where a damaged or empty file was moved before a new one was made;
    // empty when the file was sound.
    const QString &setAside() const { return m_setAside; }
    // What the user must be told about opening the file (a damaged one was
    // set aside), or an empty text.
    QString notice() const;

    // Where the register of notices was kept aside when a damaged file was
    // replaced by this one (noted in the new file as it is made, so every
    // later opening knows), or an empty text. The notices of that register
    // are missing here: a notice listed as due may have been sent already.
    QString lostRegister() const;
    // "سجل الإشعارات السابق تالف وحُفظ جانباً…", for a list of notices due
    // while lostRegister() is set; an empty text otherwise.
    QString lostRegisterWarning() const;

private:
    std::optional<Database> m_db;
    QString m_setAside;
};

// Brings `db` from its user_version to steps.size(), running the schema
// resource of each missing step, all in one transaction. Throws DbError when
// the file's version is newer than the last step.
void upgradeSchema(Database &db, const QStringList &steps);

} // namespace data
