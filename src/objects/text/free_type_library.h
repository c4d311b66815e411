// The process-wide FreeType library handle, shared by every font and every cached face.
//
// Each holder keeps the library alive: it is created by the first holder and released only when
// the last font and the last face made with it have gone, so no face outlives its library.
//
// FreeType's library and faces may be used by one thread at a time, and the face caches are shared
// by the whole program, while an import may read text on a worker as the window paints: every use
// of a FreeType handle or a face cache holds the lock of LockFreeType.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

struct FT_LibraryRec_;
struct FT_FaceRec_;

using CZM_FreeTypeLibrary = std::shared_ptr<FT_LibraryRec_>;

/// Holds the process-wide FreeType lock; a thread that holds it already may take it again.
[[nodiscard]] std::unique_lock<std::recursive_mutex> LockFreeType();

/// The shared library handle, created on first use; null when FreeType cannot start.
CZM_FreeTypeLibrary AcquireFreeTypeLibrary();

/// Component references a composite glyph may make, counted through every level: real fonts
/// make a few. A hostile one can nest thousands in each of several levels, which FreeType reads
/// one by one for seconds each time the glyph is loaded.
inline constexpr std::size_t kMaxGlyphComponents = 1024;

/// FT_Load_Glyph of the glyph with the flags, except that a composite glyph that makes more than
/// kMaxGlyphComponents references loads nothing and gives FreeType's error for a broken
/// composite. FreeType's error, 0 when the glyph is loaded. The caller holds the FreeType lock.
[[nodiscard]] int LoadGlyphWithinLimits(FT_FaceRec_* face, unsigned glyph, std::int32_t flags);

/// Closes a FreeType face; for unique_ptr.
struct CZM_FreeTypeFaceDeleter {
    void operator()(FT_FaceRec_* face) const;
};
using CZM_FreeTypeFace = std::unique_ptr<FT_FaceRec_, CZM_FreeTypeFaceDeleter>;
