// CZM_TalvoAutosave: the autosave set of one document and the recovery of sets that runs ending
// without a clean close left behind.
//
// A set is an index file "_talvoauto_0" (XML `talvo_auto`, naming the project file in `file` when
// the document has one, and one `page` element per page, in page order, naming its page file) with one page
// file "_sa_<page id>_0" (XML `talvo_auto_page`) per page beside it, in the document's working folder: <undo
// root>/<process>/<document folder>/. Each file is written whole, aside and renamed, so a kill at any moment
// leaves every file either old or new; page files go first and the index last, so the index never names a
// page file that is not there.
//
// Recovery, as the main window drives it at start-up once its first document exists:
//
//     std::vector<CZM_FilePath> sets;
//     if (manager.GetAutosave().FindRecoverable(sets)) {
//         if (/* the user answers Yes */) {
//             for (each set, i)            // document i of the window, made when missing
//                 managerOfDocument(i).RecoverFrom(sets[i]);   // deletes the set once saved again
//         } else {
//             for (const CZM_FilePath& set : sets)
//                 CZM_TalvoAutosave::DiscardSet(set);
//         }
//     }
//
// Sets of running copies of the program are never offered nor touched: each process holds a
// lock on its folder for as long as it runs.
#pragma once

#include "foundation/files/file_path.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoDrelmV4;
class CZM_TalvoPage;
class CZM_UndoManager_Talvo;
class CZM_XmlNode;

/// What Write writes besides the pages that changed or have no file yet.
enum class CZM_AutosaveFlags : std::uint32_t { AllPages = 1, CurrentPage = 2 };

class CZM_TalvoAutosave {
public:
    static constexpr const char* kIndexName = "_talvoauto_0";

    CZM_TalvoAutosave() = default;
    CZM_TalvoAutosave(const CZM_TalvoAutosave&) = delete;
    CZM_TalvoAutosave& operator=(const CZM_TalvoAutosave&) = delete;

    /// Binds the state to its manager, whose working folder holds the set.
    void Init(CZM_UndoManager_Talvo& manager);
    /// The next Write rewrites the index and every page file.
    void ResetIndex();
    /// Notes that a page's content changed since it was last written.
    void MarkPageChanged(int pageId) { changedPages_.insert(pageId); }

    /// Writes the page files that are due: every page with AllPages, else the current page and
    /// every page that changed or has no file yet; then the index, when the page list or the
    /// document's project file changed or the index is missing. False when a file could not be written (the
    /// old one stays).
    bool Write(CZM_TalvoDocument& document, CZM_AutosaveFlags flags);
    [[nodiscard]] bool WritePageFile(CZM_TalvoPage& page, CZM_TalvoDocument& document,
                                     const CZM_FilePath& path);
    const CZM_FilePath& GetIndexPath() const { return indexPath_; }
    CZM_FilePath PageFilePath(int pageId) const;

    /// The index files of sets left by runs that ended without closing their documents, in the
    /// undo root, oldest first by when each was last written. Leftovers of ended runs that hold
    /// no set are removed. True when any was found.
    bool FindRecoverable(std::vector<CZM_FilePath>& out);
    /// Reads a set into the document, whose pages it replaces, and gives the document the project
    /// file the set names (none when it names none); the page and object id counters are raised
    /// past the recovered ones. False, with the document untouched, when the index or
    /// every page file is unreadable. The set itself stays (see RecoverFrom of the manager).
    bool Recover(CZM_TalvoDocument& document, const CZM_FilePath& index);
    /// Deletes a set found by FindRecoverable, and its process folder once no set is left there.
    static bool DiscardSet(const CZM_FilePath& index);

private:
    bool WriteIndex(CZM_TalvoDocument& document, const std::vector<int>& pageIds);
    /// Replaces the document's pages by those the `talvo_auto` element lists, when any is read.
    bool ReadIndexElement(const CZM_XmlNode& element, CZM_TalvoDocument& document);
    /// The page of one page file (its first readable `page`), appended to `pages`.
    bool ReadPageFile(const CZM_FilePath& path, CZM_TalvoDocument& document, CZM_TalvoDrelmV4& codec,
                      std::vector<std::unique_ptr<CZM_TalvoPage>>& pages);
    bool ReadPageElement(const CZM_XmlNode& element, CZM_TalvoDocument& document, CZM_TalvoDrelmV4& codec,
                         std::vector<std::unique_ptr<CZM_TalvoPage>>& pages);

    CZM_UndoManager_Talvo* manager_ = nullptr;
    CZM_FilePath indexPath_;
    std::vector<int> writtenPageIds_;  // the page list of the index on disk
    std::filesystem::path writtenProject_;  // and the project file it names
    std::set<int> changedPages_;
    CZM_FilePath recoveryFolder_;  // the folder of the index being read
    int foundCount_ = 0;
};
