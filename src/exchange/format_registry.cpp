/*
 * Keeps one list of import entries and one of export entries and finds an entry by its file
 * extension. Extensions are compared exactly, so a path goes through LowerExtension before either
 * lookup, and both lists must hold lower-case names without the dot. The Add calls drop older
 * claims to an extension first, which leaves each lookup at most one entry to find. The pointers
 * handed out point into the vectors, so a later Add call can leave them dangling.
 */
#include "exchange/format_registry.h"

#include "foundation/strings/ascii_case.h"

#include <algorithm>

bool CZM_ImportFormat::IsDrawing() const
{
    // An entry without a reader is turned down first, because onOpen defaults to Drawing even for
    // a project.
    return make
        && (onOpen == CZM_ImportPlacement::Drawing || onOpen == CZM_ImportPlacement::MarkedDrawing
            || onOpen == CZM_ImportPlacement::PickPage);
}

CZM_FormatRegistry& CZM_FormatRegistry::Get()
{
    static CZM_FormatRegistry registry;
    return registry;
}

void CZM_FormatRegistry::AddImporter(CZM_ImportFormat format)
{
    // An older entry loses just the shared names: after {"tif", "tiff"}, adding {"tif"} leaves it
    // {"tiff"}.
    for (const std::string& extension : format.extensions) {
        for (CZM_ImportFormat& known : importers_)
            std::erase(known.extensions, extension);
    }
    std::erase_if(importers_, [](const CZM_ImportFormat& known) { return known.extensions.empty(); });
    importers_.push_back(std::move(format));
}

void CZM_FormatRegistry::AddExporter(CZM_ExportFormat format)
{
    std::erase_if(exporters_,
                  [&format](const CZM_ExportFormat& known) { return known.extension == format.extension; });
    exporters_.push_back(std::move(format));
}

const CZM_ImportFormat* CZM_FormatRegistry::FindImporter(std::string_view extension) const
{
    for (const CZM_ImportFormat& format : importers_) {
        if (std::find(format.extensions.begin(), format.extensions.end(), extension)
            != format.extensions.end())
            return &format;
    }
    return nullptr;
}

const CZM_ExportFormat* CZM_FormatRegistry::FindExporter(std::string_view extension) const
{
    const auto found
        = std::find_if(exporters_.begin(), exporters_.end(),
                       [extension](const CZM_ExportFormat& format) { return format.extension == extension; });
    return found != exporters_.end() ? &*found : nullptr;
}

const CZM_ImportFormat* CZM_FormatRegistry::FindImporterForFile(const std::filesystem::path& path) const
{
    return FindImporter(std::string_view(LowerExtension(path)));
}

const CZM_ExportFormat* CZM_FormatRegistry::FindExporterForFile(const std::filesystem::path& path) const
{
    return FindExporter(std::string_view(LowerExtension(path)));
}

std::string CZM_FormatRegistry::LowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}
