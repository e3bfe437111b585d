#include "ReportDocument.h"

#include "ReportError.h"
#include "data/ArabicText.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>

namespace reports {

ReportDocument::ReportDocument(ReportContent content) : m_layout(std::move(content)) {}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_layout.content().layout.orientation,
                       QMarginsF(0, 0, 0, 0));
}

bool ReportDocument::paintPages(QPainter &painter, double scale, int from, int to,
                                const std::function<void()> &newPage,
                                const Progress &progress) const
{
    const int count = pages();
    const int first = from > 0 ? from : 1;
    const int last = to > 0 ? qMin(to, count) : count;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            newPage();
        painter.save();
        painter.scale(scale, scale);
        paintPage(&painter, page - 1);
        painter.restore();
        if (progress && !progress(page - first + 1, last - first + 1))
            return false;
    }
    return true;
}

bool ReportDocument::writePdf(const QString &path, const Progress &progress) const
{
    // The writer goes on after a failed write; the file keeps the first
    // failure and reports it when it is to be renamed into place.
    data::OutputFile file(path);
    writingFile([&] { file.begin(); });
    bool done = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kDpi);
        writer.setPageLayout(pageLayout());
        writer.setCreator(QStringLiteral("Tavrin"));
        writer.setTitle(title());
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("تعذرت كتابة الملف %1").arg(data::pathText(path)));
        const double scale = double(writer.logicalDpiX()) / kDpi;
        done = paintPages(
            painter, scale, 0, 0, [&writer] { writer.newPage(); }, progress);
        painter.end();
    }
    if (!done)
        return false; // the file is dropped, an older one untouched
    writingFile([&] { file.commit(); });
    return true;
}

} // namespace reports
