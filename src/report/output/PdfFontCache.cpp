#include "report/output/PdfFontCache.h"

#include "report/output/PdfSyntax.h"

#include <QPainterPath>

namespace {

// xMin, yMin, xMax, yMax of the font's 'head' table (signed 16-bit, big-endian, from byte 36).
QRectF fontBounds(const QRawFont &font)
{
    const QByteArray head = font.fontTable("head");
    if (head.size() < 44)
        return QRectF();
    const auto at = [&head](int offset) {
        return double(qint16(quint16(quint8(head[offset])) << 8 | quint8(head[offset + 1])));
    };
    const double xMin = at(36), yMin = at(38), xMax = at(40), yMax = at(42);
    if (!(xMax > xMin && yMax > yMin))
        return QRectF();
    return QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
}

} // namespace

PdfFontCache &PdfFontCache::forThisThread()
{
    // Never freed: the raw fonts hold font engines that must not outlive the toolkit's font
    // data, which goes away at the end of a thread or of the program before thread-local
    // objects would. A print thread lives as long as the service; the cache is bounded.
    thread_local PdfFontCache *cache = new PdfFontCache;
    return *cache;
}

const PdfFontCache::SizedFont *PdfFontCache::font(const QFont &font)
{
    for (const Recent &recent : m_recent) {
        if (recent.sized && recent.font == font)
            return recent.sized->face ? recent.sized : nullptr;
    }
    const SizedFont *sized = lookUp(font);
    if (sized) {
        m_recent[m_nextRecent] = Recent{font, sized};
        m_nextRecent = (m_nextRecent + 1) % kRecent;
    }
    return sized && sized->face ? sized : nullptr;
}

// Entries of m_sized stay where they are until the hash is cleared, which also forgets the
// recent ones.
const PdfFontCache::SizedFont *PdfFontCache::lookUp(const QFont &font)
{
    const QString key = font.key();
    const auto found = m_sized.constFind(key);
    if (found != m_sized.constEnd())
        return &*found;
    if (m_sized.size() >= kMaxSizedFonts)
        forget();

    SizedFont sized;
    sized.raw = QRawFont::fromFont(font);
    if (sized.raw.isValid() && sized.raw.unitsPerEm() > 0) {
        const QString faceKey = sized.raw.familyName() + QLatin1Char('|') + sized.raw.styleName() +
                                QLatin1Char('|') + QString::number(sized.raw.weight()) + QLatin1Char('|') +
                                QString::number(int(sized.raw.style()));
        std::shared_ptr<Face> &face = m_faces[faceKey];
        if (!face) {
            if (m_faces.size() > kMaxFaces) {
                m_faces.clear();
                forget();
                return lookUp(font);
            }
            face = std::make_shared<Face>();
            face->unitsPerEm = sized.raw.unitsPerEm();
            face->outlines = sized.raw;
            face->outlines.setPixelSize(face->unitsPerEm);
            face->bounds = fontBounds(sized.raw);
        }
        sized.face = face;
    }
    return &*m_sized.insert(key, sized);
}

void PdfFontCache::forget()
{
    m_sized.clear();
    for (Recent &recent : m_recent)
        recent = Recent();
}

PdfFontCache::Glyph PdfFontCache::glyph(Face &face, quint32 index)
{
    const auto found = face.glyphs.constFind(index);
    if (found != face.glyphs.constEnd())
        return *found;
    if (face.bytes > kMaxBytesPerFace) {
        face.glyphs.clear();
        face.bytes = 0;
    }

    Glyph glyph;
    const QList<QPointF> advances =
        face.outlines.advancesForGlyphIndexes(QList<quint32>{index}, QRawFont::UseDesignMetrics);
    glyph.advance = advances.isEmpty() ? 0.0 : advances.first().x();
    const QPainterPath path = face.outlines.pathForGlyph(index);

    // "w 0 llx lly urx ury d1": the glyph only shapes, the text's colour fills it.
    QByteArray body;
    PdfSyntax::appendNumber(body, glyph.advance);
    body.append(" 0 ");
    if (path.isEmpty()) {
        body.append("0 0 0 0 d1\n");
    } else {
        const QRectF box = path.boundingRect();
        glyph.bounds = QRectF(box.left(), -box.bottom(), box.width(), box.height());
        for (const double v :
             {glyph.bounds.left(), glyph.bounds.top(), glyph.bounds.right(), glyph.bounds.bottom()}) {
            PdfSyntax::appendNumber(body, v);
            body.append(' ');
        }
        body.append("d1\n");
        PdfSyntax::appendPath(body, path, -1.0);
        body.append("f\n");
    }
    glyph.procedure = PdfSyntax::deflate(body, PdfSyntax::Level::Small);
    face.bytes += glyph.procedure.size() + 64;
    face.glyphs.insert(index, glyph);
    return glyph;
}
