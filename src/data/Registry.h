#pragma once

#include <QList>
#include <QString>

namespace data {

struct School
{
    QString name; // mar1, or the code when mar1 is null
    QString code;
};

// The schools of the registry table MAR1 in stored order. Rows with a null
// code name no file and are left out. Throws DbError.
QList<School> readRegistry(const QString &registryPath);

} // namespace data
