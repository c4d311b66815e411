/*
 * Answers for exporters that write nothing: the base Export fails without touching a file, and the
 * refusal comes from scanning the page's drawn leaves for pictures.
 */
#include "exchange/object_exporter.h"

#include "document/page.h"
#include "objects/groups/clip_runs.h"
#include "objects/groups/object_root.h"

#include <algorithm>

bool CZM_TalvoObjectExporter::Export(const CZM_TalvoDocument*, const CZM_TalvoPage*,
                                     const std::filesystem::path&, const CZM_TalvoExportOptions&)
{
    return false;
}

CZM_ExportRefusal CZM_TalvoObjectExporter::RefusalWithoutOutlines(const CZM_TalvoPage& page,
                                                                  const CZM_TalvoExportOptions& options)
{
    CZM_ObjectList leaves;
    CollectDrawnLeaves(page.GetRoot(), leaves, false);
    // With selectionOnly set, an unselected picture does not count, so a page whose pictures are
    // all unselected gives NothingToExport.
    const bool pictures = std::any_of(leaves.begin(), leaves.end(), [&](const CZM_TalvoObject* leaf) {
        return leaf->GetKind() == CZM_ObjectKind::Image && (!options.selectionOnly || leaf->IsSelected());
    });
    return pictures ? CZM_ExportRefusal::OnlyPictures : CZM_ExportRefusal::NothingToExport;
}
