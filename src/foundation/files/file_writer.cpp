/*
 * Passes text to a safe writer that Open creates and Close either commits or discards. The first
 * failed write sets a flag that turns later writes into no-ops and makes Close discard; Open
 * clears it.
 */
#include "foundation/files/file_writer.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"

#include <cerrno>

CZM_FileWriter::CZM_FileWriter() = default;

CZM_FileWriter::~CZM_FileWriter()
{
    // Derived parts are already destroyed here, so the call names this class's own Close and no
    // override runs.
    if (writer_) {
        (void)CZM_FileWriter::Close();
    }
}

bool CZM_FileWriter::Open(const CZM_FilePath& path, const CZM_FileCreateOptions* options, bool overwrite)
{
    writer_.reset();
    failed_ = false;
    if (path.IsEmpty() || path.IsFolder() || (path.Exists() && !overwrite)) {
        SetLastFileError(path.IsEmpty() ? EINVAL : (path.IsFolder() ? EISDIR : EEXIST));
        return false;
    }
    options_ = options != nullptr ? *options : kTextFileOptions;
    auto writer = std::make_unique<CZM_SafeFileWriter>(path.GetFsPath());
    if (!writer->Open()) {
        SetLastFileError(writer->Error());
        return false;
    }
    // Kept only once it has opened, so a failed Open leaves IsOpen false.
    writer_ = std::move(writer);
    return true;
}

bool CZM_FileWriter::Close()
{
    if (!writer_) {
        return !failed_;
    }
    // Taking the writer out first leaves this object closed on every path below, whether the save
    // succeeds or not.
    const std::unique_ptr<CZM_SafeFileWriter> writer = std::move(writer_);
    if (failed_) {
        writer->Discard();
        return false;
    }
    if (!writer->Commit()) {
        SetLastFileError(writer->Error());
        failed_ = true;
        return false;
    }
    return ApplyFileCreateOptions(writer->Target(), options_);
}

CZM_FileWriter& CZM_FileWriter::WriteText(const char* text)
{
    if (text == nullptr) {
        failed_ = true;
        return *this;
    }
    return WriteText(std::string_view(text));
}

CZM_FileWriter& CZM_FileWriter::WriteText(std::string_view text)
{
    if (writer_ && !failed_ && !writer_->Write(text)) {
        failed_ = true;
    }
    return *this;
}
