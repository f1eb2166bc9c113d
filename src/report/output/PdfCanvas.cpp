/*
 * Turns QPainter calls into a PDF 1.4 file written to a QIODevice, with no printer objects
 * involved. begin() writes the header and opens the first page. Each draw call appends PDF
 * operators in device pixels to the page's content, and only emits colour, alpha, line style, clip
 * and transformation changes when they differ from what the open graphics group already has.
 * newPage() and end() wrap that content in a pixels-to-points transform and write it with its page
 * object. end() then writes the Type 3 fonts built from the glyphs used, one resource dictionary
 * shared by all pages, the page tree, catalog, info and cross-reference table. Objects are
 * numbered in allocation order and may be written in any order, because the xref table records
 * each object's byte offset.
 */
#include "report/output/PdfCanvas.h"

#include "report/output/PdfFontCache.h"
#include "report/output/PdfSyntax.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>
#include <QVarLengthArray>

#include <climits>
#include <cmath>
#include <list>
#include <vector>

using PdfSyntax::appendInteger;
using PdfSyntax::appendNumber;

namespace {

// Scale from device pixels to points. finishPage uses it to map the page's pixel coordinates onto
// the MediaBox.
constexpr double kPointsPerDevicePixel = 72.0 / PdfCanvas::kResolution;
// Glyph codes of one Type 3 font object are single bytes; code 0 is left out.
constexpr int kCodesPerFont = 255;
// Content streams and ToUnicode maps shorter than this are written uncompressed.
constexpr qsizetype kCompressFrom = 2048; // bytes

// Objects every document has, numbered before any other.
enum FixedObject
{
    // Page dictionaries hard-code "/Parent 2 0 R" and "/Resources 3 0 R", and the trailer
    // hard-codes "/Root 1 0 R /Info 4 0 R", so these numbers must not change. FixedObjects is
    // their count: begin() reserves four offsets, so allocateObject() starts at 5.
    CatalogObject = 1,
    PagesObject,
    ResourcesObject,
    InfoObject,
    FixedObjects = InfoObject
};

// An image ready to be written as an image XObject (and its soft mask when it has alpha).
struct EncodedImage
{
    int width = 0;
    int height = 0;
    bool gray = false;
    QByteArray pixels; // compressed
    QByteArray alpha;  // compressed, empty without alpha
};

// Three layouts: RGB plus a separate alpha plane, one gray byte per pixel, or RGB triples. Each
// plane is deflated for use as a FlateDecode image stream.
EncodedImage encodeImage(const QImage &source)
{
    EncodedImage encoded;
    encoded.width = source.width();
    encoded.height = source.height();
    QByteArray pixels;
    QByteArray alpha;
    if (source.hasAlphaChannel()) {
        // Taken unpremultiplied so the colour bytes are the true colours and the alpha plane can
        // serve as a soft mask.
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        pixels.reserve(image.width() * image.height() * 3);
        alpha.reserve(image.width() * image.height());
        bool opaque = true;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                pixels.append(char(qRed(line[x])));
                pixels.append(char(qGreen(line[x])));
                pixels.append(char(qBlue(line[x])));
                alpha.append(char(qAlpha(line[x])));
                opaque = opaque && qAlpha(line[x]) == 255;
            }
        }
        // An image whose alpha is 255 everywhere gets no soft mask.
        if (opaque)
            alpha.clear();
    } else if (source.isGrayscale()) {
        const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
        encoded.gray = true;
        pixels.reserve(image.width() * image.height());
        for (int y = 0; y < image.height(); ++y)
            pixels.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width());
    } else {
        const QImage image = source.convertToFormat(QImage::Format_RGB888);
        pixels.reserve(image.width() * image.height() * 3);
        for (int y = 0; y < image.height(); ++y)
            pixels.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 3);
    }
    encoded.pixels = PdfSyntax::deflate(pixels, PdfSyntax::Level::Fast);
    if (!alpha.isEmpty())
        encoded.alpha = PdfSyntax::deflate(alpha, PdfSyntax::Level::Fast);
    return encoded;
}

// Compressed images kept across documents per thread: a label's logo is compressed once, not
// once per label. Small and bounded; the template cache keeps the same QImage (same cache key)
// for as long as the template is unchanged.
class ImageCache
{
public:
    static ImageCache &forThisThread()
    {
        thread_local ImageCache cache;
        return cache;
    }

    EncodedImage get(const QImage &image)
    {
        const qint64 key = image.cacheKey();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == key) {
                // A hit moves the entry to the front, so the entries evicted are the ones unused
                // longest.
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().second;
            }
        }
        EncodedImage encoded = encodeImage(image);
        m_bytes += encoded.pixels.size() + encoded.alpha.size();
        m_entries.emplace_front(key, encoded);
        // Evicts from the back while there are more than 16 entries or more than 32 MiB in all.
        // The size() > 1 test keeps the entry just added, even when it alone exceeds the byte
        // limit.
        while (m_entries.size() > 1 && (m_entries.size() > kMaxEntries || m_bytes > kMaxBytes)) {
            m_bytes -= m_entries.back().second.pixels.size() + m_entries.back().second.alpha.size();
            m_entries.pop_back();
        }
        return encoded;
    }

private:
    static constexpr std::size_t kMaxEntries = 16;
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
    std::list<std::pair<qint64, EncodedImage>> m_entries;
    qint64 m_bytes = 0;
};

// Gradients are reduced to the colour of their first stop, or black when they have no stops, so
// they print as one flat colour.
QColor brushColor(const QBrush &brush)
{
    if (const QGradient *gradient = brush.gradient()) {
        const QGradientStops stops = gradient->stops();
        return stops.isEmpty() ? QColor(Qt::black) : stops.first().second;
    }
    return brush.color();
}

// Uniform scale factor of a transformation. For example, scale(2, 2) has determinant 4, which
// gives 2.
double lengthScale(const QTransform &matrix)
{
    return std::sqrt(std::abs(matrix.determinant()));
}

} // namespace

class PdfCanvasEngine : public QPaintEngine
{
public:
    // Claims every feature, so QPainter hands transformations, clips and brushes to this engine
    // instead of emulating them. Pages default to A4 portrait with no margins until
    // setPageLayout().
    explicit PdfCanvasEngine(QIODevice *device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device)
    {
        m_layout = m_nextLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }

    QString title;
    QString creator;

    // The layout always applies from the next newPage(). It also replaces the current page's
    // layout while that page has no content yet, so setting it before the first drawing sizes the
    // first page. metric() reports m_layout.
    void setPageLayout(const QPageLayout &layout)
    {
        m_nextLayout = layout;
        if (!m_pageStarted || m_content.isEmpty())
            m_layout = layout;
    }

    const QPageLayout &pageLayout() const { return m_layout; }

    bool newPage()
    {
        if (!isActive())
            return false;
        // The finished page keeps the layout it was drawn with; the new one takes m_nextLayout.
        finishPage();
        m_layout = m_nextLayout;
        startPage();
        return !m_failed;
    }

    bool begin(QPaintDevice *) override
    {
        if (!m_device || !m_device->isWritable())
            return false;
        m_offsets.assign(FixedObjects, -1);
        // The second line is a comment of four bytes above 127, the usual PDF marker that the file
        // holds binary data.
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        startPage();
        return !m_failed;
    }

    bool end() override
    {
        // Fonts come after the last page because only then is each font's glyph set complete.
        // Resources come after fonts and images because they list those objects' numbers. The
        // trailer comes last because it needs every offset. The result is false if any device
        // write came up short.
        finishPage();
        writeFonts();
        writeResources();
        writeTrailer();
        flush();
        return !m_failed;
    }

    Type type() const override { return QPaintEngine::User; }

    // Only records the painter's state. Operators are emitted lazily by ensureGroup() and
    // prepare() when something is drawn.
    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_matrix = state.transform();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyOpacity)
            m_opacity = state.opacity();
        if (flags & DirtyHints)
            m_smoothImages = state.renderHints().testFlag(QPainter::SmoothPixmapTransform);
        if (flags & DirtyClipEnabled) {
            m_clipEnabled = state.isClipEnabled();
            // Switching clipping on or off bumps the version, so the next drawing opens a new
            // group with or without the clip paths.
            ++m_clipVersion;
        }
        if (flags & DirtyClipPath) {
            setClip(state.clipPath(), state.clipOperation());
        } else if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            setClip(path, state.clipOperation());
        }
    }

    void drawRects(const QRectF *rects, int count) override
    {
        const bool fill = hasFill(), stroke = hasStroke();
        if (!(fill || stroke) || count <= 0)
            return;
        prepare(fill, stroke);
        for (int i = 0; i < count; ++i) {
            // All rectangles become subpaths of one path, filled or stroked by a single operator.
            numbers({rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height()});
            m_content.append("re\n");
        }
        paintOperator(fill, stroke, false);
    }

    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawLines(const QLineF *lines, int count) override
    {
        if (!hasStroke() || count <= 0)
            return;
        prepare(false, true);
        for (int i = 0; i < count; ++i) {
            // Each line is its own moveto/lineto subpath; one S strokes them all.
            numbers({lines[i].x1(), lines[i].y1()});
            m_content.append("m ");
            numbers({lines[i].x2(), lines[i].y2()});
            m_content.append("l\n");
        }
        m_content.append("S\n");
    }

    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // A polyline is stroked only and left open. OddEvenMode selects the even-odd fill, and the
        // other modes use nonzero winding.
        const bool polyline = mode == PolylineMode;
        const bool fill = !polyline && hasFill(), stroke = hasStroke();
        if (!(fill || stroke) || count <= 0)
            return;
        prepare(fill, stroke);
        for (int i = 0; i < count; ++i) {
            numbers({points[i].x(), points[i].y()});
            m_content.append(i == 0 ? "m\n" : "l\n");
        }
        if (!polyline)
            m_content.append("h\n");
        paintOperator(fill, stroke, mode == OddEvenMode);
    }

    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QList<QPointF> converted;
        converted.reserve(count);
        for (int i = 0; i < count; ++i)
            converted.append(QPointF(points[i]));
        drawPolygon(converted.constData(), count, mode);
    }

    void drawPath(const QPainterPath &path) override
    {
        const bool fill = hasFill(), stroke = hasStroke();
        if (!(fill || stroke) || path.isEmpty())
            return;
        prepare(fill, stroke);
        PdfSyntax::appendPath(m_content, path);
        paintOperator(fill, stroke, path.fillRule() == Qt::OddEvenFill);
    }

    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags) override
    {
        if (image.isNull() || target.isEmpty())
            return;
        // The source rectangle is rounded out to whole pixels and limited to the image. A part is
        // copied, which gives it a new cache key, so it is encoded again on each draw.
        const QRect part = source.toAlignedRect().intersected(image.rect());
        if (part.isEmpty())
            return;
        const int object = imageObject(part == image.rect() ? image : image.copy(part));
        ensureGroup();
        setAlpha(m_opacity, m_strokeAlpha);
        m_content.append("q ");
        // Maps the image's unit square onto the target. The negative height with origin y + height
        // puts the first row at the top. For target (10, 20, 100, 50) the matrix is "100 0 0 -50
        // 10 70", so unit (0,1) lands on (10,20) and (0,0) on (10,70).
        numbers({target.width(), 0, 0, -target.height(), target.x(), target.y() + target.height()});
        m_content.append("cm /Im");
        appendInteger(m_content, object);
        m_content.append(" Do Q\n");
    }

    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        if (!drawTextAsText(position, item))
            QPaintEngine::drawTextItem(position, item); // filled outlines
    }

private:
    struct ClipPath
    {
        // Mapped through the transformation current at setClip(), so the clip stays put when the
        // matrix changes later. ensureGroup() writes it before the group's cm.
        QPainterPath path; // device pixels
        bool evenOdd = false;
    };

    struct FontObject
    {
        // One Type 3 font object of one face, with at most 255 glyphs under codes 1 to 255 in
        // order of first use. Each code c is at glyphs[c - 1] and text[c - 1].
        int object = 0;
        std::shared_ptr<PdfFontCache::Face> face;
        QHash<quint32, int> codes; // glyph -> code
        QList<quint32> glyphs;     // by code - 1
        QStringList text;          // by code - 1: the characters the glyph stands for
    };

    // --- output -----------------------------------------------------------------------------

    void write(const QByteArray &bytes)
    {
        m_out.append(bytes);
        // Counts buffered bytes too, so beginObject() and the xref get true file offsets. After a
        // failed write the buffer is dropped, but the count keeps going.
        m_written += bytes.size();
        if (m_out.size() >= 256 * 1024)
            flush();
    }

    void write(const char *text) { write(QByteArray::fromRawData(text, int(qstrlen(text)))); }

    void flush()
    {
        if (m_out.isEmpty())
            return;
        if (!m_failed && m_device->write(m_out) != m_out.size())
            m_failed = true;
        m_out.clear();
    }

    int allocateObject()
    {
        m_offsets.push_back(-1);
        // Object number equals the vector's size after the push, so object N's offset sits at
        // index N - 1, with -1 until beginObject() writes it.
        return int(m_offsets.size());
    }

    void beginObject(int object)
    {
        m_offsets[std::size_t(object - 1)] = m_written;
        QByteArray head;
        appendInteger(head, object);
        head.append(" 0 obj\n");
        write(head);
    }

    void writeObject(int object, const QByteArray &body)
    {
        beginObject(object);
        write(body);
        write("\nendobj\n");
    }

    // Compressed when that is worth its time: a stream of a few hundred bytes costs more to
    // compress than it saves.
    void writeContentStream(int object, const QByteArray &content)
    {
        if (content.size() < kCompressFrom)
            writeStream(object, QByteArray(), content);
        else
            writeStream(object, QByteArrayLiteral(" /Filter /FlateDecode"),
                        PdfSyntax::deflate(content, PdfSyntax::Level::Fast));
    }

    // `dictionary` without its brackets and /Length; `data` as it goes into the file.
    void writeStream(int object, const QByteArray &dictionary, const QByteArray &data)
    {
        beginObject(object);
        QByteArray head("<<");
        head.append(dictionary);
        head.append(" /Length ");
        // /Length is the size of the data as stored, after any compression.
        appendInteger(head, data.size());
        head.append(" >>\nstream\n");
        write(head);
        write(data);
        write("\nendstream\nendobj\n");
    }

    // --- pages ------------------------------------------------------------------------------

    void startPage()
    {
        m_content.clear();
        // m_groupOpen is reset because every group of the previous page was closed with its
        // content.
        m_pageStarted = true;
        m_groupOpen = false;
    }

    void finishPage()
    {
        if (!m_pageStarted)
            return;
        m_pageStarted = false;
        // Closing the open group keeps each page's q/Q pairs balanced.
        closeGroup();
        const QRectF paper = m_layout.fullRect(QPageLayout::Point);
        QByteArray content("q ");
        // Maps device pixels, y downwards, to points, y upwards: pixel (x, y) goes to (k·x, H −
        // k·y), so pixel row 0 lies on the top edge of the MediaBox.
        numbers(content, {kPointsPerDevicePixel, 0, 0, -kPointsPerDevicePixel, 0, paper.height()});
        content.append("cm\n");
        content.append(m_content);
        content.append("Q\n");
        // The content stream is numbered just before its page object, so a page's contents are
        // always its own number minus one.
        const int contents = allocateObject();
        writeContentStream(contents, content);
        const int page = allocateObject();
        // Every page points to the one resources object, which lists every font, image and alpha
        // state of the document.
        QByteArray body("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
        numbers(body, {paper.width(), paper.height()});
        body.append("] /Resources 3 0 R /Contents ");
        appendInteger(body, contents);
        body.append(" 0 R >>");
        writeObject(page, body);
        m_pages.append(page);
        m_content.clear();
    }

    void writeFonts()
    {
        for (FontObject &font : m_fonts) {
            QByteArray charProcs("/CharProcs <<");
            QByteArray differences("/Encoding << /Type /Encoding /Differences [1");
            QByteArray widths("/Widths [");
            QRectF bounds;
            PdfFontCache &cache = PdfFontCache::forThisThread();
            for (const quint32 index : std::as_const(font.glyphs)) {
                // Each procedure comes from the font cache already deflated and goes into the file
                // as it is, under FlateDecode.
                const PdfFontCache::Glyph glyph = cache.glyph(*font.face, index);
                const int procedure = allocateObject();
                writeStream(procedure, QByteArrayLiteral(" /Filter /FlateDecode"), glyph.procedure);
                charProcs.append(" /g");
                appendInteger(charProcs, index);
                charProcs.append(' ');
                appendInteger(charProcs, procedure);
                charProcs.append(" 0 R");
                differences.append(" /g");
                appendInteger(differences, index);
                appendNumber(widths, glyph.advance);
                widths.append(' ');
                // The union of the glyph boxes is the fallback FontBBox, used when the face itself
                // reports empty bounds.
                bounds = bounds.united(glyph.bounds);
            }
            const int toUnicode = allocateObject();
            writeContentStream(toUnicode, unicodeMap(font));

            if (!font.face->bounds.isEmpty())
                bounds = font.face->bounds;
            // Glyph procedures and widths are in font units. For example, unitsPerEm 1000 gives a
            // FontMatrix of 0.001, so an advance of 500 is half the text size.
            const double unit = 1.0 / font.face->unitsPerEm;
            QByteArray body("<< /Type /Font /Subtype /Type3 /FontBBox [");
            numbers(body, {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()});
            body.append("] /FontMatrix [");
            numbers(body, {unit, 0, 0, unit, 0, 0});
            body.append("] ");
            body.append(charProcs);
            body.append(" >> ");
            body.append(differences);
            // Codes run from 1 to the glyph count, matching /Differences starting at 1 and one
            // width per glyph.
            body.append("] >> /FirstChar 1 /LastChar ");
            appendInteger(body, font.glyphs.size());
            body.append(' ');
            body.append(widths);
            body.append("] /Resources << >> /ToUnicode ");
            appendInteger(body, toUnicode);
            body.append(" 0 R >>");
            writeObject(font.object, body);
        }
    }

    static QByteArray unicodeMap(const FontObject &font)
    {
        // A one-byte code space, 00 to FF, matching the single-byte codes of the Type 3 fonts.
        QByteArray map("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n");
        const int count = int(font.text.size());
        // bfchar blocks hold at most 100 entries each. For example, 230 glyphs give blocks of 100,
        // 100 and 30.
        for (int first = 0; first < count; first += 100) {
            const int last = std::min(count, first + 100);
            appendInteger(map, last - first);
            map.append(" beginbfchar\n");
            for (int i = first; i < last; ++i) {
                map.append('<');
                PdfSyntax::appendHexByte(map, unsigned(i + 1));
                map.append("> <");
                // A code maps to the character the glyph was first drawn for; a later use for
                // another character keeps that first text.
                PdfSyntax::appendUtf16Hex(map, font.text.at(i));
                map.append(">\n");
            }
            map.append("endbfchar\n");
        }
        map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
        return map;
    }

    void writeResources()
    {
        QByteArray body("<< /ProcSet [/PDF /Text /ImageB /ImageC]");
        // Resources are named by prefix and object number ("/T12", "/Im7").
        const auto named = [&body](const char *dictionary, const char *prefix, const QList<int> &objects) {
            if (objects.isEmpty())
                return;
            body.append(dictionary);
            body.append(" <<");
            for (const int object : objects) {
                body.append(prefix);
                appendInteger(body, object);
                body.append(' ');
                appendInteger(body, object);
                body.append(" 0 R");
            }
            body.append(" >>");
        };
        QList<int> fonts;
        for (const FontObject &font : m_fonts)
            fonts.append(font.object);
        named(" /Font", " /T", fonts);
        named(" /XObject", " /Im", m_images);
        if (!m_alphaStates.isEmpty()) {
            body.append(" /ExtGState <<");
            for (const int key : std::as_const(m_alphaStates)) {
                body.append(" /GS");
                appendInteger(body, key);
                body.append(" << /ca ");
                // The key packs both alphas: fill 128 and stroke 255 give key 33023, written as
                // "/GS33023 << /ca 0.502 /CA 1 >>".
                appendNumber(body, (key >> 8) / 255.0);
                body.append(" /CA ");
                appendNumber(body, (key & 0xFF) / 255.0);
                body.append(" >>");
            }
            body.append(" >>");
        }
        body.append(" >>");
        writeObject(ResourcesObject, body);
    }

    void writeTrailer()
    {
        QByteArray pages("<< /Type /Pages /Kids [");
        for (const int page : std::as_const(m_pages)) {
            appendInteger(pages, page);
            pages.append(" 0 R ");
        }
        pages.append("] /Count ");
        appendInteger(pages, m_pages.size());
        pages.append(" >>");
        writeObject(PagesObject, pages);
        writeObject(CatalogObject, QByteArrayLiteral("<< /Type /Catalog /Pages 2 0 R >>"));

        QByteArray info("<< /Producer ");
        info.append(PdfSyntax::textString(QStringLiteral("Spoolex")));
        if (!title.isEmpty())
            info.append(" /Title ").append(PdfSyntax::textString(title));
        if (!creator.isEmpty())
            info.append(" /Creator ").append(PdfSyntax::textString(creator));
        info.append(" /CreationDate (D:");
        // The creation date is written in UTC, hence the Z suffix.
        info.append(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1());
        info.append("Z) >>");
        writeObject(InfoObject, info);

        // startxref must give the byte offset where the xref keyword starts, which is everything
        // written so far.
        const qint64 table = m_written;
        QByteArray xref("xref\n0 ");
        // One more than the allocated objects, for the free entry of object 0.
        appendInteger(xref, qint64(m_offsets.size()) + 1);
        xref.append("\n0000000000 65535 f \n");
        for (const qint64 offset : m_offsets) {
            // Twenty bytes each: ten digits of offset, generation, kind.
            if (offset < 0) {
                xref.append("0000000000 65535 f \n");
                continue;
            }
            // Every entry is exactly 20 bytes: a ten-digit offset, the generation 00000, n and a
            // two-byte line end. The digits are filled from the right, so offset 1234 becomes
            // "0000001234 00000 n \n".
            char entry[20] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                              ' ', '0', '0', '0', '0', '0', ' ', 'n', ' ', '\n'};
            qint64 rest = offset;
            for (int i = 9; i >= 0 && rest > 0; --i, rest /= 10)
                entry[i] = char('0' + rest % 10);
            xref.append(entry, 20);
        }
        xref.append("trailer\n<< /Size ");
        appendInteger(xref, qint64(m_offsets.size()) + 1);
        xref.append(" /Root 1 0 R /Info 4 0 R >>\nstartxref\n");
        appendInteger(xref, table);
        xref.append("\n%%EOF\n");
        write(xref);
    }

    // --- graphics state ---------------------------------------------------------------------

    void setClip(const QPainterPath &path, Qt::ClipOperation operation)
    {
        // Any clip change bumps the version so ensureGroup() opens a new group.
        ++m_clipVersion;
        if (operation == Qt::NoClip) {
            m_clips.clear();
            m_clipEnabled = false;
            return;
        }
        if (operation == Qt::ReplaceClip)
            m_clips.clear();
        // Operations other than NoClip and ReplaceClip append a path, and each path written with W
        // n narrows the clip further.
        m_clips.push_back({m_matrix.map(path), path.fillRule() == Qt::OddEvenFill});
        m_clipEnabled = true;
    }

    // Every change of transformation or clip starts a new saved graphics state (a PDF clip can
    // only be narrowed); colours and line styles are then set again when needed.
    void ensureGroup()
    {
        // The group can be reused only while both the transformation and the clip version are the
        // same as when it was opened.
        if (m_groupOpen && m_groupClipVersion == m_clipVersion && m_groupMatrix == m_matrix)
            return;
        closeGroup();
        m_content.append("q\n");
        // Clips are written before the cm because they are stored in device pixels.
        if (m_clipEnabled) {
            for (const ClipPath &clip : m_clips) {
                PdfSyntax::appendPath(m_content, clip.path);
                m_content.append(clip.evenOdd ? "W* n\n" : "W n\n");
            }
        }
        if (!m_matrix.isIdentity()) {
            numbers({m_matrix.m11(), m_matrix.m12(), m_matrix.m21(), m_matrix.m22(), m_matrix.dx(),
                     m_matrix.dy()});
            m_content.append("cm\n");
        }
        m_groupOpen = true;
        m_groupMatrix = m_matrix;
        m_groupClipVersion = m_clipVersion;
        // Every setting is made inside a group and undone by its Q, so a new group starts from
        // PDF's initial state. The trackers are reset to that state: black, opaque, width 1, butt
        // caps, miter joins, solid lines.
        m_fillRgb = m_strokeRgb = 0; // black, as a new state starts
        m_fillAlpha = m_strokeAlpha = 1.0;
        m_lineWidth = 1.0;
        m_cap = 0;
        m_join = 0;
        m_dash.clear();
    }

    void closeGroup()
    {
        if (m_groupOpen)
            m_content.append("Q\n");
        m_groupOpen = false;
    }

    bool hasFill() const
    {
        // Texture brushes and fully transparent colours are not filled.
        return m_brush.style() != Qt::NoBrush && m_brush.style() != Qt::TexturePattern &&
               brushColor(m_brush).alpha() > 0;
    }

    bool hasStroke() const { return m_pen.style() != Qt::NoPen && brushColor(m_pen.brush()).alpha() > 0; }

    void prepare(bool fill, bool stroke)
    {
        ensureGroup();
        if (fill)
            setFillColor(brushColor(m_brush));
        if (stroke)
            setPen();
        // Painter opacity multiplies the colour's own alpha. A component not used by this drawing
        // keeps its current value so it does not force a new state.
        setAlpha(fill ? brushColor(m_brush).alphaF() * m_opacity : m_fillAlpha,
                 stroke ? brushColor(m_pen.brush()).alphaF() * m_opacity : m_strokeAlpha);
    }

    void paintOperator(bool fill, bool stroke, bool evenOdd)
    {
        if (fill && stroke)
            m_content.append(evenOdd ? "B*\n" : "B\n");
        else if (fill)
            m_content.append(evenOdd ? "f*\n" : "f\n");
        else
            m_content.append("S\n");
    }

    // Alpha is masked off here and set separately through setAlpha(). The colour is written only
    // when it differs from the group's current fill colour.
    void setFillColor(const QColor &color)
    {
        const QRgb rgb = color.rgb() & RGB_MASK;
        if (rgb == m_fillRgb)
            return;
        m_fillRgb = rgb;
        rgbNumbers(rgb);
        m_content.append("rg\n");
    }

    void setAlpha(double fill, double stroke)
    {
        // Alphas are rounded to 0–255 so equal values share one ExtGState. For example, fill 0.5
        // gives 128 and stroke 1.0 gives 255, so the key is 33023 and the output is "/GS33023 gs".
        const int fillKey = std::clamp(int(std::lround(fill * 255)), 0, 255);
        const int strokeKey = std::clamp(int(std::lround(stroke * 255)), 0, 255);
        if (fillKey == int(std::lround(m_fillAlpha * 255)) &&
            strokeKey == int(std::lround(m_strokeAlpha * 255)))
            return;
        m_fillAlpha = fillKey / 255.0;
        m_strokeAlpha = strokeKey / 255.0;
        const int key = fillKey << 8 | strokeKey;
        if (!m_alphaStates.contains(key))
            m_alphaStates.append(key);
        m_content.append("/GS");
        appendInteger(m_content, key);
        m_content.append(" gs\n");
    }

    void setPen()
    {
        const QRgb rgb = brushColor(m_pen.brush()).rgb() & RGB_MASK;
        if (rgb != m_strokeRgb) {
            m_strokeRgb = rgb;
            rgbNumbers(rgb);
            m_content.append("RG\n");
        }
        double width = m_pen.widthF();
        // A cosmetic width is in device pixels: width 2 under a scale of 4 becomes 0.5 user units,
        // which is 2 pixels again. Width 0 stays 0, PDF's thinnest line.
        if (m_pen.isCosmetic() && width > 0) // device pixels, whatever the transformation
            width /= std::max(1e-9, lengthScale(m_matrix));
        if (width != m_lineWidth) {
            m_lineWidth = width;
            appendNumber(m_content, width);
            m_content.append(" w\n");
        }
        // Qt's flat, round and square caps map to PDF's 0, 1 and 2. Miter, round and bevel joins
        // map to 0, 1 and 2.
        const int cap = m_pen.capStyle() == Qt::RoundCap ? 1 : m_pen.capStyle() == Qt::SquareCap ? 2 : 0;
        if (cap != m_cap) {
            m_cap = cap;
            appendInteger(m_content, cap);
            m_content.append(" J\n");
        }
        const int join = m_pen.joinStyle() == Qt::RoundJoin ? 1 : m_pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
        if (join != m_join) {
            m_join = join;
            appendInteger(m_content, join);
            m_content.append(" j\n");
        }
        QByteArray dash;
        // Dash lengths count in pen widths: lengths 4 and 2 at width 3 give "[12 6] 0 d".
        // Non-cosmetic pens thinner than 1 use 1 as the unit.
        if (m_pen.style() != Qt::SolidLine) {
            // Qt's pattern counts in pen widths (at least one unit).
            const double unit = std::max(width, m_pen.isCosmetic() ? width : 1.0);
            dash.append('[');
            const QList<qreal> pattern = m_pen.dashPattern();
            for (const qreal length : pattern) {
                appendNumber(dash, length * unit);
                dash.append(' ');
            }
            dash.append("] ");
            appendNumber(dash, m_pen.dashOffset() * unit);
            dash.append(" d\n");
        } else if (!m_dash.isEmpty()) {
            dash = QByteArrayLiteral("[] 0 d\n");
        }
        if (dash != m_dash) {
            m_content.append(dash);
            m_dash = m_pen.style() != Qt::SolidLine ? dash : QByteArray();
        }
    }

    // --- images and text --------------------------------------------------------------------

    int imageObject(const QImage &image)
    {
        // The smoothing hint takes part in the key because /Interpolate is part of the image
        // object, so the same image drawn with and without smoothing becomes two objects.
        const qint64 key = image.cacheKey() ^ (m_smoothImages ? 1 : 0);
        const auto found = m_imageObjects.constFind(key);
        if (found != m_imageObjects.constEnd())
            return *found;
        const EncodedImage encoded = ImageCache::forThisThread().get(image);
        int mask = 0;
        if (!encoded.alpha.isEmpty()) {
            // The soft mask is written first so the image's /SMask can refer to its number.
            mask = allocateObject();
            QByteArray dictionary(" /Type /XObject /Subtype /Image /Width ");
            appendInteger(dictionary, encoded.width);
            dictionary.append(" /Height ");
            appendInteger(dictionary, encoded.height);
            dictionary.append(" /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode");
            writeStream(mask, dictionary, encoded.alpha);
        }
        const int object = allocateObject();
        QByteArray dictionary(" /Type /XObject /Subtype /Image /Width ");
        appendInteger(dictionary, encoded.width);
        dictionary.append(" /Height ");
        appendInteger(dictionary, encoded.height);
        dictionary.append(encoded.gray ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB");
        dictionary.append(" /BitsPerComponent 8 /Filter /FlateDecode");
        if (m_smoothImages)
            dictionary.append(" /Interpolate true");
        if (mask) {
            dictionary.append(" /SMask ");
            appendInteger(dictionary, mask);
            dictionary.append(" 0 R");
        }
        writeStream(object, dictionary, encoded.pixels);
        m_imageObjects.insert(key, object);
        m_images.append(object);
        return object;
    }

    // The code of a glyph in one of the document's Type 3 font objects of its face.
    std::pair<FontObject *, int> code(const std::shared_ptr<PdfFontCache::Face> &face, quint32 glyph,
                                      QChar character)
    {
        // Finds the glyph in any of this face's font objects. Otherwise it is added to the last
        // one, and a new object is started when there is none or the last is full. For example,
        // 300 distinct glyphs of one face give two objects, with 255 and 45 glyphs.
        QList<int> &objects = m_fontsByFace[face.get()];
        for (const int index : std::as_const(objects)) {
            FontObject &font = m_fonts[std::size_t(index)];
            const auto found = font.codes.constFind(glyph);
            if (found != font.codes.constEnd())
                return {&font, *found};
        }
        if (objects.isEmpty() || m_fonts[std::size_t(objects.last())].glyphs.size() >= kCodesPerFont) {
            FontObject font;
            font.object = allocateObject();
            font.face = face;
            m_fonts.push_back(std::move(font));
            objects.append(int(m_fonts.size()) - 1);
        }
        FontObject &font = m_fonts[std::size_t(objects.last())];
        font.glyphs.append(glyph);
        font.text.append(QString(character));
        const int c = int(font.glyphs.size());
        font.codes.insert(glyph, c);
        return {&font, c};
    }

    // Text as text: each glyph where the painter's layout put it (the font's own advances and
    // kerning, as a text layout without shaping uses them). False when that cannot be assured,
    // and nothing is written.
    bool drawTextAsText(const QPointF &position, const QTextItem &item)
    {
        const QString text = item.text();
        if (text.isEmpty())
            return true;
        // Right-to-left text always goes as outlines.
        if (item.renderFlags() & QTextItem::RightToLeft)
            return false;
        PdfFontCache &cache = PdfFontCache::forThisThread();
        const PdfFontCache::SizedFont *font = cache.font(item.font());
        if (!font)
            return false;
        const QList<quint32> glyphs = font->raw.glyphIndexesForString(text);
        // Requires one glyph per character and none missing, where glyph 0 is the missing glyph.
        // Otherwise the codes and ToUnicode text would not line up.
        if (glyphs.size() != text.size() || glyphs.contains(0u))
            return false;
        const QList<QPointF> advances = font->raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
        double total = 0.0;
        for (const QPointF &advance : advances)
            total += advance.x();
        // The font's kerned advances must add up to the painter's width, within 0.02 plus a
        // relative part. For example, a total of 100 pixels allows 0.021. A larger difference
        // means the layout did something these advances cannot reproduce.
        if (advances.size() != glyphs.size() ||
            std::abs(total - item.width()) > 0.02 + 1e-5 * std::abs(total))
            return false;

        const double size = font->raw.pixelSize();
        if (!(size > 0))
            return false;
        const double perUnit = size / font->face->unitsPerEm;
        // The glyphs' own widths; a glyph without an outline for a visible character (a bitmap
        // font, a zero-width mark) would print nothing, so such text goes as outlines, which the
        // toolkit also makes from bitmaps.
        QVarLengthArray<double, 64> widths(glyphs.size());
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const PdfFontCache::Glyph glyph = cache.glyph(*font->face, glyphs.at(i));
            if (glyph.bounds.isEmpty() && !text.at(i).isSpace())
                return false;
            widths[i] = glyph.advance * perUnit;
        }
        // Text is filled with the pen's colour, and its alpha is combined with the painter's
        // opacity.
        ensureGroup();
        const QColor color = brushColor(m_pen.brush());
        setFillColor(color);
        setAlpha(color.alphaF() * m_opacity, m_strokeAlpha);
        m_content.append("BT\n");
        // Text space is the pixel size with y flipped back, since the page transform flips y. The
        // font is then set at size 1 with Tf.
        numbers({size, 0, 0, -size, position.x(), position.y()});
        m_content.append("Tm\n");
        FontObject *current = nullptr;
        bool inArray = false;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const auto [object, c] = code(font->face, glyphs.at(i), text.at(i));
            // A glyph in another font object of the face ends the current TJ array and selects
            // that object.
            if (object != current) {
                if (inArray)
                    m_content.append(">] TJ\n");
                m_content.append("/T");
                appendInteger(m_content, object->object);
                m_content.append(" 1 Tf [<");
                current = object;
                inArray = true;
            }
            PdfSyntax::appendHexByte(m_content, unsigned(c));
            // The glyph moves the pen by its own width; the layout's advance may differ (kerning).
            const double adjust = (widths[i] - advances.at(i).x()) * 1000.0 / size;
            if (std::abs(adjust) > 0.001 && i + 1 < glyphs.size()) {
                m_content.append('>');
                appendNumber(m_content, adjust);
                m_content.append('<');
            }
        }
        if (inArray)
            m_content.append(">] TJ\n");
        m_content.append("ET\n");
        return true;
    }

    // --- numbers ----------------------------------------------------------------------------

    static void numbers(QByteArray &out, std::initializer_list<double> values)
    {
        // Every number is followed by a space, so operators can be appended directly.
        for (const double v : values) {
            appendNumber(out, v);
            out.append(' ');
        }
    }

    void numbers(std::initializer_list<double> values) { numbers(m_content, values); }

    void rgbNumbers(QRgb rgb) { numbers({qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0}); }

    QIODevice *m_device = nullptr;
    QByteArray m_out;
    qint64 m_written = 0;
    bool m_failed = false;
    std::vector<qint64> m_offsets; // by object number - 1; -1 until written

    QPageLayout m_layout;
    QPageLayout m_nextLayout;
    bool m_pageStarted = false;
    // Operators of the current page, in device pixels, wrapped by finishPage().
    QByteArray m_content;
    QList<int> m_pages;

    std::vector<FontObject> m_fonts;
    // Indices into m_fonts of each face's font objects, in creation order. Only the last one
    // receives new glyphs.
    QHash<const PdfFontCache::Face *, QList<int>> m_fontsByFace;
    QHash<qint64, int> m_imageObjects;
    QList<int> m_images;
    // ExtGState keys in order of first use; each entry is written once in the resources.
    QList<int> m_alphaStates;

    // The painter's state as last told.
    QTransform m_matrix;
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1.0;
    bool m_smoothImages = false;
    std::vector<ClipPath> m_clips;
    bool m_clipEnabled = false;
    int m_clipVersion = 0;

    // What the open graphics state group of the page has set.
    bool m_groupOpen = false;
    QTransform m_groupMatrix;
    // -1 never matches a clip version, so the first drawing always opens a group.
    int m_groupClipVersion = -1;
    QRgb m_fillRgb = 0;
    QRgb m_strokeRgb = 0;
    double m_fillAlpha = 1.0;
    double m_strokeAlpha = 1.0;
    double m_lineWidth = 1.0;
    int m_cap = 0;
    int m_join = 0;
    QByteArray m_dash;
};

PdfCanvas::PdfCanvas(QIODevice *device) : m_engine(std::make_unique<PdfCanvasEngine>(device)) {}

PdfCanvas::~PdfCanvas() = default;

// The title and creator are written to the info dictionary by end().
void PdfCanvas::setTitle(const QString &title)
{
    m_engine->title = title;
}

void PdfCanvas::setCreator(const QString &creator)
{
    m_engine->creator = creator;
}

void PdfCanvas::setPageLayout(const QPageLayout &layout)
{
    m_engine->setPageLayout(layout);
}

bool PdfCanvas::newPage()
{
    return m_engine->newPage();
}

QPaintEngine *PdfCanvas::paintEngine() const
{
    return m_engine.get();
}

// Sizes follow the layout of the page being drawn, at kResolution pixels per inch. Millimetres are
// rounded to whole numbers.
int PdfCanvas::metric(PaintDeviceMetric metric) const
{
    const QPageLayout &layout = m_engine->pageLayout();
    switch (metric) {
    case PdmWidth:
        return layout.fullRectPixels(kResolution).width();
    case PdmHeight:
        return layout.fullRectPixels(kResolution).height();
    case PdmWidthMM:
        return int(std::lround(layout.fullRect(QPageLayout::Millimeter).width()));
    case PdmHeightMM:
        return int(std::lround(layout.fullRect(QPageLayout::Millimeter).height()));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kResolution;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
