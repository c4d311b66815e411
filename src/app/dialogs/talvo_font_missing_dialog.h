// CZM_TalvoFontMissingDialog: asks which installed font should stand in for a font that an opened
// project uses but that is not installed. It shows the missing name and a list of the installed
// fonts with the one fontconfig draws that name with chosen (when that one is not listed, the one
// that sorts right after the missing name); Replace answers 'ok  ' with the chosen name, Cancel
// 'not!' (the missing font stays as it is).
#pragma once

#include "foundation/strings/string.h"
#include "objects/text/font_manager.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <optional>
#include <string_view>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoFontMissingDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_MISSING_FONTS";
    static constexpr std::int32_t kDialogNumber = 2220;

    /// `fonts` is the main window's font manager; the dialog only reads it.
    CZM_TalvoFontMissingDialog(CZM_TalvoWorkspaceUI& window, const CZM_TalvoFontManager& fonts,
                               std::string_view missingName);
    ~CZM_TalvoFontMissingDialog() override;

    /// Runs over the main window.
    std::int32_t Run();
    bool PreTranslateEvent(QEvent*) override { return false; }
    bool OnInitDialog() override;
    /// Handles Replace and Cancel, and reports every command as not handled.
    bool OnCommand(std::uint32_t command) override;

    /// Fills the list with the fonts of the manager's list, shown in their own faces when the
    /// preferences ask for font previews in menus, and chooses the first.
    void FillFontChoices(FontListKind list);
    /// The chosen font's name after 'ok  '; empty otherwise.
    const CZM_String& GetReplacementName() const { return replacement_; }

private:
    /// The listed font fontconfig matches to the missing name, if it is listed.
    std::optional<int> IndexOfStandIn() const;

    CZM_ControlStaticText name_;
    CZM_ControlDropList fontList_;
    CZM_TalvoWorkspaceUI& window_;
    const CZM_TalvoFontManager& fonts_;
    CZM_String missing_;
    CZM_String replacement_;
};
