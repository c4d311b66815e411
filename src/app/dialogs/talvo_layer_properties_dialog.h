// CZM_TalvoLayerPropertiesDialog: edits the layer attributes of one object, or of every selected
// object at once: its name, its layer colour (the swatch of the layers panel), and whether it is
// visible and locked. OK applies the changes as one undo step; an object it hides or locks leaves
// the selection.
#pragma once

#include "ui/controls/control_check_box.h"
#include "ui/controls/control_color_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <string_view>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoLayerPropertiesDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_LAYER_PROPERTIES";
    static constexpr std::int32_t kDialogNumber = 2110;

    /// `object` null edits the current page's selection.
    CZM_TalvoLayerPropertiesDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoObject* object);
    ~CZM_TalvoLayerPropertiesDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Shows the edited object's attributes; with several objects, "<Mixed>" for the name.
    void FillValues();
    /// Applies the fields as one undo step; false (the dialog stays open) without a document.
    bool Apply();

    CZM_ControlColorButton& GetColorButton() { return color_; }

private:
    CZM_ControlEditBox name_;
    CZM_ControlColorButton color_;
    CZM_ControlCheckBox visible_;
    CZM_ControlCheckBox locked_;
    CZM_TalvoObject* object_;
    CZM_TalvoWorkspaceUI& workspace_;
    // With several objects only what the user touched is applied to them.
    bool colorTouched_ = false;
    bool visibleTouched_ = false;
    bool lockedTouched_ = false;
};

/// Opens the dialog over the main window for the object, or for the selection when null (nothing
/// with an empty selection). After OK the canvas is redrawn and the properties refreshed. Answers
/// the dialog's result.
std::int32_t ShowLayerProperties(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoObject* object);
