#include "projectfile/undo/autosave.h"

#include "foundation/system/program_process.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "objects/object.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/undo_files.h"
#include "projectfile/undo/undo_item.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using drelm_v4::ForEachChild;

namespace {

std::string PageFileName(int pageId)
{
    return "_sa_" + std::to_string(pageId) + "_0";
}

std::optional<CZM_XmlNode> FindTop(const CZM_XmlReader& reader, std::string_view name)
{
    CZM_XmlNode root;
    if (!reader.GetRoot(root))
        return std::nullopt;
    std::optional<CZM_XmlNode> found;
    ForEachChild(root, [&](const CZM_XmlNode& child, const std::string& childName) {
        if (!found && childName == name)
            found = child;
    });
    return found;
}

bool IsProcessFolderName(const std::string& name)
{
    return !name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) != 0;
}

/// The folder's name read as a process id in C conventions (0x hexadecimal, a leading 0 octal),
/// naming a copy of the program that still runs.
bool IsRunningCopy(const std::string& name)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(name.c_str(), &end, 0);
    if (end == name.c_str() || *end != '\0' || id == 0 || id > UINT32_MAX)
        return false;
    return CZM_TalvoProcess::IsProgramProcess(static_cast<std::uint32_t>(id),
                                              CZM_TalvoProcess::kProgramFamily);
}

bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool HasSetFolders(const fs::path& processFolder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(processFolder, error))
        if (IsFolder(entry.path()))
            return true;
    return false;
}

}  // namespace

void CZM_TalvoAutosave::Init(CZM_UndoManager_Talvo& manager)
{
    manager_ = &manager;
    indexPath_ = CZM_FilePath(manager.GetWorkingFolder().GetFsPath() / kIndexName);
    ResetIndex();
}

void CZM_TalvoAutosave::ResetIndex()
{
    writtenPageIds_.clear();
    writtenProject_.clear();
    changedPages_.clear();
}

CZM_FilePath CZM_TalvoAutosave::PageFilePath(int pageId) const
{
    return CZM_FilePath(indexPath_.GetFsPath().parent_path() / PageFileName(pageId));
}

bool CZM_TalvoAutosave::Write(CZM_TalvoDocument& document, CZM_AutosaveFlags flags)
{
    if (!manager_)
        return false;
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(document.GetPageCount()));
    for (int i = 0; i < document.GetPageCount(); ++i)
        ids.push_back(document.GetPageAt(i)->GetId());
    std::error_code error;
    const fs::path project = document.GetFilePath().GetFsPath();
    const bool indexDue
        = ids != writtenPageIds_ || project != writtenProject_ || !fs::exists(indexPath_.GetFsPath(), error);

    bool ok = true;
    for (int i = 0; i < document.GetPageCount(); ++i) {
        CZM_TalvoPage& page = *document.GetPageAt(i);
        const CZM_FilePath path = PageFilePath(page.GetId());
        const bool due = flags == CZM_AutosaveFlags::AllPages || &page == document.GetCurrentPage()
            || changedPages_.contains(page.GetId()) || !fs::exists(path.GetFsPath(), error);
        if (!due)
            continue;
        if (WritePageFile(page, document, path))
            changedPages_.erase(page.GetId());
        else
            ok = false;
    }
    // The index goes last, so that it never names a page file that is not there yet.
    if (indexDue) {
        if (WriteIndex(document, ids)) {
            // Page files of pages that left the document go with the old index.
            const fs::path folder = indexPath_.GetFsPath().parent_path();
            for (int id : writtenPageIds_)
                if (std::find(ids.begin(), ids.end(), id) == ids.end())
                    fs::remove(folder / PageFileName(id), error);
            writtenPageIds_ = std::move(ids);
            writtenProject_ = project;
        } else {
            ok = false;
        }
    }
    return ok;
}

bool CZM_TalvoAutosave::WriteIndex(CZM_TalvoDocument& document, const std::vector<int>& pageIds)
{
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document);
    return undo_files::WriteXmlFile(indexPath_.GetFsPath(), codec, [&](CZM_XmlWriter& writer) {
        writer.WriteText("<talvo_auto");
        undo_xml::Int(writer, "p", static_cast<std::int64_t>(pageIds.size()));
        // The project the work belongs to comes back with it: its name in the title, and Save
        // writes it where it was.
        if (const fs::path& project = document.GetFilePath().GetFsPath(); !project.empty())
            undo_xml::Text(writer, "file", project.string());
        writer.WriteText(" >\n");
        for (int i = 0; i < static_cast<int>(pageIds.size()); ++i) {
            writer.WriteText("<page");
            undo_xml::Text(writer, "f", PageFileName(pageIds[static_cast<std::size_t>(i)]));
            if (document.GetPageAt(i) == document.GetCurrentPage())
                undo_xml::Text(writer, "current", "true");
            writer.WriteText(" />\n");
        }
        writer.WriteText("</talvo_auto>\n");
    });
}

bool CZM_TalvoAutosave::WritePageFile(CZM_TalvoPage& page, CZM_TalvoDocument& document,
                                      const CZM_FilePath& path)
{
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document);
    // A recovered page is read by a later run, after this run's working pictures are gone with
    // its scratch folder: the page file embeds its pictures as a project does.
    codec.State().saveMode &= ~static_cast<std::uint32_t>(CZM_DrelmSaveMode::StoredPictures);
    return undo_files::WriteXmlFile(path.GetFsPath(), codec, [&](CZM_XmlWriter& writer) {
        writer.WriteText("<talvo_auto_page");
        undo_xml::Int(writer, "p", document.IndexOfPage(&page));
        writer.WriteText(">\n");
        codec.WritePage(page, writer);
        writer.WriteText("</talvo_auto_page>\n");
    });
}

bool CZM_TalvoAutosave::FindRecoverable(std::vector<CZM_FilePath>& out)
{
    foundCount_ = 0;
    if (!manager_)
        return false;
    const fs::path root = manager_->GetRootFolder().GetFsPath();
    std::error_code error;
    const std::size_t firstFound = out.size();
    std::vector<fs::path> processFolders;
    for (const auto& entry : fs::directory_iterator(root, error))
        if (IsFolder(entry.path()) && IsProcessFolderName(entry.path().filename().string()))
            processFolders.push_back(entry.path());
    std::sort(processFolders.begin(), processFolders.end());
    for (const fs::path& process : processFolders) {
        // A running copy holds its folder's lock, and its folder bears its process id; its sets
        // are its own.
        if (undo_files::IsFolderLocked(process) || IsRunningCopy(process.filename().string()))
            continue;
        bool found = false;
        std::vector<fs::path> sets;
        for (const auto& entry : fs::directory_iterator(process, error))
            if (IsFolder(entry.path()))
                sets.push_back(entry.path());
        std::sort(sets.begin(), sets.end());
        for (const fs::path& set : sets) {
            const fs::path index = set / kIndexName;
            std::error_code missing;
            if (fs::is_regular_file(fs::symlink_status(index, missing))) {
                out.emplace_back(index);
                ++foundCount_;
                found = true;
            } else {
                (void)undo_files::RemoveTree(set);  // undo files of an ended run, nothing to offer
            }
        }
        if (!found)
            (void)undo_files::RemoveTree(process);
    }
    // Oldest first, by when each set's index was last written: process ids say nothing of time
    // (they wrap, and "10001" sorts before "9459").
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(firstFound), out.end(),
                     [](const CZM_FilePath& a, const CZM_FilePath& b) {
                         std::error_code unreadable;
                         return fs::last_write_time(a.GetFsPath(), unreadable)
                             < fs::last_write_time(b.GetFsPath(), unreadable);
                     });
    return foundCount_ > 0;
}

bool CZM_TalvoAutosave::Recover(CZM_TalvoDocument& document, const CZM_FilePath& index)
{
    CZM_XmlReader reader;
    if (!reader.LoadFile(index.GetFsPath()))
        return false;
    const std::optional<CZM_XmlNode> top = FindTop(reader, "talvo_auto");
    if (!top)
        return false;
    recoveryFolder_ = CZM_FilePath(index.GetFsPath().parent_path());
    return ReadIndexElement(*top, document);
}

bool CZM_TalvoAutosave::ReadIndexElement(const CZM_XmlNode& element, CZM_TalvoDocument& document)
{
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document);
    std::vector<std::unique_ptr<CZM_TalvoPage>> pages;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name != "page")
            return;
        const std::optional<std::string> file = drelm_v4::TextAttribute(child, "f");
        // A name only: the index cannot send the reader out of its folder.
        if (!file || file->empty() || file->find('/') != std::string::npos || *file == "." || *file == "..")
            return;
        (void)ReadPageFile(CZM_FilePath(recoveryFolder_.GetFsPath() / *file), document, codec, pages);
    });
    // A set whose pages are all unreadable leaves the document as it was, never without pages.
    if (pages.empty())
        return false;
    document.DeleteAllPages();
    if (const std::optional<std::string> project = drelm_v4::TextAttribute(element, "file");
        project && fs::path(*project).is_absolute())
        document.SetFilePath(CZM_FilePath(fs::path(*project)));
    else
        document.ClearFilePath();
    for (std::unique_ptr<CZM_TalvoPage>& page : pages)
        (void)document.AppendPage(std::move(page));
    // Objects made from now on must not take ids the recovered ones have.
    document.RaiseNextPageId(codec.State().largestPageId);
    CZM_TalvoObject::RaiseNextId(codec.State().largestObjectId);
    return true;
}

bool CZM_TalvoAutosave::ReadPageFile(const CZM_FilePath& path, CZM_TalvoDocument& document,
                                     CZM_TalvoDrelmV4& codec,
                                     std::vector<std::unique_ptr<CZM_TalvoPage>>& pages)
{
    CZM_XmlReader reader;
    if (!reader.LoadFile(path.GetFsPath()))
        return false;
    const std::optional<CZM_XmlNode> top = FindTop(reader, "talvo_auto_page");
    return top && ReadPageElement(*top, document, codec, pages);
}

bool CZM_TalvoAutosave::ReadPageElement(const CZM_XmlNode& element, CZM_TalvoDocument& document,
                                        CZM_TalvoDrelmV4& codec,
                                        std::vector<std::unique_ptr<CZM_TalvoPage>>& pages)
{
    bool read = false;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (read || name != "page")
            return;
        std::unique_ptr<CZM_TalvoPage> page = document.CreatePage();
        if (codec.ReadPage(*page, child)) {
            pages.push_back(std::move(page));
            read = true;
        }
    });
    return read;
}

bool CZM_TalvoAutosave::DiscardSet(const CZM_FilePath& index)
{
    const fs::path set = index.GetFsPath().parent_path();
    const fs::path process = set.parent_path();
    if (set.empty() || !IsProcessFolderName(process.filename().string())
        || undo_files::IsFolderLocked(process))
        return false;
    const bool removed = undo_files::RemoveTree(set);
    if (!HasSetFolders(process))
        (void)undo_files::RemoveTree(process);
    return removed;
}
