#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>

#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;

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

// The print preview of a report: "طباعة" opens the print dialog, "حفظ PDF"
// writes the pages to a PDF file, "حفظ Excel" the table to an XLSX or CSV
// file. Modal; owns the rendered report.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    PreviewWindow(std::unique_ptr<ReportDocument> doc, ui::Dialogs *dialogs, QWidget *parent);
    ~PreviewWindow() override;

    const ReportDocument &document() const { return *m_doc; }
    PageView *pageView() const { return m_view; }

    // Writes the PDF; a failure is told through the dialogs. True when written.
    bool saveAs(const QString &path);
    // Prints on a printer already set up; a failure is told through the dialogs.
    bool printOn(QPrinter &printer, int from = 0, int to = 0);
    // Writes the report's table as a spreadsheet: CSV for a path ending in
    // .csv, XLSX otherwise. A failure is told through the dialogs.
    bool saveSpreadsheet(const QString &path);

private:
    void printReport();
    void savePdf();
    void saveExcel();
    void zoomBy(double factor);

    std::unique_ptr<ReportDocument> m_doc;
    ui::Dialogs *m_dialogs;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_zoomLabel = nullptr;
};

} // namespace reports
