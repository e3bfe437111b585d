#pragma once

#include <QString>

#include <functional>

namespace data {

// "نسخة أخرى من البرنامج تعمل على هذه المدرسة الآن…", what a copy of the program
// is told when another one is building the same working database.
QString otherCopySentence();

// Held while a copy of the program builds the working database of its work
// folder, so that a second copy waits for it, or says why it cannot go on,
// instead of failing a minute later. The lock is the system's lock on
// "<working database>.lock", which records the holder's process number: the
// system lets it go when that process ends, however it ends, so the lock of a
// copy that died is taken over at once; a copy that is stopped still holds it.
// The holder removes the file as it lets go, so none is left in the folder.
class CopyLock
{
public:
    // Told about every 100 ms while another copy holds the lock, with the
    // milliseconds waited so far (0 the first time, at once); answers false
    // to give up.
    using Waiting = std::function<bool(int waitedMs)>;

    // Takes the lock, waiting while `waiting` allows; a lock this process
    // holds already is only counted. Throws DbError with the
    // cause OtherCopy when it gives up, or when the lock file cannot be made.
    CopyLock(const QString &workingDbPath, const Waiting &waiting);
    ~CopyLock();
    CopyLock(const CopyLock &) = delete;
    CopyLock &operator=(const CopyLock &) = delete;

    // Gives up once `ms` have passed.
    static Waiting giveUpAfter(int ms);
    // How long a command waits before it refuses.
    static constexpr int kCommandWaitMs = 8000;

private:
    QString m_lockPath;
    int m_fd = -1;
};

} // namespace data
