/*
 * Owns the start and end of FreeType for the process and guards its use with one lock. Fonts and
 * faces share the library through a counted handle whose deleter shuts FreeType down. Glyph
 * loading goes through a check that counts component references before the composite is really
 * assembled.
 */
#include "objects/text/free_type_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

// The mutex is recursive because locked code can drop a face or the library, whose deleters lock
// again.
std::unique_lock<std::recursive_mutex> LockFreeType()
{
    static std::recursive_mutex lock;
    return std::unique_lock(lock);
}

CZM_FreeTypeLibrary AcquireFreeTypeLibrary()
{
    // Held from the lookup to the store, so two threads cannot each start a library.
    const auto locked = LockFreeType();
    // Only a weak link is kept here: the holders decide how long the library lives.
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (CZM_FreeTypeLibrary library = shared.lock())
        return library;
    FT_Library handle = nullptr;
    // A failed start stores nothing, so a later call tries again.
    if (FT_Init_FreeType(&handle) != 0)
        return nullptr;
    CZM_FreeTypeLibrary library(handle, [](FT_Library done) {
        const auto locked = LockFreeType();
        FT_Done_FreeType(done);
    });
    shared = library;
    return library;
}

void CZM_FreeTypeFaceDeleter::operator()(FT_FaceRec_* face) const
{
    if (face == nullptr)
        return;
    const auto locked = LockFreeType();
    FT_Done_Face(face);
}

// Walks the component tree with an explicit stack, then loads the glyph for real. The glyph slot
// is overwritten by every load, so its earlier contents are lost.
int LoadGlyphWithinLimits(FT_FaceRec_* face, unsigned glyph, std::int32_t flags)
{
    // A first load that does not follow components tells a composite; a simple glyph loaded so
    // unscaled is the glyph as asked for unscaled.
    const FT_Int32 unfollowed = flags | FT_LOAD_NO_RECURSE | FT_LOAD_NO_SCALE;
    if (const FT_Error error = FT_Load_Glyph(face, glyph, unfollowed))
        return error;
    if (face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE)
        return (flags & FT_LOAD_NO_SCALE) != 0 ? 0 : FT_Load_Glyph(face, glyph, flags);
    std::vector<FT_UInt> pending;
    std::size_t references = 0;
    for (;;) {
        if (face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE) {
            const FT_UInt count = face->glyph->num_subglyphs;
            // Repeats count too, so a glyph that refers to itself reaches the limit instead of
            // looping forever. Two levels of 600 references make 1200 and are refused; exactly
            // 1024 pass.
            references += count;
            if (references > kMaxGlyphComponents)
                return FT_Err_Invalid_Composite;
            for (FT_UInt i = 0; i < count; ++i) {
                FT_Int index = 0;
                FT_UInt subFlags = 0;
                FT_Int arg1 = 0;
                FT_Int arg2 = 0;
                FT_Matrix transform {};
                if (FT_Get_SubGlyph_Info(face->glyph, i, &index, &subFlags, &arg1, &arg2, &transform) == 0)
                    pending.push_back(static_cast<FT_UInt>(index));
            }
        }
        if (pending.empty())
            break;
        const FT_UInt next = pending.back();
        pending.pop_back();
        if (const FT_Error error = FT_Load_Glyph(face, next, unfollowed))
            return error;
    }
    // The slot now holds the last component visited, so the glyph asked for is loaded again, this
    // time with its components.
    return FT_Load_Glyph(face, glyph, flags);
}
