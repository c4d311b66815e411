// CZM_TalvoDrelm: the project codec base. Every project file the program opens or saves passes
// through one codec object, which knows one version of the project XML format and keeps the
// working state of that one file operation. The base implements what works on files of any
// version: a fast probe of the root element, extraction of the embedded preview picture, and the
// repair of a broken root line that one older edition wrote.
#pragma once

#include "foundation/files/file_stamp.h"
#include "projectfile/drelm_state.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CZM_ImagePng;
class CZM_TalvoDocument;

/// What a failed file operation leaves in the codec for its caller.
enum class CZM_DrelmError : std::int32_t {
    None = 0,
    Parse = 1,  // not XML, or no root element
    NoData = 2,  // well-formed, but no data element that this codec reads
    Preview = 5,  // the preview picture could not be made (the save went on)
    CannotWrite = 6,  // the file could not be written; the old one, if any, is untouched
    NoCodec = 7,  // no codec reads or writes files of this name
    Unsupported = 8,  // the file or the document holds an object kind this program cannot yet store
    BadPicture = 9,  // a picture element holds data that is no picture, and no file holds it either
    OlderVersion = 10,  // a project of version 1 to 3, which this program can neither read nor write
    TooDeep = 11,  // objects nest more levels deep than a page may hold (kMaxObjectNesting)
    PictureUnreadable = 12,  // a stored picture stopped reading part way; the old file is untouched
    PictureNotKept = 13,  // a picture read well but its working copy could not be written (SystemError)
    ChangedOnDisk = 14,  // a guarded save found the file written elsewhere since; it stays as it is
    SavingElsewhere = 15,  // another copy's save held the file too long; it stays as it is
};

/// The product family a root element names; 0 when the probe found none.
enum class CZM_DrelmFormat : std::int32_t {
    Unknown = 0,
    Version1 = 1698,
    Version2 = 1798,
    Version3 = 1898,
    EditionSu = 1846,
    Edition = 1848,
    EditionAlt = 1944,
};

/// The kind of help a project carries.
enum class CZM_HelpKind : std::int32_t {
    None = 0,
    Text = 1,
    Html = 2,
};

/// The help of a project as taken from its file, for the project information to adopt.
struct ZM_ProjectHelp {
    CZM_HelpKind kind = CZM_HelpKind::None;
    std::string title;  // given by the caller: the heading of a text help's page
    std::string text;  // a text help
    std::vector<std::filesystem::path> files;  // the files an HTML help was unpacked into
};

class CZM_TalvoDrelm {
public:
    explicit CZM_TalvoDrelm(std::int32_t variant = -1);
    virtual ~CZM_TalvoDrelm() = default;
    CZM_TalvoDrelm(const CZM_TalvoDrelm&) = delete;
    CZM_TalvoDrelm& operator=(const CZM_TalvoDrelm&) = delete;

    /// Reads the file only up to its root start tag. True when the root was seen; the probe's
    /// version and format code are then set.
    [[nodiscard]] bool ReadHeader(const std::filesystem::path& path);
    /// The picture of the first `preview` element, decoded.
    [[nodiscard]] bool ReadPreview(const std::filesystem::path& path, CZM_ImagePng& image);
    /// Takes the help of the file's first `project_help` element into the folder: a text help
    /// as its page "index.html", an HTML help as its files. False when the file cannot be parsed
    /// or holds no such element; a help type this program does not know leaves help unchanged.
    [[nodiscard]] bool ExtractProjectHelp(const std::filesystem::path& path,
                                          const std::filesystem::path& folder, ZM_ProjectHelp& help);
    /// Rewrites the first two lines of a file whose root line carries a doubled quote after its
    /// product name. False, the file untouched, for any other file or when it cannot be written.
    [[nodiscard]] bool RepairEditionHeader(const std::filesystem::path& path);

    /// The base reads and writes no document.
    [[nodiscard]] virtual bool Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                                    std::uint32_t loadFlags);
    [[nodiscard]] virtual bool Save(const std::filesystem::path& path, CZM_TalvoDocument& document,
                                    std::uint32_t saveFlags);
    /// Saves from now on replace the file only while it is the one of that stamp (nothing: any
    /// file), checked at the rename under a lock every guarded save of the file takes; a save
    /// that finds another file fails with ChangedOnDisk, one that another save kept from the
    /// lock past its wait with SavingElsewhere.
    void GuardReplace(std::optional<CZM_FileStamp> expected)
    {
        guarded_ = true;
        expected_ = expected;
    }
    /// The file the last Save put in place, as it was then; nothing when it put none.
    const std::optional<CZM_FileStamp>& SavedStamp() const { return savedStamp_; }

    bool RootSeen() const { return rootSeen_; }
    std::int32_t ProbeVersionMajor() const { return probeVersionMajor_; }
    std::int32_t ProbeVersionMinor() const { return probeVersionMinor_; }
    CZM_DrelmFormat Format() const { return format_; }
    CZM_DrelmError Error() const { return error_; }
    /// With CannotWrite and PictureNotKept: the errno of the write (ENOSPC for a full disk,
    /// EACCES for a read-only file or folder, ...), 0 when unknown; with CannotWrite, the size of
    /// the file that was to be written.
    int SystemError() const { return systemError_; }
    std::uint64_t BytesToWrite() const { return bytesToWrite_; }
    std::int32_t Variant() const { return variant_; }

    CZM_TalvoDrelmState& State() { return state_; }
    const CZM_TalvoDrelmState& State() const { return state_; }

protected:
    void SetError(CZM_DrelmError error)
    {
        error_ = error;
        systemError_ = 0;
        bytesToWrite_ = 0;
    }
    /// CannotWrite, with why and how much.
    void SetWriteError(int systemError, std::uint64_t bytesToWrite)
    {
        error_ = CZM_DrelmError::CannotWrite;
        systemError_ = systemError;
        bytesToWrite_ = bytesToWrite;
    }
    /// PictureNotKept, with why.
    void SetPictureNotKept(int systemError)
    {
        SetError(CZM_DrelmError::PictureNotKept);
        systemError_ = systemError;
    }
    void SetVariant(std::int32_t variant) { variant_ = variant; }
    bool IsGuarded() const { return guarded_; }
    const std::optional<CZM_FileStamp>& ExpectedStamp() const { return expected_; }
    void SetSavedStamp(std::optional<CZM_FileStamp> stamp) { savedStamp_ = stamp; }

private:
    /// The root element handler of the probe; every other element is ignored.
    void OnStartElement(std::string_view name, const char** attributes);
    static void StartElementThunk(void* codec, const char* name, const char** attributes);

    CZM_TalvoDrelmState state_;
    bool rootSeen_ = false;
    std::int32_t probeVersionMajor_ = 0;
    std::int32_t probeVersionMinor_ = 0;
    CZM_DrelmFormat format_ = CZM_DrelmFormat::Unknown;
    CZM_DrelmError error_ = CZM_DrelmError::None;
    int systemError_ = 0;
    std::uint64_t bytesToWrite_ = 0;
    std::int32_t variant_;
    bool guarded_ = false;
    std::optional<CZM_FileStamp> expected_;
    std::optional<CZM_FileStamp> savedStamp_;
};
