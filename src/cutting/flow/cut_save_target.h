// CZM_TalvoCutSaveTarget: the choice the save-cut dialog makes: a folder and a file name into
// which the device writes the cut instead of sending it to the cutter. The last folder chosen is
// remembered for the rest of the run (not across runs), so a second save starts where the first
// one went.
//
// The name is a plain file name inside the folder: a slash, "." or ".." would put the cut
// somewhere the user did not choose, so such names are refused.
#pragma once

#include "foundation/strings/string_id.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class CZM_TalvoDevice;

class CZM_TalvoCutSaveTarget {
public:
    /// Starts with the folder last chosen in this run, when it still exists.
    CZM_TalvoCutSaveTarget();

    /// The folder the user picked; it becomes the run's last folder.
    void ChooseFolder(const std::filesystem::path& folder);
    const std::optional<std::filesystem::path>& GetFolder() const { return folder_; }
    void SetFileName(std::string_view name) { name_ = name; }
    const std::string& GetFileName() const { return name_; }

    /// The message that keeps the dialog open, or nothing when the choice can be used.
    std::optional<StringId> Validate() const;
    /// Points the device at folder / name; `placeAsMarked` places the job without the cut-mode
    /// offset, as for print and cut. False, and the device unchanged, when Validate objects.
    [[nodiscard]] bool ApplyTo(CZM_TalvoDevice& device, bool placeAsMarked) const;

    /// Forgets the run's last folder (tests).
    static void ForgetLastFolder();

private:
    std::optional<std::filesystem::path> folder_;
    std::string name_;
};
