// CZM_TalvoRenameDialog: the program's general dialog for entering a name: a label, one text
// field, OK and Cancel. The caller fills a parameter record with the window title, the label, the
// starting text and an optional validator, runs the dialog, and after OK reads the accepted text
// back from the same record.
#pragma once

#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class QWidget;

/// What the caller gives the rename dialog and gets back from it. The record is the caller's.
struct CZM_TalvoRenameDialogParams {
    /// Checks a name the user confirmed; false keeps the dialog open. It shows its own message,
    /// parented to the dialog's window. `mode` is the caller's own case (new, rename, ...).
    using Validator
        = bool (*)(std::string_view text, std::int32_t mode, QWidget* dialogWindow, void* context);

    Validator validator = nullptr;
    void* context = nullptr;  // handed to the validator
    StringId titleId {0};
    StringId labelId {0};
    CZM_String text;  // the starting text; the accepted text after OK
    std::int32_t mode = 0;
};

class CZM_TalvoRenameDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_RENAME";
    static constexpr std::int32_t kDialogNumber = 2162;

    explicit CZM_TalvoRenameDialog(CZM_TalvoRenameDialogParams& params);
    ~CZM_TalvoRenameDialog() override;

    /// Runs the dialog over the parent window: 'ok  ' or 'not!' (-1 when it cannot open).
    std::int32_t Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    CZM_ControlStaticText label_;
    CZM_ControlEditBox field_;
    CZM_TalvoRenameDialogParams& params_;
};
