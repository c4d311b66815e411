/*
 * Keeps the user's pattern pictures as entries under one folder entry, backed by a folder on disk.
 * CopyIntoFolder brings a file into that folder, LoadPictures rebuilds the entries from it, and
 * FindPicture searches the entries and not the disk. A copied file is therefore found only once an
 * entry for it exists, for example after the next LoadPictures.
 */
#include "library/views/pattern_library.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "foundation/strings/ascii_case.h"
#include "library/entries/design_entries.h"
#include "library/entries/folder_entries.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string LowerExtension(const fs::path& file)
{
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}

/// A picture entry for the file, or null when the file is not a picture that can be read.
std::unique_ptr<CZM_TalvoFileEntryPattern> ReadablePicture(const fs::path& file)
{
    auto entry = std::make_unique<CZM_TalvoFileEntryPattern>();
    if (!entry->SetPath(file) || !entry->GetPatternImage(false))
        return nullptr;
    entry->SetTitle(file.stem().string());
    return entry;
}

/// "name.png", else "name 2.png", "name 3.png" ... the first that is free in the folder.
fs::path FreeName(const fs::path& folder, const fs::path& file)
{
    // With "leaf.png" and "leaf 2.png" already there, the loop tries n = 2, then n = 3, and
    // returns "leaf 3.png".
    fs::path target = folder / file.filename();
    std::error_code error;
    for (int n = 2; fs::exists(target, error); ++n)
        target = folder / (file.stem().string() + " " + std::to_string(n) + file.extension().string());
    return target;
}

}  // namespace

CZM_TalvoPatternLibrary::CZM_TalvoPatternLibrary(CZM_TalvoMyLibraryManager_Patterns& manager,
                                                 CZM_PatternDesignSource* designs, fs::path pictureFolder,
                                                 fs::path dataFolder, CZM_LibraryContentFolders content)
    : manager_(manager)
    , designs_(designs)
    , pictureFolder_(std::move(pictureFolder))
    , dataFolder_(std::move(dataFolder))
    , content_(std::move(content))
    , pictures_(std::make_unique<CZM_TalvoFileEntryFolder>(kPictureFolderName))
{
    // Uses the member because the parameter of similar name has been moved from. The folder entry
    // has no children until LoadPictures runs.
    pictures_->SetPathOnly(pictureFolder_);
}

// Defined here because the header only declares CZM_TalvoFileEntry, and deleting `pictures_` needs
// the complete type.
CZM_TalvoPatternLibrary::~CZM_TalvoPatternLibrary() = default;

// Judges by the name only and does not open the file: "Photo.JPEG" passes as "jpeg".
bool CZM_TalvoPatternLibrary::IsPictureFile(const fs::path& file)
{
    static constexpr std::array<std::string_view, 7> kExtensions {"png", "jpg", "jpeg", "bmp",
                                                                  "gif", "tif", "tiff"};
    const std::string extension = LowerExtension(file);
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

void CZM_TalvoPatternLibrary::LoadPictures()
{
    pictures_->ClearChildren(true, false);
    // A folder that does not exist yet sets the error and gives an end iterator, so the loop does
    // not run and the list is simply empty.
    std::error_code error;
    std::vector<fs::path> files;
    for (const fs::directory_entry& item : fs::directory_iterator(pictureFolder_, error)) {
        std::error_code ignored;
        // is_regular_file follows links, so links need their own test to be left out. An entry
        // whose status cannot be read counts as not regular and is skipped.
        if (item.is_regular_file(ignored) && !item.is_symlink(ignored) && IsPictureFile(item.path()))
            files.push_back(item.path());
    }
    // Directory iteration has no defined order; sorting keeps the list the same from one start to
    // the next.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (std::unique_ptr<CZM_TalvoFileEntryPattern> entry = ReadablePicture(file))
            (void)pictures_->AddChild(std::move(entry));
    }
}

CZM_TalvoFileEntry* CZM_TalvoPatternLibrary::FindPicture(const fs::path& file) const
{
    if (file.empty())
        return nullptr;
    for (CZM_TalvoFileEntry* entry : pictures_->GetFiles()) {
        if (IsSameLibraryPath(entry->GetPath(), file))
            return entry;
    }
    return nullptr;
}

fs::path CZM_TalvoPatternLibrary::CopyIntoFolder(const fs::path& file)
{
    std::error_code error;
    if (!IsPictureFile(file) || !fs::is_regular_file(file, error) || !ReadablePicture(file))
        return {};
    // A picture that already lies in the folder is returned as it is, so adding it again makes no
    // second copy.
    if (IsSameLibraryPath(file.parent_path(), pictureFolder_))
        return file;
    // The error is not looked at here; if the folder could not be made, the write below fails and
    // the result is empty.
    fs::create_directories(pictureFolder_, error);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has only its fail bit set, so it is neither good nor at its
    // end and is refused here, before an empty copy is written.
    if (!in.good() && !in.eof())
        return {};
    fs::path target = FreeName(pictureFolder_, file);
    if (!CZM_SafeFileWriter::WriteWholeFile(target, bytes))
        return {};
    return target;
}
