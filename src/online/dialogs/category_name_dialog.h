// CZM_TalvoPublishExtrasNameDialog: asks for the name of an extra category of a design, offering
// three preset names beside a name of the user's own.
#pragma once

#include "foundation/strings/string.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoPublishExtrasNameDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PUBLISH_EXTRA_NAME";
    static constexpr std::int32_t kDialogNumber = 2177;
    /// The longest name kept, in bytes; longer ones are cut between characters.
    static constexpr std::size_t kMaxNameBytes = 511;

    explicit CZM_TalvoPublishExtrasNameDialog(CZM_String initialName = {});

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// Runs the dialog over the parent; true when the user chose a name (then GetName).
    bool Run(QWidget* parent);
    const CZM_String& GetName() const { return name_; }

private:
    void OnPresetChanged();

    CZM_ControlEditBox nameField_;
    CZM_ControlDropList presets_;
    CZM_String name_;
};
