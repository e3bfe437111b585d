/*
 * Finds which version of the district schema a PostgreSQL database holds, and creates the schema
 * when there is none. schemaVersion gives 0 when tavrin.schema_version is missing. When that table
 * does not hold exactly one row, it gives -1, and otherwise the stored number. checkSchema turns 0
 * and any mismatch into a DistrictError. initSchema runs the schema script, a Qt resource, inside
 * one transaction under an advisory lock.
 */
#include "DistrictSchema.h"

#include "PgConnection.h"

#include <QFile>

namespace district {

namespace {

// Shared by checkSchema and initSchema; the details carry the raw number, for example -1 when the
// version table has several rows or none.
DistrictError unknownVersion(int version)
{
    return DistrictError(DistrictError::Kind::UnknownVersion,
                         QStringLiteral("قاعدة بيانات المنطقة بإصدار مخطط لا يعرفه هذا البرنامج "
                                        "(الإصدار %1، والبرنامج يعرف الإصدار %2)، فلم يُقرأ منها "
                                        "ولم يُكتب فيها شيء. حدّث البرنامج أو اسأل مسؤول قاعدة "
                                        "البيانات.")
                             .arg(version)
                             .arg(kSchemaVersion),
                         QStringLiteral("tavrin.schema_version = %1").arg(version));
}

} // namespace

QString schemaFileName()
{
    return QStringLiteral("district-%1.sql").arg(kSchemaVersion);
}

QString schemaScript()
{
    // The name follows kSchemaVersion, so changing the constant needs a resource of the matching
    // name.
    QFile file(QStringLiteral(":/district/") + schemaFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

int schemaVersion(PgConnection &db)
{
    // to_regclass gives null for a missing table instead of raising an error, so this check does
    // not abort an open transaction; libpq's text for true is "t".
    if (db.scalar(QStringLiteral("SELECT to_regclass('tavrin.schema_version') IS NOT NULL")) !=
        QStringLiteral("t"))
        return 0;
    const QList<QVariantList> rows =
        db.query(QStringLiteral("SELECT version FROM tavrin.schema_version"));
    // One row is the schema's own; anything else is not a version we made.
    if (rows.size() != 1)
        return -1;
    return rows.first().first().toInt();
}

void checkSchema(PgConnection &db)
{
    const int version = schemaVersion(db);
    // Only 0 gets the message that names the init command; -1 and every other version go to
    // unknownVersion.
    if (version == 0)
        throw DistrictError(DistrictError::Kind::NotPrepared,
                            QStringLiteral("قاعدة بيانات المنطقة غير مهيأة لهذا البرنامج. يهيئها "
                                           "مالكها بالأمر: tavrin district init"),
                            QStringLiteral("tavrin.schema_version does not exist"));
    if (version != kSchemaVersion)
        throw unknownVersion(version);
}

bool initSchema(PgConnection &db)
{
    bool created = false;
    db.transaction([&] {
        // Two owners starting at once: the second waits, then finds the schema.
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tavrin district init'))"));
        // Read only after the lock is held, so a caller that waited sees the schema the first one
        // committed.
        const int version = schemaVersion(db);
        if (version == kSchemaVersion)
            return;
        if (version != 0)
            throw unknownVersion(version);
        // A failing statement throws out of the lambda, and transaction() rolls back.
        db.execScript(schemaScript());
        created = true;
    });
    // False when the database already held this version.
    return created;
}

} // namespace district
