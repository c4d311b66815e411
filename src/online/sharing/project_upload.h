// Sharing a project: the pictures and video links that describe it, the help that travels with
// it, the checks it must pass, and the upload package, a zip archive holding one project design
// file (".talvodrelm") that carries the saved project file with its description, help and
// previews. The texts come from the document's CZM_TalvoProjectInfo; the parts that exist only
// while a project is being shared live here.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "projectfile/project_help_package.h"

#include <memory>
#include <vector>

class CZM_Image;
class CZM_TalvoDocument;
struct CZM_TalvoProjectInfo;

enum class CZM_ProjectImageKind : std::int32_t { Picture = 0, Video = 1 };

/// One picture or video link of a shared project.
class CZM_TalvoProjectImage {
public:
    /// Takes the file when a picture importer reads it; the name becomes the file name.
    [[nodiscard]] bool LoadFromFile(const CZM_FilePath& path);

    CZM_FilePath file;
    CZM_ProjectImageKind kind = CZM_ProjectImageKind::Picture;
    CZM_VideoLinkKind linkKind = CZM_VideoLinkKind::Embedded;
    CZM_String link;
    CZM_String name;  // the file name, or "<Required>"
    int frameWidth = 320;  // pixels
    int frameHeight = 240;
    bool required = false;
};

class CZM_TalvoProjectUpload {
public:
    /// The info is the document's; it outlives this object.
    explicit CZM_TalvoProjectUpload(CZM_TalvoProjectInfo& info);
    ~CZM_TalvoProjectUpload();
    CZM_TalvoProjectUpload(const CZM_TalvoProjectUpload&) = delete;
    CZM_TalvoProjectUpload& operator=(const CZM_TalvoProjectUpload&) = delete;

    /// Forgets the project file, the pictures (but the required one) and the help files.
    void Clear();
    /// Whether any of title, notes, e-mail, web site or author is filled in.
    bool HasAuthorDetails() const;
    /// Stores the path; true when the file exists.
    bool SetProjectFile(const CZM_FilePath& path);

    // ---- Pictures, in display order; at most one required
    [[nodiscard]] bool AddImage(const CZM_FilePath& path);
    /// The file becomes the required picture "<Required>", replacing the old one in its place.
    [[nodiscard]] bool SetRequiredImage(const CZM_FilePath& path);
    [[nodiscard]] bool RemoveImage(int index);
    CZM_TalvoProjectImage* GetImage(int index) const;
    int GetImageCount() const { return static_cast<int>(images_.size()); }
    void ClearImages();

    // ---- HTML help files
    void AddHelpFile(const CZM_FilePath& path) { AddFilePathToList(helpFiles_, path); }
    [[nodiscard]] bool RemoveHelpFile(int index);
    void ClearHelpFiles() { helpFiles_.clear(); }
    const CZM_FilePathList& GetHelpFiles() const { return helpFiles_; }

    /// Text help: "index.html" in the folder, with the title as heading. HTML help: the help
    /// files copied into the folder. False for no help or when a file cannot be written.
    [[nodiscard]] bool WriteHelpPage(const CZM_FilePath& folder) const;
    /// A title of 1 to 30 bytes and a category; the status says what is missing.
    bool ValidateForUpload();

    /// Writes "<title>.talvodrelm" into the folder and zips it into a new upload package there.
    /// False for the pattern and font cut types, a project file that cannot be read, or a file
    /// that cannot be written.
    [[nodiscard]] bool BuildUploadPackage(const CZM_FilePath& folder);
    const CZM_FilePath& GetUploadPackage() const { return uploadPackage_; }

private:
    CZM_TalvoProjectInfo& info_;
    CZM_UploadStatus status_ = CZM_UploadStatus::Ready;
    CZM_FilePath projectFile_;
    std::vector<std::unique_ptr<CZM_TalvoProjectImage>> images_;
    CZM_FilePathList helpFiles_;
    CZM_FilePath uploadPackage_;
};
