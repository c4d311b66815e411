// CZM_TalvoPatternLibrary: what the pattern views use of the libraries. It joins the pattern
// library manager (pattern design files, their favourites and index) to the folder of the user's
// own pattern pictures: plain image files that the user added as patterns, kept in a folder of
// the user's library so that they are there at the next start.
//
// The manager and the design source are borrowed and must outlive this object; the entries of the
// picture folder are owned here.
#pragma once

#include "library/database/library_database.h"

#include <filesystem>
#include <memory>
#include <string>

class CZM_PatternDesignSource;
class CZM_TalvoFileEntry;
class CZM_TalvoMyLibraryManager_Patterns;

class CZM_TalvoPatternLibrary {
public:
    /// The picture folder's name in the user's library.
    static constexpr const char* kPictureFolderName = "My Pattern Pictures";

    /// `pictureFolder` is where added pictures are copied (made when the first one is added);
    /// `dataFolder` holds the index databases.
    CZM_TalvoPatternLibrary(CZM_TalvoMyLibraryManager_Patterns& manager, CZM_PatternDesignSource* designs,
                            std::filesystem::path pictureFolder, std::filesystem::path dataFolder,
                            CZM_LibraryContentFolders content);
    ~CZM_TalvoPatternLibrary();
    CZM_TalvoPatternLibrary(const CZM_TalvoPatternLibrary&) = delete;
    CZM_TalvoPatternLibrary& operator=(const CZM_TalvoPatternLibrary&) = delete;

    CZM_TalvoMyLibraryManager_Patterns& Manager() const { return manager_; }
    /// Opens pattern design files for pattern fills; may be null.
    CZM_PatternDesignSource* Designs() const { return designs_; }
    /// The folder entry whose files are the user's pattern pictures.
    CZM_TalvoFileEntry& PictureFolder() const { return *pictures_; }
    const std::filesystem::path& GetPictureFolderPath() const { return pictureFolder_; }
    const std::filesystem::path& GetDataFolder() const { return dataFolder_; }
    const CZM_LibraryContentFolders& GetContentFolders() const { return content_; }

    /// Lists every picture of the picture folder that can be read, sorted by name; what was
    /// listed before is forgotten.
    void LoadPictures();
    /// The picture folder's entry for the file, or null.
    CZM_TalvoFileEntry* FindPicture(const std::filesystem::path& file) const;
    /// Copies the picture file into the picture folder (under a new name when the name is taken)
    /// and returns the path of the copy; empty when the file is not a picture that can be read or
    /// the copy cannot be written.
    std::filesystem::path CopyIntoFolder(const std::filesystem::path& file);

    /// Whether the file's extension is one of the picture formats a pattern can be made from.
    static bool IsPictureFile(const std::filesystem::path& file);

private:
    CZM_TalvoMyLibraryManager_Patterns& manager_;
    CZM_PatternDesignSource* designs_;
    std::filesystem::path pictureFolder_;
    std::filesystem::path dataFolder_;
    CZM_LibraryContentFolders content_;
    std::unique_ptr<CZM_TalvoFileEntry> pictures_;
};
