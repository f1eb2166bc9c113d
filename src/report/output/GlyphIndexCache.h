#pragma once

struct FT_FaceRec_;

// Keeps FreeType's character-to-glyph answers per face, so that the PDF writer's look-up of every
// code point per font and document costs a table read (see GlyphIndexCache.cpp). Built where
// FreeType's functions can be interposed (Linux); the output is the same with and without it.
namespace GlyphIndexCache {

// Referenced by the PDF writer so that the interposing definitions are linked in.
void link();
// On by default; tests compare with it off.
void setEnabled(bool enabled);
// FreeType's own answer, bypassing the tables.
unsigned uncachedGlyphIndex(FT_FaceRec_ *face, unsigned long charcode);

} // namespace GlyphIndexCache
