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

#include <utility>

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
    writingFile([&] { data::writeWholeFile(path, withGlyphText(buffer.data(), glyphs)); });
    return true;
}

bool ReportDocument::writePdfByParts(ReportContent content, const QString &path,
                                     const Progress &progress)
{
    if (!content.layout.isLetter() || content.letters.isEmpty())
        return ReportDocument(std::move(content)).writePdf(path, progress);
    QList<ReportContent::Letter> letters = std::exchange(content.letters, {});
    const int total = int(letters.size());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfGlyphText glyphs;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), content.layout.orientation,
                                         QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("Tavrin"));
        writer.setTitle(content.title);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("تعذرت كتابة الملف %1").arg(data::pathText(path)));
        const double scale = double(writer.logicalDpiX()) / kDpi;
        int painted = 0;
        for (int from = 0; from < total; from += kLettersPerPart) {
            ReportContent part = content;
            // Moved out, so that each letter's texts go with its part.
            for (int i = from; i < qMin(total, from + kLettersPerPart); ++i)
                part.letters.append(std::move(letters[i]));
            ReportLayout layout(std::move(part));
            layout.numberPages(from, total);
            layout.recordGlyphText(&glyphs);
            for (int page = 0; page < layout.pageCount(); ++page) {
                if (painted > 0) {
                    writer.newPage();
                    glyphs.startPage();
                }
                painter.save();
                painter.scale(scale, scale);
                layout.paintPage(&painter, page);
                painter.restore();
                ++painted;
                if (progress && !progress(painted, total)) {
                    painter.end();
                    return false; // nothing written, an older file untouched
                }
            }
            // The part's shaped lines go with it; so must what was noted of them.
            layout.recordGlyphText(nullptr);
            glyphs.forgetLines();
        }
        painter.end();
    }
    // The file as Qt's writer gave it, then its text maps mended, written
    // whole or not at all.
    const QByteArray update = glyphTextUpdate(buffer.data(), glyphs);
    writingFile([&] {
        data::OutputFile file(path);
        file.begin();
        file.write(buffer.data());
        file.write(update);
        file.commit();
    });
    return true;
}

} // namespace reports
