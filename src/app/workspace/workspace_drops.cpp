// The main window's share of the libraries: it keeps them, places what is dragged out of the
// library window, and opens design files dropped on it.
#include "app/workspace/commands/library_commands.h"
#include "app/workspace/content_packages.h"
#include "app/workspace/document_session.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "foundation/archives/zip_utility.h"
#include "foundation/files/app_folders.h"
#include "foundation/strings/ascii_case.h"
#include "library/entries/file_entry.h"
#include "library/libraries.h"
#include "library/views/library_drag.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_tags.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "ui/dialogs/message_box.h"
#include "workspace/font_lists.h"

#include <QMenu>
#include <QMimeData>
#include <QWidget>

#include <algorithm>

namespace {

std::string LowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return AsciiToLower(c); });
    return extension;
}

/// A copy of the entry's objects for the page; the entry keeps its own for the next placement.
std::unique_ptr<CZM_TalvoObject> BuildContent(CZM_TalvoFileEntry& entry)
{
    if (!entry.LoadContent() || entry.GetContent() == nullptr)
        return nullptr;
    std::unique_ptr<CZM_TalvoObject> copy
        = entry.GetContent()->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
    if (copy)
        copy->RefreshGeometry(CZM_TransformFlags::None);
    return copy;
}

}  // namespace

void CZM_TalvoWorkspaceDialog::AdoptLibraries(std::unique_ptr<CZM_TalvoLibraries> libraries)
{
    ReleaseLibraries();
    libraries_ = std::move(libraries);
}

void CZM_TalvoWorkspaceDialog::ReleaseLibraries()
{
    if (libraryWindow_)
        libraryWindow_->DestroyWindow();
    TheLibraryDrags().End();
    // The font lists read font design files through the libraries' context.
    if (libraries_)
        GetFontLists().ForgetFontFolders();
    libraries_.reset();
}

bool CZM_TalvoWorkspaceDialog::OnDropPasteboardItem(const QMimeData& data, std::string_view format, int x,
                                                    int y)
{
    if (format != kLibraryDragFormat)
        return false;
    EndCutPreview();
    const std::optional<CZM_LibraryDragRecord> record = CZM_LibraryDrags::ReadMimeData(data);
    if (record)
        (void)PlaceDraggedItem(*record, x, y);
    return true;
}

bool CZM_TalvoWorkspaceDialog::PlaceDraggedItem(const CZM_LibraryDragRecord& record, int x, int y)
{
    if (record.kind != CZM_LibraryDragRecord::Kind::Thumbnails)
        return false;
    return PlaceDraggedEntries(TheLibraryDrags().Find(record), x, y);
}

bool CZM_TalvoWorkspaceDialog::PlaceDraggedEntries(const std::vector<CZM_TalvoFileEntry*>& entries, int x,
                                                   int y)
{
    if (entries.empty() || GetCurrentPage() == nullptr)
        return false;
    // An edit a canvas tool still holds open (a distortion) becomes its own step first: its
    // whole-page copy from before would otherwise take what is dropped with it.
    if (canvas_ != nullptr)
        canvas_->ReleaseCurrentTools();
    double docX = 0.0;
    double docY = 0.0;
    if (canvas_ != nullptr && canvas_->GetWidget() != nullptr) {
        const QPoint local = canvas_->GetWidget()->mapFromGlobal(QPoint(x, y));
        canvas_->ViewToDocument(local.x(), local.y(), docX, docY);
    }
    const std::size_t last = entries.size() - 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CZM_TalvoFileEntry& entry = *entries[i];
        switch (entry.GetKind()) {
        case CZM_EntryKind::Svg:
        case CZM_EntryKind::Design: {
            std::unique_ptr<CZM_TalvoObject> objects = BuildContent(entry);
            if (!objects)
                break;
            // The first goes where it was dropped and starts a row; the others line up beside it.
            // Only the last one redraws.
            CZM_PlaceFlags flags = i == 0 ? CZM_PlaceFlags::AtPoint : CZM_PlaceFlags::NextToBox;
            if (i != last)
                flags = flags | CZM_PlaceFlags::NoRedraw;
            (void)PlaceObject(std::move(objects), flags, docX, docY);
            break;
        }
        case CZM_EntryKind::Project:
            (void)session_->OpenPath(entry.GetPath(), CZM_OpenFlags::IntoCurrent);
            break;
        default:
            break;
        }
    }
    return true;
}

bool CZM_TalvoWorkspaceDialog::OpenDesignFile(const std::filesystem::path& path)
{
    if (LowerExtension(path) != "talvo" || GetCurrentPage() == nullptr)
        return false;
    CZM_TalvoDigiFile file;
    if (!file.Load(path, CZM_DesignLoad::Everything))
        return false;
    if (CZM_TalvoDigiFile_TagContents* contents = file.GetContentsTag()) {
        if (std::unique_ptr<CZM_TalvoObjectGroup> objects = contents->TakeObjects()) {
            objects->RefreshGeometry(CZM_TransformFlags::None);
            if (canvas_ != nullptr)
                canvas_->ReleaseCurrentTools();
            (void)PlaceObject(std::move(objects), CZM_PlaceFlags::AtNewObjectPosition, 0.0, 0.0);
        }
    }
    return true;
}

bool CZM_TalvoWorkspaceDialog::OpenContentFolder(const std::filesystem::path& package)
{
    if (LowerExtension(package) != "zip")
        return false;
    if (!ZipUtility::IsWithinUnpackBounds(CZM_FilePath(package))) {
        // Refused whole, before a byte is written; no importer is offered it either.
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::DesignPackageTooLarge,
                             {package.filename().string()});
        return true;
    }
    // The providers' folders are the designs library's partner branches; without the libraries
    // (before they opened) the program's folder set names the same folders.
    CZM_TalvoMyLibraryManager_MyLibrary* designs = libraries_ ? &libraries_->Designs() : nullptr;
    CZM_ContentFolders providers;
    if (designs != nullptr && designs->GetPartnerFolder(0) != nullptr
        && designs->GetPartnerFolder(1) != nullptr) {
        providers.partner = CZM_FilePath(designs->GetPartnerFolder(0)->GetPath());
        providers.community = CZM_FilePath(designs->GetPartnerFolder(1)->GetPath());
    } else if (const CZM_AppFolders* folders = CZM_AppFolders::GetCurrent()) {
        providers.partner = folders->GetFolder(CZM_AppFolders::Folder::PartnerDownloads);
        providers.community = folders->GetFolder(CZM_AppFolders::Folder::CommunityDownloads);
    }
    const CZM_ContentPackages packages(std::move(providers));
    const std::optional<std::filesystem::path> landed = packages.OpenContentFolder(package);
    if (!landed)
        return false;
    if (designs != nullptr)
        (void)designs->AddUnpackedFolder(*landed);
    RefreshLibraryViews();
    return true;
}
