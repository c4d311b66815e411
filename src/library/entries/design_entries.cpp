/*
 * Turns design files, bundles and pattern pictures into library entries. Loading sets the path
 * first, then reads the file and copies its description into the entry; a bundle is parsed once
 * and gives a child for each design, which remembers where its bytes lie. Objects and previews
 * come from a later read through the virtual ReadWhole, so bundle parts and mat templates reuse
 * the loading code of single designs. Pattern entries work differently: they keep a decoded
 * picture until it is taken or unloaded.
 */
#include "library/entries/design_entries.h"

#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "foundation/images/media_importer.h"
#include "foundation/images/media_importer_registry.h"
#include "library/designfile/design_preview.h"
#include "objects/groups/object_group.h"
#include "projectfile/designfile/design_file.h"

namespace fs = std::filesystem;

namespace {

/// The parts of a loaded bundle become children of the folder, dated with the bundle file.
template <typename Part> void AddParts(CZM_TalvoFileEntryFolder& folder, const CZM_TalvoDigiBundle& bundle)
{
    for (const CZM_TalvoDigiBundle::Item& item : bundle.GetItems()) {
        auto part = std::make_unique<Part>();
        // The path has to be in place before SetFromDesignFile, which takes the title from it when
        // a design has none. Untitled parts of one bundle therefore share the bundle's file name
        // as their title.
        part->SetPathOnly(folder.GetPath());
        part->SetName(folder.GetName());
        part->SetDateText(folder.GetDateText());
        part->SetPart(item.offset, item.size);
        part->SetFromDesignFile(*item.design);
        part->SetReadOnly(folder.IsReadOnly());
        folder.AddChild(std::move(part));
    }
}

/// A pattern entry's picture, read by `load` on first use and kept in `cache`: handed over with
/// `take` (the next call reads it again), else a copy. Null when it cannot be read.
template <typename Load>
std::unique_ptr<CZM_Image> CachedPatternImage(std::unique_ptr<CZM_Image>& cache, bool take, Load load)
{
    if (!cache) {
        // Read into a fresh image that reaches the cache only on success, so a failed read leaves
        // the cache empty and the next call tries again.
        auto image = std::make_unique<CZM_Image>();
        if (!load(*image))
            return nullptr;
        cache = std::move(image);
    }
    if (take)
        return std::move(cache);
    // The caller owns this copy and may change it without touching the kept picture.
    auto copy = std::make_unique<CZM_Image>();
    copy->CopyFrom(*cache);
    return copy;
}

/// A pattern entry's preview is its picture; false without one.
bool CopyPreview(const std::unique_ptr<CZM_Image>& image, CZM_Image& out)
{
    if (!image)
        return false;
    out.CopyFrom(*image);
    return true;
}

}  // namespace

// ---- Designs

CZM_TalvoFileEntryTalvo::CZM_TalvoFileEntryTalvo(CZM_EntryKind kind)
    : CZM_TalvoFileEntry(kind)
{ }

CZM_TalvoFileEntryTalvo::~CZM_TalvoFileEntryTalvo() = default;

bool CZM_TalvoFileEntryTalvo::LoadFromFile(const fs::path& path)
{
    if (!SetPath(path))
        return false;
    CZM_TalvoDigiFile file;
    if (!file.Load(path, CZM_DesignLoad::Description))
        return false;
    SetFromDesignFile(file);
    return true;
}

void CZM_TalvoFileEntryTalvo::SetFromDesignFile(const CZM_TalvoDigiFile& file)
{
    contentId_ = file.GetContentId();
    // An instructions tag with an empty file list counts as no instructions.
    hasInstructions_ = file.GetInstructionsTag() != nullptr && !file.GetInstructionsTag()->GetFiles().empty();
    if (const CZM_TalvoDigiFile_TagHeader* header = file.GetHeaderTag()) {
        SetTitle(header->GetTitle());
        SetArtist(header->GetArtist());
        SetCategory(header->GetCategory());
        SetDescription(header->GetDescription());
        SetKeywords(header->GetKeywords());
    }
    // Covers a missing header as well as an empty title in it: "star.talvo" becomes "star".
    if (GetTitle().empty())
        SetTitle(GetPath().stem().native());
    // Set after the fallback, so the file title is the title the entry really ended up with. The
    // stamp and digest are emptied because the description now comes from the file.
    SetFileTitle(GetTitle());
    SetDescribedStamp({});
    SetDescribedDigest({});
}

// Nothing is kept here: each call reads the file again and gives the caller a new object.
// Subclasses override this to choose another byte range or file class.
std::unique_ptr<CZM_TalvoDigiFile> CZM_TalvoFileEntryTalvo::ReadWhole() const
{
    auto file = std::make_unique<CZM_TalvoDigiFile>();
    if (!file->Load(GetPath(), CZM_DesignLoad::Everything))
        return nullptr;
    return file;
}

bool CZM_TalvoFileEntryTalvo::LoadContent()
{
    // Content already loaded is kept as it is, so a later change of the file on disk does not show
    // here.
    if (GetContent() != nullptr)
        return true;
    std::unique_ptr<CZM_TalvoDigiFile> file = ReadWhole();
    if (!file || file->GetContentsTag() == nullptr)
        return false;
    // The group is moved out of the file object, which is destroyed when this method returns.
    std::unique_ptr<CZM_TalvoObjectGroup> group = file->GetContentsTag()->TakeObjects();
    if (!group)
        return false;
    // Done before SetContent, so the entry does not hold a group with stale geometry.
    group->RefreshGeometry(CZM_TransformFlags::None);
    SetContent(std::move(group));
    return true;
}

// Works on its own read of the file and does not call SetContent, so showing a preview does not
// leave the design's objects in the entry.
bool CZM_TalvoFileEntryTalvo::LoadPreview(CZM_Image& out)
{
    std::unique_ptr<CZM_TalvoDigiFile> file = ReadWhole();
    if (!file || file->GetContentsTag() == nullptr)
        return false;
    if (file->GetContentsTag()->DecodePreview(out))
        return true;
    // A design saved without its picture is drawn from its objects.
    std::unique_ptr<CZM_TalvoObjectGroup> group = file->GetContentsTag()->TakeObjects();
    return group && RenderObjectsPreview(*group, kPreviewSize, out);
}

// Reads just this part's bytes from the bundle. The inherited LoadContent and LoadPreview arrive
// here through the virtual call. Offset and size date from the loading of the bundle, so they fit
// the file as it was then.
std::unique_ptr<CZM_TalvoDigiFile> CZM_TalvoFileEntryTalvoBundlePart::ReadWhole() const
{
    auto file = std::make_unique<CZM_TalvoDigiFile>();
    if (!file->LoadAt(GetPath(), offset_, size_, CZM_DesignLoad::Everything))
        return nullptr;
    return file;
}

bool CZM_TalvoFileEntryFolderTalvoBundle::LoadFromFile(const fs::path& path)
{
    // A bundle is one file: the folder's SetPath, which wants a directory, does not apply.
    if (!CZM_TalvoFileEntry::SetPath(path))  // NOLINT(bugprone-parent-virtual-call)
        return false;
    CZM_TalvoDigiBundle bundle(CZM_DesignBundleKind::Designs);
    if (!bundle.Load(path))
        return false;
    SetTitle(GetPath().stem().native());
    // Comes after SetPath, since the parts copy path, name and date from the folder. The bundle
    // object itself can go afterwards: the parts hold copies of the descriptions and their byte
    // ranges.
    AddParts<CZM_TalvoFileEntryTalvoBundlePart>(*this, bundle);
    return true;
}

// ---- Patterns

CZM_TalvoFileEntryTalvoPattern::CZM_TalvoFileEntryTalvoPattern()
    : CZM_TalvoFileEntryTalvo(CZM_EntryKind::PatternDesign)
{ }

CZM_TalvoFileEntryTalvoPattern::~CZM_TalvoFileEntryTalvoPattern() = default;

bool CZM_TalvoFileEntryTalvoPattern::LoadFromFile(const fs::path& path)
{
    if (!SetPath(path))
        return false;
    CZM_TalvoDigiPattern file;
    // Read in full, and a file without a pattern tag is refused before the entry takes over its
    // description.
    if (!file.Load(path, CZM_DesignLoad::Everything) || file.GetContentPatternTag() == nullptr)
        return false;
    SetFromDesignFile(file);
    return true;
}

std::unique_ptr<CZM_Image> CZM_TalvoFileEntryTalvoPattern::GetPatternImage(bool take)
{
    // The lambda runs only when image_ is empty, so repeated calls without take read the file
    // once.
    return CachedPatternImage(image_, take, [this](CZM_Image& image) {
        return CZM_TalvoDigiPattern::LoadPatternDesignImage(GetPath(), image);
    });
}

bool CZM_TalvoFileEntryTalvoPattern::LoadPreview(CZM_Image& out)
{
    // Asks without taking, so the kept picture stays for later calls.
    return CopyPreview(GetPatternImage(false), out);
}

void CZM_TalvoFileEntryTalvoPattern::Unload()
{
    // The kept picture goes together with what the base class unloads; the next GetPatternImage
    // reads the file again.
    image_.reset();
    CZM_TalvoFileEntryTalvo::Unload();
}

CZM_TalvoFileEntryPattern::CZM_TalvoFileEntryPattern()
    : CZM_TalvoFileEntry(CZM_EntryKind::PatternImage)
{ }

CZM_TalvoFileEntryPattern::~CZM_TalvoFileEntryPattern() = default;

std::unique_ptr<CZM_Image> CZM_TalvoFileEntryPattern::GetPatternImage(bool take)
{
    return CachedPatternImage(image_, take, [this](CZM_Image& image) {
        const CZM_MediaImporterRegistry* registry = RegisterDefaultMediaImporters();
        std::unique_ptr<CZM_MediaImporter> importer
            = registry ? registry->CreateForFile(GetPath(), ZM_ExtensionSet::StillsOnly) : nullptr;
        // The chain stops at the first step that fails, and GetPatternImage then returns null with
        // nothing cached. The file must be open before a picture can be made from it.
        return importer && importer->Open(GetPath()) && importer->MakeImage(image, nullptr, 24);
    });
}

bool CZM_TalvoFileEntryPattern::LoadPreview(CZM_Image& out)
{
    return CopyPreview(GetPatternImage(false), out);
}

void CZM_TalvoFileEntryPattern::Unload()
{
    image_.reset();
    CZM_TalvoFileEntry::Unload();
}

// ---- Mat templates

CZM_TalvoFileEntryTalvoBundleCanvasPart::CZM_TalvoFileEntryTalvoBundleCanvasPart()
    : CZM_TalvoFileEntryTalvoBundlePart(CZM_EntryKind::MatTemplate)
{ }

bool CZM_TalvoFileEntryTalvoBundleCanvasPart::LoadFromFile(const fs::path& path)
{
    if (!SetPath(path))
        return false;
    CZM_TalvoDigiCanvas file;
    if (!file.Load(path, CZM_DesignLoad::Description))
        return false;
    std::error_code error;
    // A file of its own is treated as a part that spans the whole file: one of 5000 bytes becomes
    // offset 0, size 5000. ReadWhole can then use LoadAt for both cases. With the error code,
    // file_size reports failure without throwing; the size is then meaningless, and the last line
    // returns false.
    SetPart(0, static_cast<std::uint32_t>(fs::file_size(path, error)));
    SetFromDesignFile(file);
    return !error;
}

// Differs from the inherited part in the class it creates: a mat template has to be read as a
// canvas file, though callers receive it through the base pointer.
std::unique_ptr<CZM_TalvoDigiFile> CZM_TalvoFileEntryTalvoBundleCanvasPart::ReadWhole() const
{
    auto file = std::make_unique<CZM_TalvoDigiCanvas>();
    if (!file->LoadAt(GetPath(), GetPartOffset(), GetPartSize(), CZM_DesignLoad::Everything))
        return nullptr;
    return file;
}

bool CZM_TalvoFileEntryFolderTalvoBundleCanvas::LoadFromFile(const fs::path& path)
{
    // A bundle is one file: the folder's SetPath, which wants a directory, does not apply.
    if (!CZM_TalvoFileEntry::SetPath(path))  // NOLINT(bugprone-parent-virtual-call)
        return false;
    CZM_TalvoDigiBundleCanvas bundle;
    if (!bundle.Load(path))
        return false;
    SetTitle(GetPath().stem().native());
    // The part type decides how the bytes are read later: these children go through the canvas
    // ReadWhole above.
    AddParts<CZM_TalvoFileEntryTalvoBundleCanvasPart>(*this, bundle);
    return true;
}
