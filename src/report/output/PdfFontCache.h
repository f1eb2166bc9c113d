#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <memory>

// Glyphs of the fonts the PDF canvas writes text in, kept across documents: each glyph's
// outline as a finished, compressed Type 3 glyph procedure and its advance, so that a label
// job costs a look-up per distinct glyph instead of a font subset built and compressed anew.
// One cache per thread (fonts belong to the thread that made them); `forThisThread` gives it.
class PdfFontCache
{
public:
    struct Glyph
    {
        QByteArray procedure; // compressed (FlateDecode) glyph procedure in font units
        double advance = 0.0; // font units, unkerned
        QRectF bounds;        // font units, y up
    };

    // One face (family and style): the outlines at a size of one font unit per pixel.
    struct Face
    {
        QRawFont outlines;
        double unitsPerEm = 1000.0;
        // Of every glyph of the face (font units, y up) when the font says so, else empty; each
        // Type 3 font object of the face names it, so text of one line lies on one line for
        // text extraction whichever object its glyphs are in.
        QRectF bounds;
        QHash<quint32, Glyph> glyphs;
        qint64 bytes = 0;
    };

    // A font as the painter uses it: the face and a raw font at the painter's size for the
    // advances the text layout uses.
    struct SizedFont
    {
        QRawFont raw;
        std::shared_ptr<Face> face;
    };

    static PdfFontCache &forThisThread();

    // Null when the font has no outline font behind it (the caller then draws outlines).
    const SizedFont *font(const QFont &font);
    // Glyph procedures are made on first use; a copy, since a later call may drop entries.
    Glyph glyph(Face &face, quint32 index);

private:
    // Beyond these the least recently added entries go; a document in a font with
    // ten thousand glyphs must not grow the cache without bound.
    static constexpr int kMaxSizedFonts = 64;
    static constexpr int kMaxFaces = 16;
    static constexpr qint64 kMaxBytesPerFace = 8 * 1024 * 1024;

    // The fonts asked for last, compared as fonts: building a font's key string costs more
    // than the rest of a short text.
    struct Recent
    {
        QFont font;
        const SizedFont *sized = nullptr;
    };
    static constexpr int kRecent = 8;
    Recent m_recent[kRecent];
    int m_nextRecent = 0;

    const SizedFont *lookUp(const QFont &font);
    void forget();

    QHash<QString, SizedFont> m_sized;
    QHash<QString, std::shared_ptr<Face>> m_faces;
};
