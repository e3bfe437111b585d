/*
 * Watches the program's own writes to the school database. An OwnWrite notes the engine's
 * data_version and the file's identity before a write, and done() passes the touched students to
 * one process-wide follower set through setFollower. identifySchool reads the change counter
 * straight from the file header, and gives up when a non-empty write-ahead log sits beside the
 * file. aloneSince() reads data_version again, so the follower can tell whether another connection
 * committed since the write began.
 */
#include "OwnWrite.h"

#include "AppError.h"
#include "Database.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace data {

namespace {

// The one follower shared by every OwnWrite, built on first use.
OwnWrite::Follower &follower()
{
    static OwnWrite::Follower f;
    return f;
}

// The engine's count of commits by other connections, as this one sees it.
qint64 dataVersion(const Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

} // namespace

void TouchedStudents::add(const QString &number)
{
    // Only a null number counts as numberless; an empty but non-null text is kept in the set like
    // any other number.
    if (number.isNull())
        unnumbered = true;
    else
        numbers.insert(number);
}

TouchedStudents &TouchedStudents::operator+=(const TouchedStudents &other)
{
    numbers.unite(other.numbers);
    unnumbered = unnumbered || other.unnumbered;
    return *this;
}

SchoolIdentity identifySchool(const QString &schoolDbPath)
{
    SchoolIdentity identity;
    identity.path = QFileInfo(schoolDbPath).absoluteFilePath();
    const QFileInfo wal(schoolDbPath + QStringLiteral("-wal"));
    // Committed pages may still sit in a non-empty log, so the header counter and size would not
    // show them; the identity then stays invalid.
    if (wal.exists() && wal.size() > 0)
        return identity;
    QFile file(schoolDbPath);
    if (!file.open(QIODevice::ReadOnly))
        return identity;
    // The file change counter: four bytes, big-endian, at offset 24 of the header.
    const QByteArray header = file.read(28);
    // A short read or a foreign header leaves changeCounter at -1, which isValid() rejects.
    if (header.size() < 28 || !header.startsWith("SQLite format 3"))
        return identity;
    const auto byte = [&header](int i) { return qint64(quint8(header.at(i))); };
    const QFileInfo info(file);
    identity.size = info.size();
    identity.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    // Bytes 00 00 01 02 at offsets 24 to 27 give 258.
    identity.changeCounter = (byte(24) << 24) | (byte(25) << 16) | (byte(26) << 8) | byte(27);
    return identity;
}

void OwnWrite::setFollower(Follower f)
{
    follower() = std::move(f);
}

OwnWrite::OwnWrite(const Database &school) : m_school(school)
{
    // Without a follower nothing is read, so before() stays invalid and aloneSince() answers
    // false.
    if (!follower())
        return;
    // The version first: a commit by another between the two reads then
    // shows as one after the write.
    try {
        m_dataVersion = dataVersion(school);
    } catch (const AppError &) {
        // A version that could not be read makes aloneSince() false for this write.
        m_dataVersion = -1;
    }
    m_before = identifySchool(school.path());
}

const QString &OwnWrite::schoolPath() const
{
    return m_school.path();
}

bool OwnWrite::aloneSince() const
{
    try {
        return m_dataVersion >= 0 && dataVersion(m_school) == m_dataVersion;
    } catch (const AppError &) {
        return false;
    }
}

void OwnWrite::done(const TouchedStudents &touched) const
{
    if (!follower())
        return;
    try {
        // Called only after the caller's commit, so the follower sees the committed state.
        follower()(*this, touched);
    } catch (const AppError &e) {
        logFailure(e.userText(), e.technicalText());
    }
}

} // namespace data
