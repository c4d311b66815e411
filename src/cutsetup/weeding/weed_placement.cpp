#include "cutsetup/weeding/weed_placement.h"

#include "cutting/weeding/weed_box.h"
#include "foundation/strings/string.h"
#include "workspace/document_host.h"
#include "workspace/undo_bracket.h"

#include "string_ids/cut_windows.h"

bool PlaceWeedLines(CZM_DocumentHost& host, const CZM_TalvoObjectWeedBox& box)
{
    std::unique_ptr<CZM_TalvoObjectShape> shape = BuildWeedShape(box);
    if (shape == nullptr || host.GetCurrentPage() == nullptr)
        return false;
    // One step, named for what it adds, that Undo takes away as a whole.
    CZM_UndoBracket undo(host, CZM_String(strings::UndoWeedLines), CZM_UndoMode::WholePage);
    if (!host.PlaceObject(std::move(shape), CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::NoUndo, 0.0,
                          0.0)) {
        undo.Cancel();
        return false;
    }
    return undo.Commit();
}
