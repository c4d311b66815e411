// CZM_MediaImporterRegistry holds one prototype of each importer class, the file extensions each
// claims and the order in which they are tried. A lookup goes by the file's extension first
// (ASCII case ignored); a file whose extension nobody claims goes to the first importer, in
// registration order, whose format test accepts it. A file whose extension is claimed goes to
// that importer only, even when its content is of another format.
//
// The registry is built on the main thread at start-up and only read afterwards, from any thread.
#pragma once

#include "foundation/files/extension_list.h"
#include "foundation/images/media_importer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// The two extension maps of a registry.
enum class ZM_ExtensionSet : int { StillsOnly = 0, All = 1 };

class CZM_MediaImporterRegistry {
public:
    /// A new registry under the key, owned by the process-wide list; none when the key is taken.
    static CZM_MediaImporterRegistry* Create(const void* key);
    /// The registry made with that key, or none.
    static CZM_MediaImporterRegistry* FindByKind(const void* key);
    /// Deletes every registry with its prototypes.
    static void DestroyAll();

    /// Maps the extensions (without the dot) to a prototype in one set. The prototype must be, or
    /// become, one this registry owns through AddImporter. False without an importer.
    bool RegisterExtensions(const ExtensionList& extensions, CZM_MediaImporter* importer,
                            ZM_ExtensionSet set);
    /// Appends a prototype to the fallback order; the registry owns it. False without one.
    bool AddImporter(std::unique_ptr<CZM_MediaImporter> importer);

    /// The prototype for the file, or none; the registry keeps it.
    CZM_MediaImporter* FindForFile(const std::filesystem::path& path, ZM_ExtensionSet set) const;
    /// A new importer for the file, belonging to the caller, or none.
    std::unique_ptr<CZM_MediaImporter> CreateForFile(const std::filesystem::path& path,
                                                     ZM_ExtensionSet set) const;
    /// The extension step alone.
    CZM_MediaImporter* FindByExtension(const std::filesystem::path& path, ZM_ExtensionSet set) const;

    /// Deletes every prototype and forgets every extension.
    void Clear();

    CZM_MediaImporterRegistry(const CZM_MediaImporterRegistry&) = delete;
    CZM_MediaImporterRegistry& operator=(const CZM_MediaImporterRegistry&) = delete;
    ~CZM_MediaImporterRegistry() = default;

private:
    explicit CZM_MediaImporterRegistry(const void* key)
        : key_(key)
    { }

    struct Entry {
        ExtensionList extensions;
        CZM_MediaImporter* importer;
    };

    /// The first entry of the map that shares an extension with the file's (case ignored).
    static CZM_MediaImporter* FindInExtensionMap(const ExtensionList& extension,
                                                 const std::vector<Entry>& map);

    const void* key_;
    std::vector<std::unique_ptr<CZM_MediaImporter>> importers_;
    std::vector<Entry> extensionSets_[2];
};

/// Builds the program's registry under the null key, unless it exists: BMP {bmp}, GIF {gif},
/// PNG {png}, JPEG {jpg, jpeg}, TIFF {tiff, tif}, each in both sets, in that fallback order.
/// Returns the registry.
CZM_MediaImporterRegistry* RegisterDefaultMediaImporters();

/// Reads a picture file through the importer of the program's registry that takes it, at 32 bits
/// per pixel, at the resolution the file states (72 × 72 dpi where it states none). False, with
/// `out` untouched, when no importer reads it. `beside` takes the rows as the bytes overload below
/// hands them over.
[[nodiscard]] bool ReadPictureFile(const std::filesystem::path& path, CZM_Image& out,
                                   CZM_RowsBeside* beside = nullptr);
/// The same for a file whose bytes the caller has read already; they are decoded without reading
/// the file again where the importer decodes from memory; `beside` takes the rows as they are
/// decoded where the importer can hand them over (CZM_MediaImporter::SetRowsBeside). With a
/// `beside` that needs no picture, `out` may be given no pixels, only the resolution, once every
/// row went to `beside`.
[[nodiscard]] bool ReadPictureFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   CZM_Image& out, CZM_RowsBeside* beside = nullptr);
