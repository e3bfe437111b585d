#pragma once

#include "ReportCatalogue.h"

#include "data/Locations.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace ui {
class Dialogs;
}

namespace reports {

class ReportDocument;

// A report whose tables are filled: which report it is, the database that
// holds its tables and the template that lays them out.
struct FilledReport
{
    ReportId id;
    QString databasePath;
    QString templatePath;

    // Filled in the working database, laid out with the template the
    // locations find for it (the work folder's edited copy first).
    static FilledReport inWorking(const data::Locations &locations, ReportId id);
};

// What the notices window wants to hear of its letters: each time they were
// written whole to a file (its path) or taken by a printer (its name), and,
// before a PDF is written, whether that file must be left alone (the text
// to tell, else empty).
struct LetterHooks
{
    std::function<void(const QString &file, const QString &printer)> delivered;
    std::function<QString(const QString &file)> checkDestination;
};

// Where a window sends a report it has filled: the one way out of the
// windows. Given to a window as the dialog facade is, so tests record what
// would have been shown.
class ReportSink
{
public:
    virtual ~ReportSink() = default;

    // Shows or writes the report: OutputKind::Preview (from which the clerk
    // prints or saves), OutputKind::Print, or a file of one of the formats
    // given (Pdf, Xlsx, Csv; the file and its format asked through the
    // dialogs). An output the report does not declare is refused. The real
    // sink tells its own failures; another may throw data::AppError.
    virtual void deliver(const FilledReport &report, OutputKinds output, QWidget *parent) = 0;

    // The notice letters, laid out, in the preview; what becomes of them is
    // told through `hooks`.
    virtual void showLetters(std::unique_ptr<ReportDocument> letters, const LetterHooks &hooks,
                             QWidget *parent) = 0;
};

// The real sink: the print preview, the print dialog and the report's
// writers, asking and telling through the dialogs.
class PreviewSink : public ReportSink
{
public:
    explicit PreviewSink(ui::Dialogs &dialogs) : m_dialogs(dialogs) {}

    void deliver(const FilledReport &report, OutputKinds output, QWidget *parent) override;
    void showLetters(std::unique_ptr<ReportDocument> letters, const LetterHooks &hooks,
                     QWidget *parent) override;

private:
    void saveFile(const FilledReport &report, OutputKinds formats, QWidget *parent);

    ui::Dialogs &m_dialogs;
};

} // namespace reports
