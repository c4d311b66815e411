// Why a project could not be saved, a drawing exported or a library package copied, as the
// sentence the user reads: the disk is full (with what the file needed and what is free), the
// user's disk quota is used up (with what the file needed), the file is larger than the session
// or the disk allows, the file is read-only, the folder may not be written or is gone, the objects
// nest too deeply, an export found nothing its format holds, or the system's own words for
// anything else.
#pragma once

#include "foundation/strings/string_id.h"

#include <cstdint>
#include <filesystem>
#include <string>

class CZM_TalvoDrelm;
struct CZM_FileWriteFailure;
enum class CZM_DrelmError : std::int32_t;
enum class CZM_ExportRefusal;

struct CZM_SaveErrorMessage {
    StringId message;
    std::string first;  // the message's arguments, in order; unused ones stay empty
    std::string second;
};

/// The message for a save to `path` that failed with the codec's error (`codec` may be null).
CZM_SaveErrorMessage DescribeSaveError(const CZM_TalvoDrelm* codec, CZM_DrelmError error,
                                       const std::filesystem::path& path);
/// The message for an export to `path` that failed: the exporter's refusal when it wrote nothing
/// on purpose, else from `failure`, the last failed write of the thread, which tells why when it
/// was the write of that file.
CZM_SaveErrorMessage DescribeExportError(const CZM_FileWriteFailure& failure, CZM_ExportRefusal refusal,
                                         const std::filesystem::path& path);
/// The message for a library package that could not be copied into the library folder, the copy
/// having failed with `error`: the plain one when that tells no cause of the library's side.
CZM_SaveErrorMessage DescribeLibraryPackageCopyError(int error, const std::filesystem::path& package,
                                                     const std::filesystem::path& libraryFolder);
/// The note for work that could not be kept for recovery, after a write that failed with `error`.
CZM_SaveErrorMessage DescribeRecoveryWriteError(int error);
/// "340 bytes", "12.5 KB", "3.2 MB", "1.1 GB": a size as a user reads it.
std::string FormatByteCount(std::uint64_t bytes);
