// The main window's part in the eyedropper: the object it picks goes to the appearance section of
// the properties panel, which previews or applies its paint.
#include "app/panels/properties_panel_place.h"
#include "app/workspace/workspace_dialog.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/panel/properties_entry_kind.h"

namespace {

CZM_TalvoPropertiesSectionUI4Appearance* AppearanceSection(CZM_PropertiesPanelPlace* place)
{
    return place != nullptr ? place->Panel().GetSectionAs<CZM_TalvoPropertiesSectionUI4Appearance>(
               CZM_PropertiesEntryKind::Appearance)
                            : nullptr;
}

}  // namespace

bool CZM_TalvoWorkspaceDialog::PickFillFromObject(CZM_TalvoObject* object, double x, double y,
                                                  CZM_PickMode mode, CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoPropertiesSectionUI4Appearance* section = AppearanceSection(properties_.get());
    return section != nullptr && section->ApplyFillFromObject(object, x, y, static_cast<int>(mode), undo);
}

bool CZM_TalvoWorkspaceDialog::PickStrokeFromObject(CZM_TalvoObject* object, CZM_PickMode mode,
                                                    CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoPropertiesSectionUI4Appearance* section = AppearanceSection(properties_.get());
    return section != nullptr && section->ApplyStrokeFromObject(object, static_cast<int>(mode), undo);
}
