/*
 * Gathers the drawings among dropped paths into a flat work list, then converts one entry at a
 * time into an FCM file. For a file found in a dropped folder the list keeps its relative folder,
 * from which the conversion can rebuild the same tree under the output folder. The conversions
 * share one piece of state, the `written` map, so the caller passes the same map for every item of
 * a batch; otherwise two drawings of one name would go unnoticed.
 */
#include "exchange/cad/fcm_batch.h"

#include "document/document.h"
#include "document/page.h"
#include "exchange/cad/object_importer_fcm.h"
#include "exchange/format_registry.h"

namespace {

// Goes by the lower-case extension and does not open the file, so a damaged drawing is still
// listed and its error comes up during conversion.
bool Convertible(const std::filesystem::path& path)
{
    const std::string extension = CZM_FormatRegistry::LowerExtension(path);
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporter(extension);
    return extension != "fcm" && format != nullptr && format->IsDrawing();
}

}  // namespace

std::vector<CZM_FcmBatchItem> CollectFcmBatchInputs(std::span<const std::filesystem::path> dropped,
                                                    bool subfolders)
{
    std::vector<CZM_FcmBatchItem> items;
    for (const std::filesystem::path& path : dropped) {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(path, ec);
        if (ec)
            continue;
        if (std::filesystem::is_regular_file(status)) {
            if (Convertible(path))
                items.push_back({path, {}});
            continue;
        }
        if (!std::filesystem::is_directory(status))
            continue;
        std::vector<CZM_FcmBatchItem> found;
        // is_regular_file looks through a link to its target, hence the separate is_symlink test.
        // With /a/drop dropped, /a/drop/x/p.dxf gets the subfolder "x" and /a/drop/p.dxf gets ".".
        const auto visit = [&](const std::filesystem::directory_entry& entry) {
            if (entry.is_regular_file(ec) && !entry.is_symlink(ec) && Convertible(entry.path()))
                found.push_back({entry.path(), entry.path().parent_path().lexically_relative(path)});
        };
        if (subfolders) {
            // An error while advancing ends this folder's walk, and what was found before it is
            // kept.
            for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                visit(*it);
        } else {
            for (auto it = std::filesystem::directory_iterator(path, ec);
                 !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
                visit(*it);
        }
        // Directory iteration has no defined order. Sorting makes it repeatable, which decides the
        // drawing that gets a contested file name.
        std::sort(found.begin(), found.end(),
                  [](const CZM_FcmBatchItem& a, const CZM_FcmBatchItem& b) { return a.input < b.input; });
        for (CZM_FcmBatchItem& item : found) {
            if (item.subfolder == ".")
                item.subfolder.clear();
            items.push_back(std::move(item));
        }
    }
    return items;
}

bool ConvertToFcm(const CZM_FcmBatchItem& item, const std::filesystem::path& outputFolder, bool keepFolders,
                  CZM_FcmBatchWritten& written, std::string& error)
{
    std::filesystem::path folder = outputFolder;
    // An absolute subfolder would replace the output folder in `/=`, and one starting with ".."
    // would lead out of it.
    if (keepFolders && !item.subfolder.empty() && !item.subfolder.is_absolute()
        && *item.subfolder.begin() != "..")
        folder /= item.subfolder;
    const std::filesystem::path target = folder / (item.input.stem().string() + ".fcm");
    // Drawings of one name from several folders, or of several kinds, would each replace the file
    // the one before made: the first keeps it, and the user decides about the others.
    if (const auto made = written.find(target.lexically_normal());
        made != written.end() && made->second != item.input) {
        error = target.filename().string() + " was already made from " + made->second.string()
            + ". Rename one of the two and convert it again.";
        return false;
    }
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(item.input);
    if (!format || !format->IsDrawing()) {
        error = "This kind of file cannot be imported.";
        return false;
    }
    std::unique_ptr<CZM_TalvoObjectImporter> importer = format->make();
    std::unique_ptr<CZM_TalvoObject> drawing = importer->Import(item.input, CZM_ImportFlags::None);
    if (!drawing) {
        error = importer->GetLastError().empty() ? "The file holds no drawing." : importer->GetLastError();
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    CZM_TalvoDocument document;
    // The page is built on the document, so it is declared after it and destroyed before it.
    CZM_TalvoPage page(document);
    page.GetRoot().AddChild(std::move(drawing));
    if (!CZM_TalvoObjectExporterFcm().Export(&document, &page, target, {})) {
        error = "The FCM file cannot be written.";
        return false;
    }
    // Noted after a successful export only, so a failed item leaves the name free for another
    // drawing.
    written[target.lexically_normal()] = item.input;
    return true;
}
