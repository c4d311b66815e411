/*
 * Keeps the process-wide list of registries and answers which importer reads a given picture file.
 * Lookups return shared prototypes, and a decode runs on a fresh instance made from one, so
 * reading a file leaves the registry unchanged. RegisterDefaultMediaImporters fills the null-key
 * registry once, and both ReadPictureFile overloads go through it by way of ReadPicture, which
 * picks the importer, decodes, settles the resolution and only then hands the picture over.
 */
#include "foundation/images/media_importer_registry.h"

#include "foundation/files/file_path.h"

#include "foundation/images/media_importer_bmp.h"
#include "foundation/images/media_importer_gif.h"
#include "foundation/images/media_importer_jpg.h"
#include "foundation/images/media_importer_png.h"
#include "foundation/images/media_importer_tiff.h"

namespace {

// Built on first call, so it is ready whenever a caller first asks. The list holds pointers, not
// registries, so an address given out by Create stays valid when the vector grows.
std::vector<std::unique_ptr<CZM_MediaImporterRegistry>>& Registries()
{
    static std::vector<std::unique_ptr<CZM_MediaImporterRegistry>> registries;
    return registries;
}

}  // namespace

// The constructor is private, which is why plain new is used here rather than std::make_unique.
CZM_MediaImporterRegistry* CZM_MediaImporterRegistry::Create(const void* key)
{
    if (FindByKind(key))
        return nullptr;
    Registries().push_back(std::unique_ptr<CZM_MediaImporterRegistry>(new CZM_MediaImporterRegistry(key)));
    return Registries().back().get();
}

// Keys are compared as addresses and never read through, so null is a key like any other.
CZM_MediaImporterRegistry* CZM_MediaImporterRegistry::FindByKind(const void* key)
{
    for (const auto& registry : Registries()) {
        if (registry->key_ == key)
            return registry.get();
    }
    return nullptr;
}

// Registry and prototype pointers obtained earlier dangle after this. Importers from CreateForFile
// belong to their callers and live on.
void CZM_MediaImporterRegistry::DestroyAll()
{
    Registries().clear();
}

bool CZM_MediaImporterRegistry::RegisterExtensions(const ExtensionList& extensions,
                                                   CZM_MediaImporter* importer, ZM_ExtensionSet set)
{
    if (!importer)
        return false;
    // The mask keeps the index at 0 or 1, the two maps there are. Entries are appended, so an
    // earlier claim on an extension wins over a later one.
    extensionSets_[static_cast<int>(set) & 1].push_back(Entry {extensions, importer});
    return true;
}

bool CZM_MediaImporterRegistry::AddImporter(std::unique_ptr<CZM_MediaImporter> importer)
{
    if (!importer)
        return false;
    importers_.push_back(std::move(importer));
    return true;
}

CZM_MediaImporter* CZM_MediaImporterRegistry::FindByExtension(const std::filesystem::path& path,
                                                              ZM_ExtensionSet set) const
{
    ExtensionList extension;
    extension.SetFromPath(CZM_FilePath(path));
    return FindInExtensionMap(extension, extensionSets_[static_cast<int>(set) & 1]);
}

// The scan stops at the first match, so the order of registration decides between two claims.
CZM_MediaImporter* CZM_MediaImporterRegistry::FindInExtensionMap(const ExtensionList& extension,
                                                                 const std::vector<Entry>& map)
{
    for (const Entry& entry : map) {
        if (ExtensionListsIntersect(entry.extensions, extension))
            return entry.importer;
    }
    return nullptr;
}

CZM_MediaImporter* CZM_MediaImporterRegistry::FindForFile(const std::filesystem::path& path,
                                                          ZM_ExtensionSet set) const
{
    // The content is not tested here: a BMP named a.png gets the PNG importer, and the loop below
    // never runs for it.
    if (CZM_MediaImporter* byName = FindByExtension(path, set))
        return byName;
    // This step ignores the set: all owned prototypes are asked, whichever map their extensions
    // are in.
    for (const auto& importer : importers_) {
        if (importer->CanOpen(path))
            return importer.get();
    }
    return nullptr;
}

// Decoding changes an importer's members, so each caller gets an instance of its own and the
// prototype stays as registered.
std::unique_ptr<CZM_MediaImporter> CZM_MediaImporterRegistry::CreateForFile(const std::filesystem::path& path,
                                                                            ZM_ExtensionSet set) const
{
    const CZM_MediaImporter* prototype = FindForFile(path, set);
    return prototype ? prototype->NewInstance() : nullptr;
}

// The entries point into importers_, so the maps are emptied with it. The registry stays in the
// list under its key, and FindByKind still finds it, now empty.
void CZM_MediaImporterRegistry::Clear()
{
    extensionSets_[0].clear();
    extensionSets_[1].clear();
    importers_.clear();
}

CZM_MediaImporterRegistry* RegisterDefaultMediaImporters()
{
    if (CZM_MediaImporterRegistry* existing = CZM_MediaImporterRegistry::FindByKind(nullptr))
        return existing;
    CZM_MediaImporterRegistry* registry = CZM_MediaImporterRegistry::Create(nullptr);
    // Both maps take the raw pointer before ownership moves in the last step; after the move,
    // importer would be null. The object itself does not move, so the stored pointers stay good.
    const auto add = [registry](std::unique_ptr<CZM_MediaImporter> importer,
                                std::initializer_list<std::string_view> names) {
        ExtensionList extensions;
        for (std::string_view name : names)
            extensions.Add(name);
        registry->RegisterExtensions(extensions, importer.get(), ZM_ExtensionSet::StillsOnly);
        registry->RegisterExtensions(extensions, importer.get(), ZM_ExtensionSet::All);
        registry->AddImporter(std::move(importer));
    };
    add(std::make_unique<CZM_MediaImporterBmp>(), {"bmp"});
    add(std::make_unique<CZM_MediaImporterGif>(), {"gif"});
    add(std::make_unique<CZM_MediaImporterPng>(), {"png"});
    add(std::make_unique<CZM_MediaImporterJpg>(), {"jpg", "jpeg"});
    add(std::make_unique<CZM_MediaImporterTiff>(), {"tiff", "tif"});
    return registry;
}

namespace {

/// ReadPictureFile with the bytes when they were read, or from the file.
bool ReadPicture(const std::filesystem::path& path, const std::span<const std::uint8_t>* bytes,
                 CZM_Image& out, CZM_RowsBeside* beside)
{
    const CZM_MediaImporterRegistry* registry = RegisterDefaultMediaImporters();
    std::unique_ptr<CZM_MediaImporter> importer
        = registry != nullptr ? registry->CreateForFile(path, ZM_ExtensionSet::All) : nullptr;
    CZM_Image picture;
    // Must come before DecodeImage, since the rows are handed over while decoding runs.
    if (importer)
        importer->SetRowsBeside(beside);
    if (!importer || !importer->DecodeImage(bytes, path, picture))
        return false;
    constexpr int kUnstated = 72;
    int x = kUnstated;
    int y = kUnstated;
    // Both axes fall back together: a file giving 0 by 300 is read as 72 by 72, not 72 by 300. The
    // reset is needed because GetResolution may have written one of them.
    if (!importer->GetResolution(x, y) || x <= 0 || y <= 0) {
        x = kUnstated;
        y = kUnstated;
    }
    picture.SetResolution(x, y);
    // The only write to the caller's image, made once nothing can fail any more.
    out = std::move(picture);
    return true;
}

}  // namespace

bool ReadPictureFile(const std::filesystem::path& path, CZM_Image& out, CZM_RowsBeside* beside)
{
    return ReadPicture(path, nullptr, out, beside);
}

bool ReadPictureFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, CZM_Image& out,
                     CZM_RowsBeside* beside)
{
    // The address of the parameter is enough, because the span is used only during this call.
    return ReadPicture(path, &bytes, out, beside);
}
