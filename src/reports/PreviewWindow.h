#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace ui {
class Dialogs;
}

namespace reports {

class ReportDocument;

// Shows the pages of a report one under the other, as they come on paper.
class PageView : public QWidget
{
    Q_OBJECT
public:
    PageView(const ReportDocument &doc, QWidget *parent);

    void setZoom(double zoom); // 1 = the paper's real size on the screen
    double zoom() const { return m_zoom; }
    QRect pageRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double layoutToScreen() const;
    const QImage &pageImage(int index);

    const ReportDocument &m_doc;
    double m_zoom = 1.0;
    QHash<int, QImage> m_cache;
};

// The print preview of a report: "طباعة" (Ctrl+P) opens the print dialog,
// "حفظ PDF" (Ctrl+S) writes the pages to a PDF file, "حفظ Excel" the table
// to an XLSX or CSV file; a page number box with
// first, previous, next and last page, zoom, fit width and fit page. Pages
// are painted when they come into view. Printing and saving a long report
// show their progress and can be cancelled. Modal; owns the rendered report.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    PreviewWindow(std::unique_ptr<ReportDocument> doc, ui::Dialogs *dialogs, QWidget *parent);
    ~PreviewWindow() override;

    // Keeps the zoom and size for the next preview.
    void done(int result) override;

    const ReportDocument &document() const { return *m_doc; }
    PageView *pageView() const { return m_view; }

    // Writes the PDF; a failure is told through the dialogs. True when written
    // (false too when cancelled).
    bool saveAs(const QString &path);
    // Prints on a printer already set up; a failure is told through the dialogs.
    bool printOn(QPrinter &printer, int from = 0, int to = 0);
    // Writes the report's table as a spreadsheet: CSV for a path ending in
    // .csv, XLSX otherwise. A failure is told through the dialogs.
    bool saveSpreadsheet(const QString &path);

    // The page (from 1) at the top of the view, and going to one.
    int currentPage() const;
    void showPage(int page);
    void fitWidth();
    void fitPage();

    // Places the window inside an area (what showing it does with the
    // screen's area) and fits the page to the width.
    void placeWithin(const QRect &area);

    // Asks for the printer and the pages, then prints (what "طباعة" does).
    void printReport();

    // How "طباعة" asks for the printer; the print dialog unless replaced
    // (tests script it). "حفظ PDF" asks its file through the dialogs.
    using PrinterChooser = std::function<bool(QPrinter &printer, int &from, int &to)>;
    void setPrinterChooser(PrinterChooser chooser) { m_choosePrinter = std::move(chooser); }

    // Told each time the pages were written whole to a file (its path) or
    // taken by a printer (its name), so what was sent can be recorded.
    using Delivered = std::function<void(const QString &file, const QString &printer)>;
    void setDelivered(Delivered delivered) { m_delivered = std::move(delivered); }

    // Asked before a PDF is written to a file: a text to tell the user when
    // that file must not be written (it is then left as it is), else an
    // empty one.
    using DestinationCheck = std::function<QString(const QString &file)>;
    void setDestinationCheck(DestinationCheck check) { m_checkDestination = std::move(check); }

    // Reports of more pages than this show a progress window when printed or saved.
    static constexpr int kProgressPages = 10;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void savePdf();
    void saveExcel();
    void fitAtFirst();
    void zoomBy(double factor);
    void setZoom(double zoom);
    void pageScrolled();
    // Runs `work` with a progress window for long reports; false when cancelled.
    bool withProgress(const QString &label,
                      const std::function<bool(const std::function<bool(int, int)> &)> &work);

    // The facade given, else the real boxes.
    ui::Dialogs &dialogs();

    std::unique_ptr<ReportDocument> m_doc;
    ui::Dialogs *m_dialogs;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QSpinBox *m_pageBox = nullptr;
    PrinterChooser m_choosePrinter;
    bool m_placed = false;
    std::optional<double> m_chosenZoom; // the zoom the clerk left the last preview at
    Delivered m_delivered;
    DestinationCheck m_checkDestination;
};

} // namespace reports
