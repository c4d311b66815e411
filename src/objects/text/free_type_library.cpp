#include "objects/text/free_type_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

std::unique_lock<std::recursive_mutex> LockFreeType()
{
    static std::recursive_mutex lock;
    return std::unique_lock(lock);
}

CZM_FreeTypeLibrary AcquireFreeTypeLibrary()
{
    const auto locked = LockFreeType();
    // Only a weak link is kept here: the holders decide how long the library lives.
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (CZM_FreeTypeLibrary library = shared.lock())
        return library;
    FT_Library handle = nullptr;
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
