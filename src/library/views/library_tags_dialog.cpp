#include "library/views/library_tags_dialog.h"

#include "foundation/strings/string.h"
#include "library/entries/file_entries.h"
#include "library/managers/library_manager.h"
#include "string_ids/library_window.h"
#include "ui/dialogs/message_box.h"

#include <algorithm>

namespace {

constexpr StringId kAlertTitle {10000};

}  // namespace

CZM_TalvoMyLibraryTagsDialog::CZM_TalvoMyLibraryTagsDialog(CZM_TalvoFileEntry& entry,
                                                           CZM_TalvoMyLibraryManager* manager)
    : entry_(entry)
    , manager_(manager)
{ }

std::int32_t CZM_TalvoMyLibraryTagsDialog::Run(QWidget* parent)
{
    // The close box ends the loop with no result of its own: it answers as Cancel does.
    return DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok ? DialogResult::Ok
                                                                           : DialogResult::Cancel;
}

bool CZM_TalvoMyLibraryTagsDialog::OnInitDialog()
{
    AttachControl(kTitle, title_);
    AttachControl(kTags, tags_);
    (void)title_.SetText(entry_.GetTitle(), false);
    (void)tags_.SetText(entry_.GetKeywordsText(), false);
    SetFocusControl(kTags);
    return true;
}

bool CZM_TalvoMyLibraryTagsDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command != CommonCommand::Ok)
        return false;
    if (Apply(title_.GetFullText(), tags_.GetFullText()))
        EndDialog(DialogResult::Ok);
    else
        (void)MessageBoxById(GetWindowRef(), kAlertTitle,
                             entry_.KeepsDescriptionInFile() ? strings::LibraryTagsNotSaved
                                                             : strings::LibraryTagsNotIndexed);
    return true;
}

std::vector<std::string> CZM_TalvoMyLibraryTagsDialog::ParseTags(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    const auto finish = [&] {
        if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n')
            finish();
        else
            word += c;
    }
    finish();
    return words;
}

bool CZM_TalvoMyLibraryTagsDialog::Apply(const std::string& title, const std::string& tags)
{
    const std::string oldTitle = entry_.GetTitle();
    const std::vector<std::string> oldTags = entry_.GetKeywords();
    if (!title.empty())
        entry_.SetTitle(title);
    entry_.SetKeywords(ParseTags(tags));
    // A plain drawing carries its description in its own file; when that cannot be written the
    // entry keeps what it had, so the library never shows tags that a reload would lose.
    const bool inFile = entry_.KeepsDescriptionInFile();
    if (const auto* svg = dynamic_cast<const CZM_TalvoFileEntrySvg*>(&entry_); svg != nullptr && inFile) {
        if (!svg->WriteDescription()) {
            entry_.SetTitle(oldTitle);
            entry_.SetKeywords(oldTags);
            return false;
        }
    }
    // Other files keep them in the index alone: one it would not take must not look kept.
    const bool indexed = manager_ != nullptr && manager_->UpdateEntry(&entry_);
    if (!indexed && manager_ != nullptr && !inFile) {
        entry_.SetTitle(oldTitle);
        entry_.SetKeywords(oldTags);
        return false;
    }
    return true;
}
