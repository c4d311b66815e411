/*
 * Checks a folder and a file name and gives a device their joined path only once both pass; every
 * instance shares one remembered folder, which seeds new ones.
 */
#include "cutting/flow/cut_save_target.h"

#include "cutting/devices/device.h"

#include "string_ids/cut_flow.h"

#include <system_error>

namespace {

std::optional<std::filesystem::path>& LastFolder()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

bool IsFolder(const std::filesystem::path& path)
{
    // The error-code overload doesn't throw, so a missing or unreadable path simply counts as no
    // folder.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

CZM_TalvoCutSaveTarget::CZM_TalvoCutSaveTarget()
{
    if (LastFolder() && IsFolder(*LastFolder()))
        folder_ = LastFolder();
}

void CZM_TalvoCutSaveTarget::ChooseFolder(const std::filesystem::path& folder)
{
    folder_ = folder;
    LastFolder() = folder;
}

std::optional<StringId> CZM_TalvoCutSaveTarget::Validate() const
{
    // Checked again here because the folder may have vanished since it was chosen.
    if (!folder_ || !IsFolder(*folder_))
        return strings::CutSaveNoFolder;
    if (name_.empty())
        return strings::NameMissing;
    // "a/b" and ".." fail while "a..b" passes; a NUL would end the path early in system calls.
    if (name_.find('/') != std::string::npos || name_.find('\0') != std::string::npos || name_ == "."
        || name_ == "..")
        return strings::CutSaveBadName;
    return std::nullopt;
}

bool CZM_TalvoCutSaveTarget::ApplyTo(CZM_TalvoDevice& device, bool placeAsMarked) const
{
    if (Validate())
        return false;
    device.SetLogFilePath(*folder_ / name_);
    device.SetRegistrationMode(placeAsMarked);
    return true;
}

void CZM_TalvoCutSaveTarget::ForgetLastFolder()
{
    LastFolder().reset();
}
