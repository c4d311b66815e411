/*
 * Keeps opened FreeType faces in a list searched by path, loading on a miss and dropping records
 * from the back. FindOrLoad only hands out a record; linking it to a font is the job of Attach,
 * which sets pointers on both sides so that Release can clear the font's. Lookups, links and
 * clearing run under the FreeType lock, and a record pointer is good only until that record is
 * released.
 */
#include "objects/text/font_face_cache.h"

#include "objects/text/font.h"
#include "objects/text/font_context.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

bool HasMode(FaceLookup mode, FaceLookup bit)
{
    return (static_cast<unsigned>(mode) & static_cast<unsigned>(bit)) != 0;
}

std::optional<std::vector<std::uint8_t>> ReadFontBytes(const CZM_TalvoFont& font,
                                                       CZM_TalvoFontContext* context)
{
    if (font.GetKind() == FontKind::File)
        return font.GetFilePath().ReadWholeFile();
    if (font.GetKind() == FontKind::DesignFile && context != nullptr)
        return context->LoadFontPayload(font.GetFilePath());
    return std::nullopt;
}

}  // namespace

// Goes through Clear so that attached fonts outliving the cache are left with a null record.
CZM_TalvoFontFaceCache::~CZM_TalvoFontFaceCache()
{
    Clear();
}

CZM_TalvoFontFaceRecord* CZM_TalvoFontFaceCache::FindOrLoad(const CZM_TalvoFont& font, FaceLookup mode,
                                                            CZM_TalvoFontContext* context)
{
    const auto locked = LockFreeType();
    if (!font.IsFileFont() || font.GetFilePath().IsEmpty())
        return nullptr;
    const std::string& wanted = font.GetFilePath().GetText();
    auto found = std::find_if(records_.begin(), records_.end(),
                              [&](const auto& record) { return record->path.native() == wanted; });
    if (found != records_.end()) {
        // Splicing relinks the node without moving the record, so `found` and pointers already
        // handed out stay valid.
        if (HasMode(mode, FaceLookup::MoveToFront))
            records_.splice(records_.begin(), records_, found);
        return found->get();
    }
    if (!HasMode(mode, FaceLookup::Load))
        return nullptr;

    auto record = std::make_unique<CZM_TalvoFontFaceRecord>();
    record->kind = static_cast<int>(font.GetKind());
    record->library = AcquireFreeTypeLibrary();
    std::optional<std::vector<std::uint8_t>> bytes = ReadFontBytes(font, context);
    if (!record->library || !bytes || bytes->empty())
        return nullptr;
    // FreeType does not copy a memory face's data, so the bytes must sit in the record before the
    // face is opened and stay unchanged while it lives.
    record->bytes = std::move(*bytes);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(record->library.get(), record->bytes.data(),
                           static_cast<FT_Long>(record->bytes.size()), 0, &face)
        != 0)
        return nullptr;
    record->face.reset(face);
    record->path = font.GetFilePath().GetFsPath();
    record->name = font.GetName().str();
    records_.push_front(std::move(record));
    // A 21st record pushes out the last one, never the one just added at the front.
    while (records_.size() > kLimit)
        Release(std::prev(records_.end()));
    return records_.front().get();
}

// Attaching twice lists the font once. The record keeps a bare pointer, and an earlier record is
// not told, so a font must be detached before it changes records or is destroyed.
void CZM_TalvoFontFaceCache::Attach(CZM_TalvoFontFaceRecord& record, CZM_TalvoFont& font)
{
    const auto locked = LockFreeType();
    if (std::find(record.fonts.begin(), record.fonts.end(), &font) == record.fonts.end())
        record.fonts.push_back(&font);
    font.faceRecord_ = &record;
}

void CZM_TalvoFontFaceCache::Detach(CZM_TalvoFontFaceRecord& record, CZM_TalvoFont& font)
{
    const auto locked = LockFreeType();
    std::erase(record.fonts, &font);
    // The font may already point at another record, and that link has to survive.
    if (font.faceRecord_ == &record)
        font.faceRecord_ = nullptr;
}

void CZM_TalvoFontFaceCache::Clear()
{
    const auto locked = LockFreeType();
    while (!records_.empty())
        Release(records_.begin());
}

// The caller must hold the FreeType lock. The fonts are reached through the record, so their links
// are cleared before the erase destroys it.
void CZM_TalvoFontFaceCache::Release(std::list<std::unique_ptr<CZM_TalvoFontFaceRecord>>::iterator where)
{
    for (CZM_TalvoFont* font : (*where)->fonts)
        font->faceRecord_ = nullptr;
    records_.erase(where);
}

CZM_TalvoFontFaceCache& GetFontFaceCache()
{
    static CZM_TalvoFontFaceCache cache;
    return cache;
}
