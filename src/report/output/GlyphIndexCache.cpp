#include "report/output/GlyphIndexCache.h"

// Qt's PDF writer maps every code point of the Basic Multilingual Plane back to its glyph for each
// font of each document it writes (for the text search map of the embedded font): 65,536 character
// look-ups through FreeType per font and label job, a third of the service's time per label. The
// answer for a face and character map never changes, so it is kept here: this program defines
// FreeType's FT_Get_Char_Index itself (the dynamic linker then binds Qt's calls to it), answers
// below U+10000 come from a table per face and character map, and the real function answers the
// rest. Whenever FreeType frees a face or a library, every table is dropped, so a new face at the
// address of a freed one never sees old answers.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace {

using CharIndexFunction = FT_UInt (*)(FT_Face, FT_ULong);
using DoneFaceFunction = FT_Error (*)(FT_Face);
using DoneLibraryFunction = FT_Error (*)(FT_Library);

template <typename Function> Function nextDefinition(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

CharIndexFunction realCharIndex()
{
    static const CharIndexFunction function = nextDefinition<CharIndexFunction>("FT_Get_Char_Index");
    return function;
}

constexpr FT_ULong kCachedCodePoints = 0x10000;
// Glyph indices of a face are below 65,535 (FreeType counts them in 16 bits), so a table entry
// takes two bytes; 0xFFFF marks a code point not yet looked up. 128 KiB per face and character map.
using GlyphEntry = std::uint16_t;
constexpr GlyphEntry kNotAsked = 0xFFFF;
constexpr std::size_t kFacesPerThread = 8;

// Counts the faces and libraries freed in any thread; a table built before is stale.
std::atomic<std::uint64_t> g_freed{0};
std::atomic<bool> g_enabled{true};

struct FaceTable
{
    FT_Face face = nullptr;
    FT_CharMap charMap = nullptr;
    std::vector<GlyphEntry> glyphs; // kNotAsked until looked up
};

// The table this thread used last, in plain thread-local storage (no initialisation guard), so
// that the PDF writer's 65,536 look-ups in a row cost a compare and a table read each.
struct LastTable
{
    FT_Face face = nullptr;
    FT_CharMap charMap = nullptr;
    std::uint64_t freed = 0;
    GlyphEntry *glyphs = nullptr;
};

constinit thread_local LastTable t_last;

// FreeType faces belong to one thread each in Qt, so each thread keeps its own tables and needs
// no lock.
struct ThreadTables
{
    std::uint64_t freed = 0;
    std::array<FaceTable, kFacesPerThread> tables;
    std::size_t next = 0; // the table replaced when a new face comes

    void clear()
    {
        for (FaceTable &table : tables)
            table = FaceTable();
        next = 0;
        t_last = LastTable();
    }

    FaceTable &tableFor(FT_Face face, FT_CharMap charMap)
    {
        for (FaceTable &table : tables) {
            if (table.face == face && table.charMap == charMap)
                return table;
        }
        FaceTable &table = tables[next];
        next = (next + 1) % tables.size();
        table.face = face;
        table.charMap = charMap;
        table.glyphs.assign(kCachedCodePoints, kNotAsked);
        return table;
    }
};

thread_local ThreadTables t_tables;

[[gnu::noinline]] FT_UInt lookUp(FT_Face face, FT_ULong charcode)
{
    const CharIndexFunction real = realCharIndex();
    if (!real)
        return 0;
    if (!face || charcode >= kCachedCodePoints || !g_enabled.load(std::memory_order_relaxed))
        return real(face, charcode);
    ThreadTables &tables = t_tables;
    const std::uint64_t freed = g_freed.load(std::memory_order_acquire);
    if (freed != tables.freed) {
        tables.clear();
        tables.freed = freed;
    }
    FaceTable &table = tables.tableFor(face, face->charmap);
    t_last = LastTable{face, face->charmap, freed, table.glyphs.data()};
    GlyphEntry &entry = table.glyphs[charcode];
    if (entry != kNotAsked)
        return entry;
    const FT_UInt glyph = real(face, charcode);
    if (glyph < kNotAsked)
        entry = GlyphEntry(glyph);
    return glyph;
}

} // namespace

extern "C" {

FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode)
{
    const LastTable &last = t_last;
    if (charcode < kCachedCodePoints && face && last.face == face && last.charMap == face->charmap &&
        last.freed == g_freed.load(std::memory_order_acquire) && g_enabled.load(std::memory_order_relaxed)) {
        const GlyphEntry entry = last.glyphs[charcode];
        if (entry != kNotAsked)
            return entry;
    }
    return lookUp(face, charcode);
}

FT_Error FT_Done_Face(FT_Face face)
{
    static const DoneFaceFunction real = nextDefinition<DoneFaceFunction>("FT_Done_Face");
    g_freed.fetch_add(1, std::memory_order_acq_rel);
    return real ? real(face) : FT_Err_Ok;
}

FT_Error FT_Done_FreeType(FT_Library library)
{
    static const DoneLibraryFunction real = nextDefinition<DoneLibraryFunction>("FT_Done_FreeType");
    g_freed.fetch_add(1, std::memory_order_acq_rel);
    return real ? real(library) : FT_Err_Ok;
}

FT_Error FT_Done_Library(FT_Library library)
{
    static const DoneLibraryFunction real = nextDefinition<DoneLibraryFunction>("FT_Done_Library");
    g_freed.fetch_add(1, std::memory_order_acq_rel);
    return real ? real(library) : FT_Err_Ok;
}

} // extern "C"

namespace GlyphIndexCache {

void link() {}

void setEnabled(bool enabled)
{
    g_enabled.store(enabled, std::memory_order_relaxed);
}

unsigned uncachedGlyphIndex(FT_FaceRec_ *face, unsigned long charcode)
{
    const CharIndexFunction real = realCharIndex();
    return real ? real(face, charcode) : 0;
}

} // namespace GlyphIndexCache
