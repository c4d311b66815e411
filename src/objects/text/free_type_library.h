// The process-wide FreeType library handle, shared by every font and every cached face.
//
// Each holder keeps the library alive: it is created by the first holder and released only when
// the last font and the last face made with it have gone, so no face outlives its library.
#pragma once

#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;

using CZM_FreeTypeLibrary = std::shared_ptr<FT_LibraryRec_>;

/// The shared library handle, created on first use; null when FreeType cannot start.
CZM_FreeTypeLibrary AcquireFreeTypeLibrary();

/// Closes a FreeType face; for unique_ptr.
struct CZM_FreeTypeFaceDeleter {
    void operator()(FT_FaceRec_* face) const;
};
using CZM_FreeTypeFace = std::unique_ptr<FT_FaceRec_, CZM_FreeTypeFaceDeleter>;
