// CZM_TalvoExportPltOptionsDialog: the options of a plot file export, asked before each one: the
// corner the coordinates are measured from, plotter units per inch, how finely curves are cut into
// lines, and the pen width and velocity written in the file's header. It edits an options record
// that starts from the defaults on every export.
#pragma once

#include "exchange/export_options.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_FormatRegistry;
class QWidget;

class CZM_TalvoExportPltOptionsDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_EXPORT_PLT_OPTIONS";
    static constexpr std::int32_t kDialogNumber = 2240;

    explicit CZM_TalvoExportPltOptionsDialog(CZM_TalvoExportOptions& options);

    /// Shows the window modally; true when the user chose Export (the record then holds the
    /// values), false on Cancel (the record unchanged).
    bool Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Takes the fields into the record; false, with a message, when one is out of range.
    bool StoreValues();

private:
    bool InitControls() override;

    CZM_TalvoExportOptions& options_;
    CZM_ControlDropList origin_;
    CZM_ControlEditBox units_;
    CZM_ControlDropList resolution_;
    CZM_ControlEditBox penWidth_;
    CZM_ControlEditBox velocity_;
};

/// Hangs the options window on the plot file exporter of the registry.
void RegisterCadExportWindows(CZM_FormatRegistry& registry);
