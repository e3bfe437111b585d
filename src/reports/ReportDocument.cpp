#include "ReportDocument.h"

#include "PdfText.h"
#include "ReportError.h"
#include "data/ArabicText.h"
#include "data/OutputFile.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>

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

bool ReportDocument::paintPdf(QIODevice *out, PdfGlyphText *glyphs, const Progress &progress) const
{
    QPdfWriter writer(out);
    writer.setResolution(kDpi);
    writer.setPageLayout(pageLayout());
    writer.setCreator(QStringLiteral("Tavrin"));
    writer.setTitle(title());
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("تعذر إنشاء ملف PDF"));
    m_layout.recordGlyphText(glyphs);
    const auto stopRecording = qScopeGuard([this] { m_layout.recordGlyphText(nullptr); });
    const bool done = paintPages(
        painter, double(writer.logicalDpiX()) / kDpi, 0, 0,
        [&writer, glyphs] {
            writer.newPage();
            if (glyphs)
                glyphs->startPage();
        },
        progress);
    painter.end();
    return done;
}

bool ReportDocument::writePdf(const QString &path, const Progress &progress) const
{
    // Painted in memory first: Qt's writer maps ligature glyphs to no
    // letters, and the text maps are mended before the file is written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfGlyphText glyphs;
    bool done = false;
    try {
        done = paintPdf(&buffer, &glyphs, progress);
    } catch (const ReportError &) {
        throw ReportError(QStringLiteral("تعذرت كتابة الملف %1").arg(data::pathText(path)));
    }
    if (!done)
        return false; // nothing written, an older file untouched
    // Written whole or not at all: an earlier file stays until the new one
    // is complete (a full disk named as such).
    writingFile([&] { data::writeWholeFile(path, withGlyphText(buffer.data(), glyphs.pages())); });
    return true;
}

} // namespace reports
