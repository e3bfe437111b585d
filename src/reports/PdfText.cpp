#include "PdfText.h"

#include <QGlyphRun>
#include <QMap>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>
#include <QVarLengthArray>

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace reports {

void PdfGlyphText::drawLine(QPainter &painter, const QTextLayout &layout, int line,
                            const QPointF &at)
{
    const auto key = qMakePair(&layout, line);
    auto it = m_lines.find(key);
    QList<QGlyphRun> runs;
    if (it == m_lines.end()) {
        runs = layout.lineAt(line).glyphRuns();
        QList<int> meanings;
        for (const PdfGlyph &glyph : glyphTextsOf(layout, line, runs, false, m_faces))
            meanings.append(meaningOf(glyph));
        it = m_lines.insert(key, {lineOf(meanings), {}});
    } else {
        // A line drawn again (a figure, a caption) keeps its runs from then
        // on; one drawn once (a name) keeps nothing.
        if (it->runs.isEmpty())
            it->runs = layout.lineAt(line).glyphRuns();
        runs = it->runs;
    }
    for (const QGlyphRun &run : std::as_const(runs)) {
        if (!run.glyphIndexes().isEmpty())
            painter.drawGlyphRun(at, run);
    }
    m_pages.last().append(it->line);
}

PdfGlyphText::PdfGlyphText(const QList<QList<PdfGlyph>> &pages)
{
    for (const QList<PdfGlyph> &page : pages) {
        QList<int> meanings;
        for (const PdfGlyph &glyph : page)
            meanings.append(meaningOf(glyph));
        m_pages.append(QList<int>{lineOf(meanings)});
    }
}

size_t qHash(const PdfGlyph &glyph, size_t seed)
{
    return qHashMulti(seed, glyph.glyph, glyph.text, glyph.drawnOver);
}

int PdfGlyphText::meaningOf(const PdfGlyph &glyph)
{
    const auto it = m_meaningIds.constFind(glyph);
    if (it != m_meaningIds.cend())
        return *it;
    m_meanings.append(glyph);
    return *m_meaningIds.insert(glyph, int(m_meanings.size() - 1));
}

int PdfGlyphText::lineOf(const QList<int> &meanings)
{
    const auto it = m_lineIds.constFind(meanings);
    if (it != m_lineIds.cend())
        return *it;
    m_lineMeanings.append(meanings);
    return *m_lineIds.insert(meanings, int(m_lineMeanings.size() - 1));
}

QList<PdfGlyph> PdfGlyphText::page(qsizetype index) const
{
    QList<PdfGlyph> glyphs;
    for (int line : m_pages.at(index)) {
        for (int id : m_lineMeanings.at(line))
            glyphs.append(m_meanings.at(id));
    }
    return glyphs;
}

QList<QList<PdfGlyph>> PdfGlyphText::pages() const
{
    QList<QList<PdfGlyph>> out;
    for (qsizetype p = 0; p < m_pages.size(); ++p)
        out.append(page(p));
    return out;
}

namespace {

// A face as the PDF writer tells fonts apart, or more finely: two faces
// taken for one would let a page go unread.
QString faceOf(const QRawFont &font)
{
    return font.familyName() + QLatin1Char('/') + font.styleName() + QLatin1Char('/') +
           QString::number(font.weight()) + QLatin1Char('/') + QString::number(int(font.style()));
}

} // namespace

QList<PdfGlyph> glyphTexts(const QTextLayout &layout, int line, bool letterByLetter)
{
    QList<std::pair<QRawFont, QString>> faces;
    return glyphTextsOf(layout, line, layout.lineAt(line).glyphRuns(), letterByLetter, faces);
}

QList<PdfGlyph> glyphTextsOf(const QTextLayout &layout, int index, const QList<QGlyphRun> &runs,
                             bool letterByLetter, QList<std::pair<QRawFont, QString>> &faces)
{
    const QTextLine line = layout.lineAt(index);
    struct Glyph
    {
        qsizetype font = 0; // in `fonts`
        quint32 id = 0;
        QPointF at;
        bool rtl = false;
        QVarLengthArray<int, 2> letters; // indexes in the layout's text
    };
    QList<QRawFont> fonts; // the line's, each once
    const auto fontOf = [&fonts](const QGlyphRun &run) { return fonts.indexOf(run.rawFont()); };
    QList<Glyph> glyphs;
    for (const QGlyphRun &run : runs) {
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        qsizetype font = fontOf(run);
        if (font < 0) {
            fonts.append(run.rawFont());
            font = fonts.size() - 1;
        }
        const bool rtl = run.flags().testFlag(QGlyphRun::RightToLeft);
        for (qsizetype i = 0; i < ids.size(); ++i)
            glyphs.append({font, ids.at(i), at.value(i), rtl, {}});
    }

    // Qt gives no glyph clusters, but it gives the glyphs of any piece of
    // the text: the glyphs of each letter, found among the line's by their
    // index and place, tell which letters each glyph stands for.
    const auto findGlyph = [&glyphs](qsizetype font, quint32 id, const QPointF &at) -> qsizetype {
        qsizetype best = -1;
        double bestDistance = 0;
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            if (glyphs.at(g).id != id || glyphs.at(g).font != font)
                continue;
            const double distance = (glyphs.at(g).at - at).manhattanLength();
            if (best < 0 || distance < bestDistance) {
                best = g;
                bestDistance = distance;
            }
        }
        return best;
    };
    const auto askLetters = [&](int from, int to) {
        for (int letter = from; letter < to; ++letter) {
            for (const QGlyphRun &run : line.glyphRuns(letter, 1)) {
                const qsizetype font = fontOf(run);
                const QList<quint32> ids = run.glyphIndexes();
                const QList<QPointF> at = run.positions();
                for (qsizetype i = 0; i < ids.size(); ++i) {
                    const qsizetype best = findGlyph(font, ids.at(i), at.value(i));
                    if (best >= 0 && !glyphs[best].letters.contains(letter))
                        glyphs[best].letters.append(letter);
                }
            }
        }
    };
    // Asking letter by letter costs a call into the layout per letter. A
    // piece of plain letters (no marks) drawn by one run with as many glyphs,
    // each at a place of its own, has one glyph per letter in the order of
    // its direction: the rightmost first right to left. Such pieces (the
    // whole line, else each word and each gap between words) are read from
    // one call; any other (ligatures, lam-alef drawn over one spot, marks,
    // mixed directions) is asked letter by letter.
    const QString text = layout.text();
    // `wholeLine`: the runs are the line's own, whose glyphs are the line's
    // in the same order.
    const auto onePerLetter = [&](const QList<QGlyphRun> &runs, int from, int to, bool wholeLine) {
        if (runs.size() != 1 || runs.first().glyphIndexes().size() != to - from)
            return false;
        for (int letter = from; letter < to; ++letter) {
            if (text.at(letter).isMark() || text.at(letter).isSurrogate())
                return false;
        }
        const QGlyphRun &run = runs.first();
        const qsizetype font = wholeLine ? 0 : fontOf(run);
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        QList<std::pair<double, qsizetype>> order; // place, glyph of the line
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const qsizetype g = wholeLine ? i : findGlyph(font, ids.at(i), at.value(i));
            if (g < 0 || !glyphs.at(g).letters.isEmpty())
                return false;
            order.append({at.value(i).x(), g});
        }
        const bool rtl = run.flags().testFlag(QGlyphRun::RightToLeft);
        std::sort(order.begin(), order.end(), [rtl](const auto &a, const auto &b) {
            return rtl ? a.first > b.first : a.first < b.first;
        });
        for (qsizetype k = 1; k < order.size(); ++k) {
            if (qAbs(order.at(k).first - order.at(k - 1).first) <= 1e-3)
                return false;
        }
        for (qsizetype k = 0; k < order.size(); ++k)
            glyphs[order.at(k).second].letters = {from + int(k)};
        return true;
    };
    const int end = line.textStart() + line.textLength();
    if (letterByLetter) {
        askLetters(line.textStart(), end);
    } else if (!onePerLetter(runs, line.textStart(), end, true)) {
        for (int from = line.textStart(); from < end;) {
            // A word, or the gap after one.
            const bool space = text.at(from).isSpace();
            int to = from + 1;
            while (to < end && text.at(to).isSpace() == space)
                ++to;
            if (!onePerLetter(line.glyphRuns(from, to - from), from, to, false))
                askLetters(from, to);
            from = to;
        }
    }

    // Glyphs with the same letters are one cluster: one glyph to a letter
    // when they are as many, else the first glyph gives all the letters.
    QList<PdfGlyph> out(glyphs.size());
    QString face;
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
        const QRawFont &font = fonts.at(glyphs.at(g).font);
        if (g == 0 || glyphs.at(g).font != glyphs.at(g - 1).font) {
            const auto known = std::find_if(faces.cbegin(), faces.cend(),
                                            [&font](const auto &f) { return f.first == font; });
            if (known != faces.cend()) {
                face = known->second;
            } else {
                face = faceOf(font);
                faces.append({font, face});
            }
        }
        out[g].face = face;
        out[g].glyph = glyphs.at(g).id;
    }
    // The glyphs chained by their first letter (slot 0: none), in order.
    const int start = line.textStart();
    const auto slotOf = [&](qsizetype g) {
        const auto &letters = glyphs.at(g).letters;
        return letters.isEmpty() ? 0 : letters.first() - start + 1;
    };
    QList<qsizetype> head(line.textLength() + 1, -1);
    QList<qsizetype> nextSame(glyphs.size(), -1);
    for (qsizetype g = glyphs.size() - 1; g >= 0; --g) {
        nextSame[g] = head.at(slotOf(g));
        head[slotOf(g)] = g;
    }
    QList<qsizetype> cluster;
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
        const auto &letters = glyphs.at(g).letters;
        cluster.clear();
        for (qsizetype h = head.at(slotOf(g)); h >= 0; h = nextSame.at(h)) {
            if (glyphs.at(h).letters == letters)
                cluster.append(h);
        }
        if (letters.size() == cluster.size() && !letters.isEmpty()) {
            out[g].text = text.at(letters.at(cluster.indexOf(g)));
        } else if (cluster.first() == g) {
            for (int letter : letters)
                out[g].text += text.at(letter);
        }
    }

    // Two letters on one spot (the alef of lam-alef in our print font is
    // drawn with no advance of its own over its lam) are given together by
    // the glyph with no advance, which is the one that tells the pair apart
    // (the lam is the same before every alef); it takes the other's width,
    // as text extraction places letters by the glyphs' widths.
    for (qsizetype g = 0; g + 1 < glyphs.size(); ++g) {
        const Glyph &a = glyphs.at(g);
        const Glyph &b = glyphs.at(g + 1);
        const QString &first = out.at(g).text;
        const QString &second = out.at(g + 1).text;
        if (first.isEmpty() || second.isEmpty() || first.front().isMark() ||
            second.front().isMark() || !(a.font == b.font) || a.rtl != b.rtl ||
            qAbs(a.at.x() - b.at.x()) > 1e-3 || out.at(g).drawnOver != 0)
            continue;
        // Right to left, the second glyph has no advance; left to right, the first.
        const qsizetype over = a.rtl ? g + 1 : g;
        const qsizetype under = a.rtl ? g : g + 1;
        out[over].text = first + second;
        out[over].drawnOver = a.rtl ? -1 : 1;
        out[under].text.clear();
    }

    // Poppler (pdftotext, the desktop's viewers) spreads the letters of one
    // glyph from left to right across it and then reads a right-to-left word
    // from right to left: the letters of a right-to-left ligature are given
    // in the order they stand on the page, so that "عبدالله" reads back whole.
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
        QString &own = out[g].text;
        if (!glyphs.at(g).rtl || own.size() < 2 ||
            std::any_of(own.cbegin(), own.cend(), [](QChar c) { return c.isMark(); }))
            continue;
        std::reverse(own.begin(), own.end());
    }

    // Right to left, the shaper draws a bracket (or another mirrored sign)
    // with the glyph of its mirror: "(" is drawn as ")". The glyph keeps the
    // sign the text had and says it was drawn mirrored; the file's text map
    // decides what it reads as (see glyphTextUpdate).
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
        const QString &own = out.at(g).text;
        out[g].mirrored = glyphs.at(g).rtl && std::any_of(own.cbegin(), own.cend(), [](QChar c) {
                              return c.hasMirrored() && c.mirroredChar() != c;
                          });
    }
    return out;
}

namespace {

// A PDF as Qt's writer lays it out: objects found through the
// cross-reference table of its last section.
class PdfFile
{
public:
    explicit PdfFile(const QByteArray &data) : m_data(data) { m_valid = readXref(); }

    bool valid() const { return m_valid; }
    const QByteArray &trailer() const { return m_trailer; }
    qint64 startXref() const { return m_startXref; }

    // The text of object `id` up to its stream or its end.
    QByteArray object(int id) const
    {
        const qsizetype from = bodyStart(id);
        if (from < 0)
            return {};
        const qsizetype end = m_data.indexOf("endobj", from);
        const qsizetype stream = m_data.indexOf("stream", from);
        const qsizetype to = stream >= 0 && (end < 0 || stream < end) ? stream : end;
        return to < 0 ? QByteArray() : m_data.mid(from, to - from);
    }

    // The data of stream object `id`, inflated when it is compressed.
    std::optional<QByteArray> stream(int id) const
    {
        const QByteArray dict = object(id);
        static const QRegularExpression lengthKey(
            QStringLiteral("/Length\\s+(\\d+)(\\s+\\d+\\s+R)?"));
        const QRegularExpressionMatch m = lengthKey.match(QString::fromLatin1(dict));
        if (!m.hasMatch())
            return std::nullopt;
        qsizetype length = m.captured(1).toLongLong();
        if (m.capturedLength(2) > 0)
            length = object(int(length)).trimmed().toLongLong();
        qsizetype from = bodyStart(id) + dict.size();
        if (!m_data.mid(from, 6).startsWith("stream"))
            return std::nullopt;
        from += 6;
        if (m_data.mid(from, 2) == "\r\n")
            from += 2;
        else if (m_data.mid(from, 1) == "\n")
            from += 1;
        if (length <= 0 || from + length > m_data.size())
            return std::nullopt;
        const QByteArray raw = m_data.mid(from, length);
        if (!dict.contains("/FlateDecode"))
            return raw;
        return inflate(raw);
    }

private:
    qsizetype bodyStart(int id) const
    {
        const qint64 at = m_offsets.value(id, -1);
        if (at < 0)
            return -1;
        const QByteArray head = QByteArray::number(id) + " 0 obj";
        if (m_data.mid(at, head.size()) != head)
            return -1;
        return at + head.size();
    }

    static std::optional<QByteArray> inflate(const QByteArray &raw)
    {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return std::nullopt;
        QByteArray out;
        char chunk[16384];
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        z.avail_in = uInt(raw.size());
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef *>(chunk);
            z.avail_out = sizeof chunk;
            status = ::inflate(&z, Z_NO_FLUSH);
            out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
            if (status == Z_BUF_ERROR && z.avail_in == 0)
                break;
        }
        inflateEnd(&z);
        if (status != Z_STREAM_END)
            return std::nullopt;
        return out;
    }

    bool readXref()
    {
        const qsizetype mark = m_data.lastIndexOf("startxref");
        if (mark < 0)
            return false;
        m_startXref =
            m_data.mid(mark + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
        if (m_startXref <= 0 || !m_data.mid(m_startXref, 4).startsWith("xref"))
            return false;
        const qsizetype trailerAt = m_data.indexOf("trailer", m_startXref);
        if (trailerAt < 0 || trailerAt > mark)
            return false;
        const QList<QByteArray> lines =
            m_data.mid(m_startXref + 4, trailerAt - m_startXref - 4).split('\n');
        int next = -1;
        int left = 0;
        for (const QByteArray &raw : lines) {
            const QList<QByteArray> parts = raw.simplified().split(' ');
            if (raw.simplified().isEmpty())
                continue;
            if (left == 0) { // a subsection: first object and count
                if (parts.size() != 2)
                    return false;
                next = parts.at(0).toInt();
                left = parts.at(1).toInt();
                continue;
            }
            if (parts.size() != 3)
                return false;
            if (parts.at(2) == "n")
                m_offsets.insert(next, parts.at(0).toLongLong());
            ++next;
            --left;
        }
        const qsizetype open = m_data.indexOf("<<", trailerAt);
        const qsizetype close = m_data.lastIndexOf(">>", mark);
        if (open < 0 || close < open)
            return false;
        m_trailer = m_data.mid(open + 2, close - open - 2);
        // A file updated before would need its earlier sections read too.
        return !m_trailer.contains("/Prev") && !m_offsets.isEmpty();
    }

    const QByteArray &m_data;
    QHash<int, qint64> m_offsets;
    QByteArray m_trailer;
    qint64 m_startXref = 0;
    bool m_valid = false;
};

// The object that `key` refers to in `dict` ("/Key 12 0 R"), or -1.
int reference(const QByteArray &dict, const char *key)
{
    const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(key)) +
                                QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Every "n 0 R" in `text`.
QList<int> references(const QByteArray &text)
{
    static const QRegularExpression re(QStringLiteral("(\\d+)\\s+0\\s+R"));
    QList<int> out;
    for (const QRegularExpressionMatch &m : re.globalMatch(QString::fromLatin1(text)))
        out.append(m.captured(1).toInt());
    return out;
}

// Where name `key` stands in `dict` (not a longer name that begins so), or -1.
qsizetype keyAt(const QByteArray &dict, const char *key)
{
    const qsizetype length = qstrlen(key);
    for (qsizetype at = dict.indexOf(key); at >= 0; at = dict.indexOf(key, at + 1)) {
        const char next = at + length < dict.size() ? dict.at(at + length) : ' ';
        if (!QChar::isLetterOrNumber(uchar(next)))
            return at;
    }
    return -1;
}

// The inside of the dictionary or array that follows `key` in `dict`.
QByteArray inner(const QByteArray &dict, const char *key, char open, char close)
{
    qsizetype at = keyAt(dict, key);
    if (at < 0)
        return {};
    at = dict.indexOf(open, at);
    if (at < 0)
        return {};
    int depth = 0;
    for (qsizetype i = at; i < dict.size(); ++i) {
        if (dict.at(i) == open)
            ++depth;
        else if (dict.at(i) == close && --depth == 0)
            return dict.mid(at + 1, i - at - 1);
    }
    return {};
}

struct PdfPage
{
    QList<int> contents;
    QHash<QByteArray, int> fonts; // resource name → font object
};

// The page objects under `node`, in order.
bool collectPages(const PdfFile &pdf, int node, QList<int> &pages, int depth = 0)
{
    const QByteArray dict = pdf.object(node);
    if (depth > 32 || dict.isEmpty())
        return false;
    if (dict.contains("/Type /Pages") || dict.contains("/Type/Pages")) {
        for (int kid : references(inner(dict, "/Kids", '[', ']'))) {
            if (!collectPages(pdf, kid, pages, depth + 1))
                return false;
        }
        return true;
    }
    pages.append(node);
    return true;
}

// The contents and fonts of page object `id`.
std::optional<PdfPage> readPage(const PdfFile &pdf, int id)
{
    const QByteArray dict = pdf.object(id);
    if (dict.isEmpty())
        return std::nullopt;
    PdfPage page;
    const int contents = reference(dict, "/Contents");
    page.contents =
        contents >= 0 ? QList<int>{contents} : references(inner(dict, "/Contents", '[', ']'));
    const int resourcesId = reference(dict, "/Resources");
    const QByteArray resources =
        resourcesId >= 0 ? pdf.object(resourcesId) : inner(dict, "/Resources", '<', '>');
    static const QRegularExpression entry(
        QStringLiteral("/([^\\s/<>\\[\\]()]+)\\s+(\\d+)\\s+0\\s+R"));
    const QString fonts = QString::fromLatin1(inner(resources, "/Font", '<', '>'));
    for (const QRegularExpressionMatch &m : entry.globalMatch(fonts))
        page.fonts.insert(m.captured(1).toLatin1(), m.captured(2).toInt());
    return page;
}

struct Shown
{
    QByteArray font; // resource name
    int code = 0;    // two-byte character code (Identity-H)
};

// The glyphs a content stream shows, in order. Qt's writer shows text with
// hex strings under a Type 0 font.
QList<Shown> shownGlyphs(const QByteArray &content)
{
    QList<Shown> out;
    QByteArray font;
    QList<QByteArrayView> hex; // hex strings since the last operator
    QByteArrayView lastName;
    const char *data = content.constData();
    const qsizetype n = content.size();
    const auto isSpace = [](char c) { return QChar::isSpace(uchar(c)) || c == 0; };
    const auto isDelimiter = [](char c) {
        return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
    };
    const auto nibble = [](char h) { return h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10; };
    for (qsizetype i = 0; i < n;) {
        const char c = data[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && data[i] != '\n' && data[i] != '\r')
                ++i;
        } else if (c == '(') {
            int depth = 0;
            for (; i < n; ++i) {
                if (data[i] == '\\')
                    ++i;
                else if (data[i] == '(')
                    ++depth;
                else if (data[i] == ')' && --depth == 0)
                    break;
            }
            ++i;
        } else if ((c == '<' || c == '>') && i + 1 < n && data[i + 1] == c) {
            i += 2;
        } else if (c == '<') {
            const qsizetype close = content.indexOf('>', i);
            if (close < 0)
                break;
            hex.append(QByteArrayView(data + i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            ++i;
        } else {
            const bool name = c == '/';
            qsizetype j = name ? i + 1 : i;
            while (j < n && !isSpace(data[j]) && !isDelimiter(data[j]))
                ++j;
            if (j == i)
                ++j;
            const QByteArrayView word(data + i, j - i);
            i = j;
            if (name) {
                lastName = word.sliced(1);
                continue;
            }
            const char first = word.front();
            if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.')
                continue; // a number
            if (word == "Tf") {
                font = lastName.toByteArray();
            } else if (word == "Tj" || word == "TJ" || word == "'" || word == "\"") {
                // Two bytes to a glyph (Identity-H), four hex digits.
                for (const QByteArrayView s : std::as_const(hex)) {
                    int code = 0;
                    int digits = 0;
                    for (const char h : s) {
                        if (isSpace(h))
                            continue;
                        code = code << 4 | nibble(h);
                        if (++digits == 4) {
                            out.append({font, code});
                            code = digits = 0;
                        }
                    }
                }
            } else if (word == "ID") { // inline image data, up to EI
                const qsizetype ei = content.indexOf("EI", i);
                i = ei < 0 ? n : ei + 2;
            }
            hex.clear();
        }
    }
    return out;
}

// The entries of a ToUnicode map as Qt writes it (bfchar and bfrange).
QMap<int, QString> readCMap(const QByteArray &cmap)
{
    QMap<int, QString> out;
    auto utf16 = [](const QByteArray &hex) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        QString s;
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            s.append(QChar(char16_t((uchar(bytes.at(k)) << 8) | uchar(bytes.at(k + 1)))));
        return s;
    };
    static const QRegularExpression hexString(QStringLiteral("<([0-9A-Fa-f]*)>"));
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &s : section.globalMatch(QString::fromLatin1(cmap))) {
        const bool range = s.captured(1) == QStringLiteral("bfrange");
        const QStringList lines = s.captured(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            QList<QByteArray> hexes;
            for (const QRegularExpressionMatch &h : hexString.globalMatch(line))
                hexes.append(h.captured(1).toLatin1());
            if (!range && hexes.size() == 2) {
                out.insert(hexes.at(0).toInt(nullptr, 16), utf16(hexes.at(1)));
            } else if (range && hexes.size() >= 3) {
                const int from = hexes.at(0).toInt(nullptr, 16);
                const int to = hexes.at(1).toInt(nullptr, 16);
                const bool list = line.contains(QLatin1Char('['));
                for (int code = from; code <= to && code - from < 0x10000; ++code) {
                    if (list) {
                        if (2 + code - from < hexes.size())
                            out.insert(code, utf16(hexes.at(2 + code - from)));
                    } else {
                        QString first = utf16(hexes.at(2));
                        if (!first.isEmpty())
                            first.back() = QChar(char16_t(first.back().unicode() + (code - from)));
                        out.insert(code, first);
                    }
                }
            }
        }
    }
    return out;
}

QByteArray writeCMap(const QMap<int, QString> &entries)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    const QList<int> codes = entries.keys();
    for (qsizetype from = 0; from < codes.size(); from += 100) { // at most 100 to a section
        const qsizetype count = qMin<qsizetype>(100, codes.size() - from);
        out += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = from; i < from + count; ++i) {
            out +=
                '<' + QByteArray::number(codes.at(i), 16).rightJustified(4, '0').toUpper() + "> <";
            const QString text = entries.value(codes.at(i)).left(256);
            for (const QChar ch : text)
                out += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

// The widths of a CID font's /W array ("c [w1 w2 ...]" and "c1 c2 w").
QMap<int, double> readWidths(QByteArray array)
{
    array.replace('[', " [ ").replace(']', " ] ");
    const QList<QByteArray> words = array.simplified().split(' ');
    QMap<int, double> out;
    for (qsizetype i = 0; i + 1 < words.size();) {
        const int first = words.at(i).toInt();
        if (words.at(i + 1) == "[") {
            int code = first;
            for (i += 2; i < words.size() && words.at(i) != "]"; ++i)
                out.insert(code++, words.at(i).toDouble());
            ++i;
        } else if (i + 2 < words.size()) {
            const int last = words.at(i + 1).toInt();
            for (int code = first; code <= last && code - first < 0x10000; ++code)
                out.insert(code, words.at(i + 2).toDouble());
            i += 3;
        } else {
            break;
        }
    }
    return out;
}

// `dict` (a CID font) with its /W array written from `widths`.
QByteArray withWidths(const QByteArray &dict, const QMap<int, double> &widths)
{
    QByteArray array = "/W [";
    int next = -1;
    for (auto w = widths.cbegin(); w != widths.cend(); ++w) {
        if (w.key() != next)
            array += (next < 0 ? "" : "]\n") + QByteArray::number(w.key()) + " [";
        array += QByteArray::number(w.value(), 'g', 10) + ' ';
        next = w.key() + 1;
    }
    array += next < 0 ? "]" : "]\n]";
    const qsizetype from = keyAt(dict, "/W");
    const QByteArray old = inner(dict, "/W", '[', ']');
    if (from < 0)
        return dict.trimmed().chopped(2) + array + "\n>>\n";
    const qsizetype to = dict.indexOf(old, from) + old.size() + 1; // past the closing bracket
    return dict.left(from) + array + dict.mid(to);
}

} // namespace

QByteArray withGlyphText(const QByteArray &pdf, const QList<QList<PdfGlyph>> &pages)
{
    return withGlyphText(pdf, PdfGlyphText(pages));
}

QByteArray withGlyphText(const QByteArray &pdf, const PdfGlyphText &glyphs)
{
    const QByteArray update = glyphTextUpdate(pdf, glyphs);
    if (update.isEmpty())
        return pdf;
    return pdf + update;
}

QByteArray glyphTextUpdate(const QByteArray &pdf, const PdfGlyphText &glyphs, bool everyPage)
{
    const PdfFile file(pdf);
    if (!file.valid())
        return {};
    QList<int> pageIds;
    const int root = reference(file.trailer(), "/Root");
    const int pagesRoot = root < 0 ? -1 : reference(file.object(root), "/Pages");
    if (pagesRoot < 0 || !collectPages(file, pagesRoot, pageIds) ||
        pageIds.size() != glyphs.pageCount())
        return {};

    // Each glyph shows as one code of one font throughout the file, so a
    // page tells something new only where it shows a glyph not seen before,
    // one seen only without letters of its own with letters now, or a glyph
    // drawn over another not seen so before. Only such pages are read back:
    // after the first few pages of a long report, hardly any. What a glyph
    // is (its face and number) is asked of each meaning once, and a line
    // that told nothing new never will, so each line is looked at until then.
    QHash<QPair<QString, quint32>, int> glyphIds;
    QList<int> glyphOf(glyphs.meaningCount()); // meaning → glyph number
    for (int m = 0; m < glyphs.meaningCount(); ++m) {
        const auto key = qMakePair(glyphs.meaning(m).face, glyphs.meaning(m).glyph);
        auto it = glyphIds.find(key);
        if (it == glyphIds.end())
            it = glyphIds.insert(key, int(glyphIds.size()));
        glyphOf[m] = *it;
    }
    QList<bool> seen(glyphIds.size(), false);
    QList<bool> lettered(glyphIds.size(), false);
    QList<bool> letteredUnmirrored(glyphIds.size(), false);
    QSet<QPair<int, int>> pairs; // glyph drawn over glyph
    QList<bool> lineKnown(glyphs.lineCount(), false);
    // The pairings of line `line` (glyph over glyph), by meaning.
    const auto forEachPair = [&](int line, const auto &f) {
        const QList<int> &meanings = glyphs.lineMeanings(line);
        for (qsizetype g = 0; g < meanings.size(); ++g) {
            const qsizetype under = g + glyphs.meaning(meanings.at(g)).drawnOver;
            if (under != g && under >= 0 && under < meanings.size())
                f(qMakePair(glyphOf.at(meanings.at(g)), glyphOf.at(meanings.at(under))));
        }
    };
    const auto tellsNew = [&](qsizetype page) {
        for (int line : glyphs.pageLines(page)) {
            if (lineKnown.at(line))
                continue;
            for (int m : glyphs.lineMeanings(line)) {
                const int glyph = glyphOf.at(m);
                const PdfGlyph &meaning = glyphs.meaning(m);
                if (!seen.at(glyph))
                    return true;
                if (!meaning.text.isEmpty() &&
                    (!lettered.at(glyph) || (!meaning.mirrored && !letteredUnmirrored.at(glyph))))
                    return true;
            }
            bool newPair = false;
            forEachPair(line, [&](const QPair<int, int> &pair) {
                newPair = newPair || !pairs.contains(pair);
            });
            if (newPair)
                return true;
            lineKnown[line] = true;
        }
        return false;
    };

    // What each code of each font stands for, from the pages whose glyphs
    // are those that were recorded, one for one; and which glyphs are drawn
    // over which (the first pairing of a glyph stands, whichever pages are
    // read).
    // A glyph drawn only for mirrored signs (brackets in right-to-left
    // text, and nowhere else in the file) reads as the sign the text had, so
    // that "(محمد)" reads back as written; one drawn for its own sign
    // anywhere (a bracket in Latin text) reads as the sign it shows, which
    // it then is wherever it stands.
    struct Code
    {
        QString text;          // the first letters given; empty for none of its own
        bool mirrored = false; // those letters are of a sign drawn mirrored
        bool ownSign = false;  // drawn for its own letters somewhere
        QString read() const
        {
            if (!mirrored || !ownSign)
                return text;
            QString shown = text;
            for (QChar &c : shown)
                c = c.mirroredChar();
            return shown;
        }
    };
    struct FontText
    {
        QMap<int, Code> texts;     // by code
        QHash<int, int> drawnOver; // code → the code it is drawn over
    };
    QMap<int, FontText> fonts; // by font object
    for (qsizetype p = 0; p < pageIds.size(); ++p) {
        if (!everyPage && !tellsNew(p))
            continue;
        const std::optional<PdfPage> pdfPage = readPage(file, pageIds.at(p));
        if (!pdfPage)
            return {};
        QList<Shown> shown;
        for (int id : std::as_const(pdfPage->contents)) {
            const std::optional<QByteArray> content = file.stream(id);
            if (!content)
                return {};
            shown += shownGlyphs(*content);
        }
        const QList<PdfGlyph> recordedPage = glyphs.page(p);
        if (shown.size() != recordedPage.size())
            continue;
        for (int line : glyphs.pageLines(p)) {
            for (int m : glyphs.lineMeanings(line)) {
                seen[glyphOf.at(m)] = true;
                if (!glyphs.meaning(m).text.isEmpty()) {
                    lettered[glyphOf.at(m)] = true;
                    if (!glyphs.meaning(m).mirrored)
                        letteredUnmirrored[glyphOf.at(m)] = true;
                }
            }
            forEachPair(line, [&](const QPair<int, int> &pair) { pairs.insert(pair); });
        }
        QByteArray fontName;
        int font = -1;
        for (qsizetype g = 0; g < shown.size(); ++g) {
            if (g == 0 || shown.at(g).font != fontName) {
                fontName = shown.at(g).font;
                font = pdfPage->fonts.value(fontName, -1);
            }
            if (font < 0)
                continue;
            const PdfGlyph &recorded = recordedPage.at(g);
            FontText &f = fonts[font];
            Code &code = f.texts[shown.at(g).code];
            if (code.text.isEmpty()) {
                code.text = recorded.text;
                code.mirrored = recorded.mirrored;
            }
            if (!recorded.text.isEmpty() && !recorded.mirrored)
                code.ownSign = true;
            const qsizetype under = g + recorded.drawnOver;
            if (under != g && under >= 0 && under < shown.size() &&
                shown.at(under).font == shown.at(g).font && !f.drawnOver.contains(shown.at(g).code))
                f.drawnOver.insert(shown.at(g).code, shown.at(under).code);
        }
    }

    // The new objects, appended with a cross-reference section of their own.
    QByteArray out;
    if (!pdf.endsWith('\n'))
        out += '\n';
    QMap<int, qint64> offsets;
    const auto append = [&](int id, const QByteArray &body) {
        offsets.insert(id, pdf.size() + out.size());
        out += QByteArray::number(id) + " 0 obj\n" + body + "endobj\n";
    };
    for (auto font = fonts.cbegin(); font != fonts.cend(); ++font) {
        const QByteArray dict = file.object(font.key());
        const int map = reference(dict, "/ToUnicode");
        if (map < 0 || offsets.contains(map))
            continue;
        const std::optional<QByteArray> old = file.stream(map);
        QMap<int, QString> entries = old ? readCMap(*old) : QMap<int, QString>();
        for (auto code = font->texts.cbegin(); code != font->texts.cend(); ++code) {
            if (code->text.isEmpty())
                entries.remove(code.key()); // its letters are given by another glyph
            else
                entries.insert(code.key(), code->read());
        }
        const QByteArray cmap = writeCMap(entries);
        append(map, "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap +
                        "endstream\n");

        // A glyph drawn over another takes its width, which text extraction
        // measures it by; the other, with no letters of its own, gets none.
        // Every glyph is placed by its own position, so nothing drawn moves.
        const int cidFont = references(inner(dict, "/DescendantFonts", '[', ']')).value(0, -1);
        const QByteArray cidDict = cidFont < 0 ? QByteArray() : file.object(cidFont);
        QMap<int, double> widths = readWidths(inner(cidDict, "/W", '[', ']'));
        const QMap<int, double> before = widths;
        for (auto over = font->drawnOver.cbegin(); over != font->drawnOver.cend(); ++over) {
            if (!font->texts.value(over.value()).text.isEmpty())
                continue; // the glyph under it has letters of its own elsewhere
            widths[over.key()] = before.value(over.key()) + before.value(over.value());
            widths[over.value()] = 0;
        }
        if (widths != before && !offsets.contains(cidFont))
            append(cidFont, withWidths(cidDict, widths));
    }
    if (offsets.isEmpty())
        return {};
    const qint64 xref = pdf.size() + out.size();
    out += "xref\n";
    for (auto o = offsets.cbegin(); o != offsets.cend(); ++o) {
        out += QByteArray::number(o.key()) + " 1\n" +
               QByteArray::number(o.value()).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<<" + file.trailer() + "/Prev " + QByteArray::number(file.startXref()) +
           "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace reports
