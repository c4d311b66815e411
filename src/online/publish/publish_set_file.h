// CZM_TalvoPublishSetFile: the publish set file (".talvoproj") that keeps a whole publish set
// between sessions, and the editor's current-file rule. The file is the XML writer's `xml`
// wrapper around a talvo_publish element (version 1.1) holding the set's talvo_publish_data
// (publish_manifest.cpp); docs/publishing.md describes it.
//
// Opening parses the whole file into a fresh set first and replaces the editor's set only when
// that succeeded, so a missing or damaged file never costs the user the set they had open.
// Publishing packs the files a set names, so a set file may name only files inside its own folder
// and the user's library folders (publish_file_scope.h); any other makes the whole file refused.
// Saving writes aside and renames over the old file only once every byte is on disk.
#pragma once

#include "foundation/files/file_path.h"

#include <string>
#include <string_view>

class CZM_TalvoPublishSet;
class CZM_XmlReader;

/// What opening or saving a publish set file came to; the editor shows a message for each failure.
enum class CZM_PublishSetFileResult {
    Ok,
    Missing,  // the file does not exist
    NotXml,  // the file cannot be read or is not XML
    NotPublishSet,  // no talvo_publish element
    OutsideFolder,  // the file names a file outside its own folder and the user's library
    WriteFailed,  // the file could not be written; the file on disk is as it was
};

class CZM_TalvoPublishSetFile {
public:
    static constexpr std::string_view kExtension = "talvoproj";
    static constexpr std::string_view kUntitledName = "Untitled.talvoproj";

    /// The file last written by a save; empty when none.
    const CZM_FilePath& GetCurrentFile() const { return currentFile_; }
    /// Whether a save goes straight to the current file (it exists on disk).
    bool HasCurrentFile() const { return !currentFile_.IsEmpty() && currentFile_.Exists(); }
    /// The name a save dialog proposes: the current file's, else "Untitled.talvoproj".
    std::string GetProposedName() const;

    /// A new set: the set is emptied and there is no current file.
    void New(CZM_TalvoPublishSet& set);
    /// Reads the file into the set, replacing its content only on success. The current file
    /// is cleared by a successful open: an opened set is saved under a name chosen anew. A file
    /// that names any file its scope does not admit (CZM_PublishFileScope::ForSetFile) is refused
    /// before anything is read from it; GetRefusedFile then names that file.
    CZM_PublishSetFileResult Open(CZM_TalvoPublishSet& set, const CZM_FilePath& path);
    /// The file that made the last Open answer OutsideFolder, or that the last saved file names
    /// outside its scope, as the set file wrote it; empty when there was none.
    const std::string& GetRefusedFile() const { return refusedFile_; }
    /// What both save commands do to the set before writing: the bundle choice is cleared (it is
    /// made anew for each run) and separate designs are marked as sold alone.
    static void PrepareForSave(CZM_TalvoPublishSet& set);
    /// Writes the set to the path; on success the path becomes the current file. When the set
    /// names a file that Open at that place would refuse, GetRefusedFile names it.
    CZM_PublishSetFileResult Save(const CZM_TalvoPublishSet& set, const CZM_FilePath& path);

private:
    CZM_FilePath currentFile_;
    std::string refusedFile_;
};

/// The whole file: the wrapper, talvo_publish with version 1.1, the set. False when it cannot
/// be written (the old file stays).
[[nodiscard]] bool WritePublishSetFile(const CZM_TalvoPublishSet& set, const CZM_FilePath& path);
/// Finds the first talvo_publish element below the root that holds talvo_publish_data and reads
/// it into the set; the version attributes of every talvo_publish element met on the way are
/// taken. True when at least one talvo_publish element was found.
[[nodiscard]] bool ReadPublishSetFile(CZM_TalvoPublishSet& set, const CZM_XmlReader& reader);
