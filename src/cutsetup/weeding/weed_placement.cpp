#include "cutsetup/weeding/weed_placement.h"

#include "cutting/weeding/weed_box.h"
#include "foundation/strings/string.h"
#include "workspace/document_host.h"
#include "workspace/undo_bracket.h"

#include "string_ids/cut_windows.h"

bool PlaceWeedLines(CZM_DocumentHost& host, const CZM_TalvoObjectWeedBox& box)
{
    CZM_TalvoPage* page = host.GetCurrentPage();
    if (page == nullptr)
        return false;
    // One step, named for what it adds, that Undo takes away as a whole. It holds the shape
    // alone: it begins before the shape is made, so that it knows it for new.
    CZM_UndoBracket undo(host, CZM_String(strings::UndoWeedLines), CZM_UndoMode::Items);
    undo.RecordObjects(*page, {});
    std::unique_ptr<CZM_TalvoObjectShape> shape = BuildWeedShape(box);
    if (shape == nullptr) {
        undo.Cancel();
        return false;
    }
    if (!host.PlaceObject(std::move(shape),
                          CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::NoUndo | CZM_PlaceFlags::InStep, 0.0,
                          0.0)) {
        undo.Cancel();
        return false;
    }
    return undo.Commit();
}
