/*
 * Fills stone-shape set 0 from a folder, giving the set a callback that reads each file it is
 * handed with a fresh SVG importer.
 */
#include "app/workspace/stone_shapes.h"

#include "exchange/svg/object_importer_svg.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/object.h"

void LoadStoneShapes(const std::filesystem::path& folder)
{
    CZM_TalvoRhinestoneSet* stones = CreateRhinestoneSet(0);
    if (stones == nullptr) {
        return;
    }
    (void)stones->LoadFromFolder(CZM_FilePath(folder), [](const CZM_FilePath& file) {
        CZM_TalvoObjectImporterSvg importer;
        return importer.Import(file.GetFsPath(), CZM_ImportFlags::None);
    });
}
