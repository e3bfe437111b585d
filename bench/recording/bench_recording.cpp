// Times the roster grid of the absence and lateness windows on a large school:
// opening the window, displaying a section of 200 students (the handler alone
// and with the first paint), and saving 5 days (3 excused, 2 unexcused) for
// every student of it.
//
//   tavrin_bench_recording [DIR] [--rounds N]
//
// DIR holds (or receives) a school database maAREF.mdb with 200 students per
// section, 200,000 absence and 60,000 lateness records; without DIR a
// temporary folder is used.

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DemoSchool.h"
#include "data/Locations.h"
#include "recording/RecordingWindow.h"
#include "ui/Dialogs.h"
#include "ui/Style.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Answers every box with OK without showing it.
class SilentDialogs : public ui::Dialogs
{
public:
    // Keeps the text so that a failed save can print the box's message, and answers Ok whatever
    // buttons were offered.
    Answer message(QWidget *, const QString &text, const QString &, Icon, Buttons) override
    {
        last = text;
        return Answer::Ok;
    }
    // Answers every input box with no value, as if it were cancelled.
    std::optional<QString> input(QWidget *, const QString &, const QString &,
                                 const QString &) override
    {
        return std::nullopt;
    }
    // The text of the latest message box, printed when the saved record count is wrong.
    QString last;
};

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Collects one value per measurement. text() sorts a copy and takes the element at size / 2, the
// upper middle when the count is even: the 10 display values of 5 rounds (two passes each) give
// the 6th smallest.
struct Figures
{
    QList<double> values;
    void add(double v) { values.append(v); }
    QString text() const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.at(sorted.size() / 2);
        return QStringLiteral("median %1 ms, min %2 ms, max %3 ms")
            .arg(median, 0, 'f', 1)
            .arg(sorted.first(), 0, 'f', 1)
            .arg(sorted.last(), 0, 'f', 1);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen only when the caller has not chosen a platform, so the windows can still be
    // watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    QTextStream out(stdout);

    QStringList args = app.arguments().mid(1);
    int rounds = 5;
    // The option and its value are removed, so whatever argument is left first is DIR: "--rounds 3
    // /tmp/s" leaves "/tmp/s". The count is raised to at least 1.
    const qsizetype roundsAt = args.indexOf(QStringLiteral("--rounds"));
    if (roundsAt >= 0 && roundsAt + 1 < args.size()) {
        rounds = qMax(1, args.at(roundsAt + 1).toInt());
        args.remove(roundsAt, 2);
    }
    // Created in every case but used only without DIR; it is removed when main returns.
    QTemporaryDir temporary;
    const QDir dir(args.isEmpty() ? temporary.path() : args.first());
    QDir().mkpath(dir.path());

    data::Locations locations;
    locations.schoolRoot = dir.path();
    locations.workDir = dir.path();
    locations.schoolDbPath = dir.filePath(QStringLiteral("maAREF.mdb"));
    // An existing database is reused; a new one has 200 students per section, so one section fills
    // the 200-row grid checked below.
    if (!QFileInfo::exists(locations.schoolDbPath)) {
        // The large school's records, with sections of 200 students.
        data::DemoOptions o = data::largeSchoolOptions();
        o.studentsPerSection = 200;
        QElapsedTimer timer;
        timer.start();
        try {
            data::writeSchoolDatabase(locations.schoolDbPath, o);
        } catch (const data::DbError &e) {
            QTextStream(stderr) << e.userText() << "\n";
            return 1;
        }
        out << "school written in " << timer.elapsed() << " ms\n";
    }

    for (const auto kind : {recording::RecordKind::Absence, recording::RecordKind::Lateness}) {
        const QString table = data::recordTable(kind).table;
        out << "\n" << recording::settingsFor(kind).formName << " (" << table << ")\n";
        SilentDialogs dialogs;
        Figures open, display, displayPainted, save;
        qint64 added = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            // A new window each round, so the open figure covers construction, show and the first
            // paint.
            recording::RecordingWindow window(kind, locations, dialogs);
            window.show();
            window.repaint();
            open.add(ms(timer.nsecsElapsed()));
            // The button that displays the roster and the one that saves it, found by object name.
            auto *show = window.findChild<QPushButton *>(QStringLiteral("Command3"));
            auto *saveButton = window.findChild<QPushButton *>(QStringLiteral("Command1"));

            // Display twice: first into the fresh window, then over 200 rows.
            for (int pass = 0; pass < 2; ++pass) {
                timer.restart();
                show->click();
                // The handler's time is taken before the repaint; the second figure adds the
                // repaint and the pending events.
                const qint64 handler = timer.nsecsElapsed();
                window.repaint();
                QCoreApplication::processEvents();
                display.add(ms(handler));
                displayPainted.add(ms(timer.nsecsElapsed()));
            }
            if (window.rowCount() != 200) {
                QTextStream(stderr) << "expected 200 rows, got " << window.rowCount() << "\n";
                return 1;
            }
            // Each row gets 3 and 2 in its two boxes, the 5 days of the header, so a save should
            // add 200 × 5 = 1,000 records.
            for (int r = 0; r < window.rowCount(); ++r) {
                window.findChild<QLineEdit *>(QStringLiteral("Text1(%1)").arg(r))
                    ->setText(QStringLiteral("3"));
                window.findChild<QLineEdit *>(QStringLiteral("Text2(%1)").arg(r))
                    ->setText(QStringLiteral("2"));
            }
            // Counts through a separate connection before and after the save; the difference must
            // be exactly 1,000.
            data::Database check = data::Database::open(locations.schoolDbPath);
            const qint64 before = check.count(table);
            timer.restart();
            saveButton->click();
            save.add(ms(timer.nsecsElapsed()));
            // Kept outside the loop, so the printed line shows the last round's count.
            added = check.count(table) - before;
            if (added != 1000) {
                QTextStream(stderr)
                    << "expected 1000 records, got " << added << ": " << dialogs.last << "\n";
                return 1;
            }
        }
        out << "  open window:                   " << open.text() << "\n";
        out << "  display 200 students:          " << display.text() << "\n";
        out << "  display 200 + first paint:     " << displayPainted.text() << "\n";
        out << "  save 5 days x 200 (" << added << " rows): " << save.text() << "\n";
    }
    return 0;
}
