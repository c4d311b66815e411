/*
 * Collects what one project upload needs, namely a project file, preview pictures and help files,
 * and packs it with the shared project details into a design file inside a zip archive. Setters
 * load or check their input before changing the lists, with the project path as the exception.
 * BuildUploadPackage then fills the design file tag by tag, saves it and zips it. It does not call
 * ValidateForUpload, so checking the title and category first is up to the caller.
 */
#include "online/sharing/project_upload.h"

#include "document/document.h"
#include "foundation/archives/zip_utility.h"
#include "foundation/images/image.h"
#include "geometry/math/plane_geometry.h"
#include "library/designfile/page_thumbnail.h"
#include "objects/draw/draw_context.h"
#include "online/publish/publish_file_names.h"
#include "online/publish/publish_picture_cache.h"
#include "online/publish/publish_preview.h"
#include "online/publish/publish_work_folder.h"
#include "projectfile/designfile/design_file.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kRequiredName = "<Required>";

}  // namespace

bool CZM_TalvoProjectImage::LoadFromFile(const CZM_FilePath& path)
{
    // The picture is decoded only to prove that it can be read, then dropped; just the name and
    // path are kept. Both are set after that test, so a failed load leaves the record unchanged.
    CZM_Image probe;
    if (!ReadPublishPicture(path.GetFsPath(), probe))
        return false;
    name = CZM_String(std::string_view(path.GetFileName()));
    file = path;
    return true;
}

CZM_TalvoProjectUpload::CZM_TalvoProjectUpload(CZM_TalvoProjectInfo& info)
    : info_(info)
{ }

CZM_TalvoProjectUpload::~CZM_TalvoProjectUpload() = default;

void CZM_TalvoProjectUpload::Clear()
{
    projectFile_.Release();
    // The required picture survives this, because ClearImages drops only the others; the project
    // details are not touched either.
    ClearImages();
    helpFiles_.clear();
}

bool CZM_TalvoProjectUpload::HasAuthorDetails() const
{
    return !info_.title.IsEmpty() || !info_.notes.IsEmpty() || !info_.email.IsEmpty()
        || !info_.website.IsEmpty() || !info_.author.IsEmpty();
}

bool CZM_TalvoProjectUpload::SetProjectFile(const CZM_FilePath& path)
{
    // The path is stored even when the file does not exist; the return value only reports that.
    projectFile_ = path;
    return path.Exists();
}

bool CZM_TalvoProjectUpload::AddImage(const CZM_FilePath& path)
{
    auto image = std::make_unique<CZM_TalvoProjectImage>();
    if (!image->LoadFromFile(path))
        return false;
    images_.push_back(std::move(image));
    return true;
}

bool CZM_TalvoProjectUpload::SetRequiredImage(const CZM_FilePath& path)
{
    auto image = std::make_unique<CZM_TalvoProjectImage>();
    if (!image->LoadFromFile(path))
        return false;
    image->name = kRequiredName;
    image->required = true;
    // There is at most one required picture. A new one takes the old one's place and index, and
    // since it was loaded first, an unreadable file leaves the old one standing.
    const auto old = std::ranges::find_if(images_, [](const auto& entry) { return entry->required; });
    if (old != images_.end())
        *old = std::move(image);
    else
        images_.push_back(std::move(image));
    return true;
}

bool CZM_TalvoProjectUpload::RemoveImage(int index)
{
    // GetImage returns null for an index out of range, so this one test covers bad indexes, and
    // the required picture can be replaced but not removed.
    const CZM_TalvoProjectImage* image = GetImage(index);
    if (image == nullptr || image->required)
        return false;
    images_.erase(images_.begin() + index);
    return true;
}

// The list keeps ownership: the pointer is good only until that picture is removed or replaced.
CZM_TalvoProjectImage* CZM_TalvoProjectUpload::GetImage(int index) const
{
    return index >= 0 && index < GetImageCount() ? images_[static_cast<std::size_t>(index)].get() : nullptr;
}

void CZM_TalvoProjectUpload::ClearImages()
{
    std::erase_if(images_, [](const auto& image) { return !image->required; });
}

bool CZM_TalvoProjectUpload::RemoveHelpFile(int index)
{
    if (index < 0 || index >= static_cast<int>(helpFiles_.size()))
        return false;
    helpFiles_.erase(helpFiles_.begin() + index);
    return true;
}

bool CZM_TalvoProjectUpload::WriteHelpPage(const CZM_FilePath& folder) const
{
    // Copying stops at the first failure and leaves the files already copied in the folder. An
    // empty list counts as success.
    if (info_.helpKind == 2) {
        for (const auto& file : helpFiles_) {
            if (!file->CopyTo(folder, "", true))
                return false;
        }
        return true;
    }
    // The leading :: picks the free function; without it the name would find this member, which
    // takes other arguments.
    if (info_.helpKind == 1)
        return ::WriteHelpPage(folder.GetFsPath(), info_.title.str(), info_.helpContent.str());
    return false;
}

bool CZM_TalvoProjectUpload::ValidateForUpload()
{
    status_ = CheckUploadFields(info_.title.str(), info_.category.str());
    return status_ == CZM_UploadStatus::Ready;
}

bool CZM_TalvoProjectUpload::BuildUploadPackage(const CZM_FilePath& folder)
{
    CZM_TalvoDigiFile file;
    // Cut types 2 and 3 cannot be uploaded and end the build before anything is written. Types 0,
    // 1 and 4 are passed on, and any other value, such as 5, leaves the design file's initial cut
    // type in place.
    if (info_.cutType == 2 || info_.cutType == 3)
        return false;
    if (info_.cutType == 0 || info_.cutType == 1 || info_.cutType == 4)
        file.SetCutType(static_cast<std::uint8_t>(info_.cutType));

    auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
    header->SetTitle(info_.title.str());
    header->SetArtist(info_.author.str());
    header->SetCategory(info_.category.str());
    header->SetDescription(info_.description.str());
    for (const CZM_String& keyword : info_.keywords) {
        if (!keyword.IsEmpty())
            header->AddKeyword(keyword.str());
    }
    file.SetHeaderTag(std::move(header));

    // A text help must first be written out as a page, since AddFile takes a path. The page goes
    // into a scratch folder of its own, so it does not land in the output folder. A failure here
    // ends the build.
    if (info_.helpKind == 1 && !info_.helpContent.IsEmpty()) {
        const CZM_FilePath helpFolder = GetPublishScratchFolder("_exu");
        auto instructions = std::make_unique<CZM_TalvoDigiFile_TagInstructions>();
        CZM_FilePath page;
        page.SetToChild("index.html", helpFolder);
        if (!WriteHelpPage(helpFolder) || !instructions->AddFile(page.GetFsPath()))
            return false;
        file.SetInstructionsTag(std::move(instructions));
    } else if (info_.helpKind == 2 && !helpFiles_.empty()) {
        auto instructions = std::make_unique<CZM_TalvoDigiFile_TagInstructions>();
        // Unlike the text help, a help file that is gone or cannot be added is skipped and the
        // build goes on.
        for (const auto& help : helpFiles_) {
            if (help->Exists())
                (void)instructions->AddFile(help->GetFsPath());
        }
        file.SetInstructionsTag(std::move(instructions));
    }

    auto project = std::make_unique<CZM_TalvoDigiFile_TagContentDrelm>();
    // A package without a loadable project is refused, so a project file is required although
    // SetProjectFile accepts a path that does not exist.
    if (projectFile_.IsEmpty() || !project->LoadProject(projectFile_.GetFsPath()))
        return false;
    file.SetContentDrelmTag(std::move(project));

    auto previews = std::make_unique<CZM_TalvoDigiFile_TagPreview>();
    for (const auto& image : images_) {
        CZM_TalvoDigiFile_PreviewEntry entry;
        entry.path = image->file.GetText();
        if (image->required)
            entry.flags |= CZM_TalvoDigiFile_PreviewEntry::Required;
        if (image->kind == CZM_ProjectImageKind::Video) {
            entry.kind = CZM_TalvoDigiFile_PreviewEntry::Kind::Video;
            entry.link = image->link.str();
            // The frame sizes are signed here and unsigned in the entry: without the clamp a width
            // of -1 would become 4294967295.
            entry.width = static_cast<std::uint32_t>(std::max(0, image->frameWidth));
            entry.height = static_cast<std::uint32_t>(std::max(0, image->frameHeight));
            // The flag is added with |= so that a picture that is both required and an embedded
            // video keeps both bits.
            if (image->linkKind == CZM_VideoLinkKind::Embedded)
                entry.flags |= CZM_TalvoDigiFile_PreviewEntry::EmbeddedLink;
        }
        previews->AddEntry(std::move(entry));
    }
    file.SetPreviewTag(std::move(previews));

    CZM_FilePath design;
    design.SetToChild(PublishFileTitle(info_.title.str()) + ".talvodrelm", folder);
    if (!file.Save(design.GetFsPath()))
        return false;
    // The path is set before zipping, so it names a package even when ZipFileList fails; callers
    // must go by the return value.
    uploadPackage_.SetToChild("0_UploadProject_" + std::to_string(RandomIntInRange(99999, 10000)) + ".drelmz",
                              folder);
    // The random number can repeat one used earlier in the same folder, so a package left under
    // that name is deleted first.
    if (uploadPackage_.Exists())
        (void)uploadPackage_.Delete();
    CZM_FilePathList files;
    AddFilePathToList(files, design);
    ZipUtility zip;
    return zip.ZipFileList(files, uploadPackage_);
}
