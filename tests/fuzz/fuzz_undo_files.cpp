// Reads arbitrary bytes as the files undo and recovery read back: as an action's item file,
// undone and redone on a small document; as a whole-page snapshot; as an autosave index and page
// file; and as a Bezier step's point text. Files left by a crash or a full disk reach them so.
// links: marlo_projectfile
#include "document/document.h"
#include "document/page.h"
#include "foundation/files/safe_file_writer.h"
#include "geometry/paths/path.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::unique_ptr<CZM_TalvoObjectShape> Square(double at)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(at, at, CZM_PathEnd::AsIs);
    shape->GetPathList().LineTo(at + 50, at);
    shape->GetPathList().LineTo(at + 50, at + 50);
    shape->GetPathList().EndPath(CZM_PathEnd::Close);
    return shape;
}

const std::filesystem::path& Root()
{
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "marlo-fuzz-undo-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()) ? pattern : "/tmp/marlo-fuzz-undo");
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)CZM_UndoActionItem_Talvo_DrawBezierPath::ParsePoints(bytes);

    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager(document, 0, CZM_FilePath(Root() / "ru"));
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    (void)page.AddLayer(Square(0), CZM_LayerFlags::None, nullptr);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(Square(60));
    group->AddChild(Square(120));
    (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);

    for (const CZM_UndoMode mode : {CZM_UndoMode::Items, CZM_UndoMode::WholePage}) {
        std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Fuzz", 0);
        (void)action->SaveUndoSnapshot(mode);
        const std::filesystem::path file = mode == CZM_UndoMode::Items
            ? action->GetItemFilePath().GetFsPath()
            : action->GetUndoSnapshotPath().GetFsPath();
        if (CZM_SafeFileWriter::WriteWholeFile(file, bytes) && action->Undo())
            (void)action->Redo();
    }

    CZM_TalvoAutosave& autosave = manager.GetAutosave();
    const std::filesystem::path index = autosave.GetIndexPath().GetFsPath();
    if (CZM_SafeFileWriter::WriteWholeFile(index, bytes)
        && CZM_SafeFileWriter::WriteWholeFile(index.parent_path() / "_sa_1_0", bytes)) {
        CZM_TalvoDocument recovered;
        (void)autosave.Recover(recovered, autosave.GetIndexPath());
    }
    return 0;
}
