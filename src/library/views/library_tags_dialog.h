// CZM_TalvoMyLibraryTagsDialog: edits the title and the tags of a library file. The tags are
// typed as words separated by spaces or commas; on OK the entry takes them, a drawing writes them
// into its own file, and the library's index takes them so that search finds them. The index is
// where a design file's title and tags are kept: they last while the file stays as it is.
#pragma once

#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <string>
#include <vector>

class CZM_TalvoFileEntry;
class CZM_TalvoMyLibraryManager;

class CZM_TalvoMyLibraryTagsDialog : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_MY_LIBRARY_TAGS";
    static constexpr std::int32_t kDialogNumber = 2173;

    /// `manager` may be null (nothing is indexed then).
    CZM_TalvoMyLibraryTagsDialog(CZM_TalvoFileEntry& entry, CZM_TalvoMyLibraryManager* manager);

    /// "ok  " once the entry took the texts, else "not!".
    std::int32_t Run(QWidget* parent);
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// The words of a tags text: split at spaces and commas, empty words dropped, each once.
    static std::vector<std::string> ParseTags(const std::string& text);
    /// Gives the entry the title and tags and stores them; false, with the entry as it was, when
    /// the drawing's file, or for other files the index, could not take them.
    bool Apply(const std::string& title, const std::string& tags);

private:
    static constexpr std::uint32_t kTitle = FourCharCode("eTtl");
    static constexpr std::uint32_t kTags = FourCharCode("eTag");

    CZM_TalvoFileEntry& entry_;
    CZM_TalvoMyLibraryManager* manager_;
    CZM_ControlEditBox title_;
    CZM_ControlEditBox tags_;
};
