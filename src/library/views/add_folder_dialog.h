// CZM_TalvoMyLibraryAddFolderDialog: makes a folder inside a library folder, links a folder from
// elsewhere into it, or renames a library folder. The change is made by OK, on disk and in the
// library at once; the dialog stays open with a message when it cannot be made.
#pragma once

#include "library/managers/library_edits.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

class CZM_TalvoFileEntry;

class CZM_TalvoMyLibraryAddFolderDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_MY_LIBRARY_ADD_FOLDER";
    static constexpr std::int32_t kDialogNumber = 2950;

    /// How the dialog asks for the folder to link; the default runs the choose-folder dialog.
    using FolderChooser = std::function<bool(std::filesystem::path& chosen)>;

    /// `folder` is the folder to add into, or the folder to rename with `rename`.
    CZM_TalvoMyLibraryAddFolderDialog(CZM_TalvoLibraryEdits& edits, CZM_TalvoFileEntry& folder, bool rename);

    /// Runs modally over the parent: "ok  " once the change is made, else "not!".
    std::int32_t Run(QWidget* parent);
    void SetFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Makes the change the fields ask for; shows why it cannot and answers false.
    bool Apply();
    /// The folder or link made, or the folder renamed; null before OK.
    CZM_TalvoFileEntry* GetResultEntry() const { return result_; }
    bool MadeLink() const { return linked_; }

private:
    void ChooseLinkFolder();

    static constexpr std::uint32_t kName = FourCharCode("eNam");
    static constexpr std::uint32_t kLink = FourCharCode("cLnk");
    static constexpr std::uint32_t kBrowse = FourCharCode("bLnk");
    static constexpr std::uint32_t kLinkPath = FourCharCode("sLnk");

    CZM_TalvoLibraryEdits& edits_;
    CZM_TalvoFileEntry& folder_;
    bool rename_;
    std::filesystem::path linkTarget_;
    bool linked_ = false;
    CZM_TalvoFileEntry* result_ = nullptr;
    FolderChooser chooser_;
    CZM_ControlEditBox nameField_;
    CZM_ControlCheckBox linkBox_;
    CZM_ControlButton browseButton_;
    CZM_ControlStaticText linkPathText_;
};
