#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace data {

class Database;

// The students whose absence or lateness records a write changed: what the
// reports' data built from those records has to follow.
struct TouchedStudents
{
    QSet<QString> numbers;
    bool unnumbered = false; // records without a student number changed too

    // A null number stands for the records without one.
    void add(const QString &number);
    TouchedStudents &operator+=(const TouchedStudents &other);
    bool isEmpty() const { return numbers.isEmpty() && !unnumbered; }
};

// What tells one state of the school database file from another without
// reading its tables: the engine's file change counter (raised by every
// committed write), the size and the modification time. A file that another
// journal mode is writing (a write-ahead log beside it) cannot be told by
// these and has no identity.
struct SchoolIdentity
{
    QString path;
    qint64 changeCounter = -1;
    qint64 size = -1;
    qint64 modifiedMs = -1;

    bool isValid() const { return changeCounter >= 0; }
    friend bool operator==(const SchoolIdentity &, const SchoolIdentity &) = default;
};

SchoolIdentity identifySchool(const QString &schoolDbPath);

// A write of the program's own to the school database, watched from just
// before it began to just after it ended, so that what is built from the
// school (the reports' data) can follow it student by student instead of
// being rebuilt whole. Every writer of records makes one on the connection it
// writes through before its transaction, and calls done() once it committed.
class OwnWrite
{
public:
    // Told of each finished write; set once by the program (the reports' data
    // follows through it). Without one, done() does nothing.
    using Follower = std::function<void(const OwnWrite &write, const TouchedStudents &touched)>;
    static void setFollower(Follower follower);

    // Notes the school as it stands before the write.
    explicit OwnWrite(const Database &school);

    const QString &schoolPath() const;
    // The school before the write.
    const SchoolIdentity &before() const { return m_before; }
    // True while no other connection (another program, another window's)
    // has committed to the school since this write began.
    bool aloneSince() const;

    // Tells the follower which students the write touched. Never throws: a
    // follower that fails leaves the reports' data to the next refresh,
    // which rebuilds it whole.
    void done(const TouchedStudents &touched) const;

private:
    const Database &m_school;
    qint64 m_dataVersion = -1;
    SchoolIdentity m_before;
};

} // namespace data
