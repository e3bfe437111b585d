#pragma once

// What the benches print for a piece of work: the median and best wall time
// of its runs, and the median processor time of this process, which on a
// shared machine says what the work costs while the wall clock also counts
// other programs.

#include <QElapsedTimer>
#include <QList>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace bench {

inline QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs `work` `runs` times, `prepare` (untimed) before each run.
inline void time(const char *what, int runs, const std::function<void()> &work,
                 const std::function<void()> &prepare = {})
{
    QList<double> ms;
    QList<double> cpu;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        const double c = cpuMs();
        t.start();
        work();
        ms << t.nsecsElapsed() / 1e6;
        cpu << cpuMs() - c;
    }
    out() << qSetFieldWidth(20) << Qt::left << what << qSetFieldWidth(0) << "median "
          << QString::number(median(ms), 'f', 2) << " ms  (best "
          << QString::number(*std::min_element(ms.begin(), ms.end()), 'f', 2)
          << ")  processor time median " << QString::number(median(cpu), 'f', 2) << " ms\n";
    out().flush();
}

} // namespace bench
