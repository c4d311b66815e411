/*
 * Switches a font between an installed face, a font file and a design file, and answers its
 * metrics and FreeType face. A change of source first drops the character map and detaches the
 * font from its face record, since both belong to the old face, and only then opens the new one.
 * Faces of files live in the shared face cache and are reached under the FreeType lock through a
 * raw pointer; system faces are held by shared pointer and bypass that cache.
 */
#include "objects/text/font.h"

#include "foundation/strings/ascii_case.h"
#include "foundation/strings/cf_string.h"
#include "objects/text/font_character_map.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/system_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// GetMetrics writes this before its checks, so a caller that ignores a false result still has a
// line height above zero.
constexpr double kUnknownAscent = 96.0;

bool IsOutlineOnlyFile(const CZM_FilePath& path)
{
    return AsciiCaseCompare(path.GetExtension().c_str(), "opf") == 0;
}

}  // namespace

CZM_TalvoFont::CZM_TalvoFont()
    : library_(AcquireFreeTypeLibrary())
{ }

CZM_TalvoFont::~CZM_TalvoFont()
{
    // Runs in the body, while the font still holds its library reference: library_ is declared
    // last and is therefore the first member destroyed.
    DetachFaceRecord();
}

void CZM_TalvoFont::DropCharacterSet()
{
    // Only the map goes; the set that GetGlyphCache hands out is a separate object and stays.
    characterMap_.reset();
}

bool CZM_TalvoFont::LoadCharacterSet(CZM_TalvoFontContext* context, bool fromFont)
{
    // The first call decides: while a map exists, a later call with another context or fromFont
    // value has no effect. Call ReleaseCharacterSet first to build a different one.
    if (!characterMap_)
        characterMap_ = std::make_unique<CZM_TalvoFontCharacterMap>(*this, context, fromFont);
    return true;
}

bool CZM_TalvoFont::ReleaseCharacterSet()
{
    characterMap_.reset();
    return true;
}

void CZM_TalvoFont::DetachFaceRecord()
{
    // SetFromFile and others call this with the lock already held, so the lock must allow the same
    // thread to take it again. faceRecord_ is not assigned in this class's own methods; the cache,
    // a friend, maintains it.
    const auto locked = LockFreeType();
    if (faceRecord_ != nullptr)
        GetFontFaceCache().Detach(*faceRecord_, *this);
}

void CZM_TalvoFont::OpenSystemFace()
{
    // Fixes the size for this face: GetMetrics scales system fonts by systemFaceSize_, so a later
    // change of pixelSize_ alone does not alter them.
    systemFaceSize_ = pixelSize_;
    systemFace_.reset();
    if (systemName_.IsEmpty())
        return;
    systemFace_ = CZM_SystemFontFace::Open(systemName_, false, false);
    if (!systemFace_)
        return;
    name_ = std::string_view(systemFace_->GetFullName());
    // The plain face is opened first and gives the shown name. A bold or italic face then replaces
    // it only if one is found, so a missing variant falls back to the plain face, and the name
    // stays the plain one either way.
    if (bold_ || italic_) {
        if (auto styled = CZM_SystemFontFace::Open(systemName_, bold_, italic_))
            systemFace_ = std::move(styled);
    }
}

bool CZM_TalvoFont::SetSystemFont(std::string_view name)
{
    DropCharacterSet();
    DetachFaceRecord();
    filePath_.Release();
    kind_ = FontKind::System;
    outlineOnly_ = false;
    // Stands only if nothing is installed under the name; OpenSystemFace overwrites it with the
    // face's full name.
    name_ = std::string_view(name);
    systemName_ = name;
    OpenSystemFace();
    return true;
}

bool CZM_TalvoFont::SetSystemFontFromCFString(const CZM_CFString& name)
{
    SetSystemFont(name.ToStdString());
    return systemFace_ != nullptr;
}

void CZM_TalvoFont::SetDefault()
{
    SetSystemFont(kDefaultFontName);
}

bool CZM_TalvoFont::SetFromFile(const std::filesystem::path& path)
{
    const auto locked = LockFreeType();
    DropCharacterSet();
    DetachFaceRecord();
    systemFace_.reset();
    filePath_.Release();
    kind_ = FontKind::None;
    // A plain file only: opening a named pipe would wait for a writer for ever.
    if (KindOfPath(path) != CZM_PathKind::File)
        return false;
    const CZM_FilePath file(path);
    kind_ = FontKind::File;
    // The path has to be stored before the lookup, because the cache is given only the font and no
    // path of its own.
    filePath_ = file;
    outlineOnly_ = IsOutlineOnlyFile(file);
    CZM_TalvoFontFaceRecord* record = GetFontFaceCache().FindOrLoad(*this, FaceLookup::MoveOrLoad, nullptr);
    return record != nullptr && ReadFaceDetails(*record);
}

// Family "Sample" with style "Bold" is shown as "Sample Bold", and without a style as "Sample".
// With no family the style is ignored too: "sample.ttf" becomes "sample".
bool CZM_TalvoFont::ReadFaceDetails(const CZM_TalvoFontFaceRecord& record)
{
    const FT_Face face = record.face.get();
    if (face == nullptr)
        return false;
    std::string name = face->family_name != nullptr ? face->family_name : "";
    if (name.empty()) {
        // A face that names no family (its names cut off or blank) is known by its file's name.
        name = record.path.stem().string();
    } else if (face->style_name != nullptr && face->style_name[0] != '\0') {
        name.append(" ").append(face->style_name);
    }
    name_ = std::string_view(name);
    unitsPerEm_ = face->units_per_EM;
    ascender_ = face->ascender;
    descender_ = face->descender;
    lineHeight_ = face->height;
    return true;
}

// Records the path and opens no face; GetFace does that on demand. The name is left as it was,
// which is why AssignWithSize copies it separately.
bool CZM_TalvoFont::SetFromDesignFile(const std::filesystem::path& path)
{
    const auto locked = LockFreeType();
    DropCharacterSet();
    DetachFaceRecord();
    systemFace_.reset();
    filePath_.Release();
    kind_ = FontKind::None;
    outlineOnly_ = false;
    if (KindOfPath(path) != CZM_PathKind::File)
        return false;
    const CZM_FilePath file(path);
    filePath_ = file;
    kind_ = FontKind::DesignFile;
    return true;
}

bool CZM_TalvoFont::Assign(const CZM_TalvoFont& other)
{
    const auto locked = LockFreeType();
    if (this == &other)
        return true;
    AssignWithSize(other, 0);
    pixelSize_ = kDefaultPixelSize;
    return true;
}

bool CZM_TalvoFont::AssignWithSize(const CZM_TalvoFont& other, int pixelSize)
{
    const auto locked = LockFreeType();
    if (this == &other)
        return true;
    // Set before the switch because OpenSystemFace reads all three.
    systemName_ = other.systemName_;
    bold_ = other.bold_;
    italic_ = other.italic_;
    switch (other.kind_) {
    case FontKind::File:
        // A file that has gone leaves this font without a kind, as SetFromFile does.
        static_cast<void>(SetFromFile(other.filePath_.GetFsPath()));
        break;
    case FontKind::DesignFile:
        static_cast<void>(SetFromDesignFile(other.filePath_.GetFsPath()));
        name_ = other.name_;
        break;
    case FontKind::None:
    case FontKind::System:
        DropCharacterSet();
        DetachFaceRecord();
        filePath_.Release();
        outlineOnly_ = false;
        // Must come before OpenSystemFace, which takes its size from pixelSize_. Passing 48 opens
        // the face at 48; passing 0 with the other font at 72 opens it at 72.
        pixelSize_ = pixelSize >= 1 ? pixelSize : other.pixelSize_;
        name_ = other.name_;
        OpenSystemFace();
        kind_ = other.kind_;
        break;
    }
    designText1_ = other.designText1_;
    designText2_ = other.designText2_;
    return true;
}

void CZM_TalvoFont::SetDesignTexts(std::string_view text1, std::string_view text2)
{
    designText1_ = text1;
    designText2_ = text2;
}

bool CZM_TalvoFont::IsSame(const CZM_TalvoFont& other) const
{
    if (kind_ != other.kind_)
        return false;
    if (IsFileFont())
        return filePath_.IsSamePath(other.filePath_);
    return (systemFace_ != nullptr && systemFace_ == other.systemFace_) || name_ == other.name_;
}

// Not the exact opposite of IsSame: two system fonts sharing one face but renamed apart through
// SetName are the same there and still differ here, where only names count.
bool CZM_TalvoFont::Differs(const CZM_TalvoFont& other) const
{
    if (kind_ != other.kind_)
        return true;
    if (IsFileFont())
        return !filePath_.IsSamePath(other.filePath_);
    return !(name_ == other.name_);
}

bool CZM_TalvoFont::GetMetrics(double& ascent, double& descent, double& leading,
                               CZM_TalvoFontContext* /*context*/) const
{
    const auto locked = LockFreeType();
    ascent = kUnknownAscent;
    descent = 0.0;
    leading = 0.0;
    if (!IsFileFont()) {
        // A system font nobody has installed has no metrics to give.
        if (!systemFace_)
            return false;
        const double scale = systemFaceSize_ / systemFace_->GetUnitsPerEm();
        ascent = systemFace_->GetAscender() * scale;
        descent = systemFace_->GetDescender() * scale;
        leading = systemFace_->GetLineGap() * scale;
        return true;
    }
    const CZM_TalvoFontFaceRecord* record = faceRecord_ != nullptr
        ? faceRecord_
        : GetFontFaceCache().FindOrLoad(*this, FaceLookup::MoveToFront, nullptr);
    // Zero units per em would make the scale below a division by zero.
    if (record == nullptr || !record->face || record->face->units_per_EM == 0)
        return false;
    const FT_Face face = record->face.get();
    // The cast matters: both operands are integers, and 96 / 2048 would otherwise give 0. With it
    // the scale is 0.046875, so an ascender of 1600 gives 75, a descender of -400 gives -18.75 and
    // a height of 2400 gives 112.5.
    const double scale = pixelSize_ / static_cast<double>(face->units_per_EM);
    ascent = face->ascender * scale;
    descent = face->descender * scale;
    leading = face->height * scale;
    return true;
}

FT_FaceRec_* CZM_TalvoFont::GetFace(CZM_TalvoFontContext* context)
{
    const auto locked = LockFreeType();
    if (!IsFileFont())
        return nullptr;
    CZM_TalvoFontFaceCache& cache = GetFontFaceCache();
    CZM_TalvoFontFaceRecord* record = cache.FindOrLoad(*this, FaceLookup::MoveOrLoad, context);
    if (record == nullptr)
        return nullptr;
    // Detaches before attaching, so the font leaves its old record before it joins another. When
    // the lookup answers the record already attached, nothing changes.
    if (record != faceRecord_) {
        DetachFaceRecord();
        cache.Attach(*record, *this);
    }
    return record->face.get();
}

CZM_TalvoFontCharacterSet& CZM_TalvoFont::GetGlyphCache()
{
    if (!characterSet_)
        characterSet_ = std::make_unique<CZM_TalvoFontCharacterSet>();
    return *characterSet_;
}
