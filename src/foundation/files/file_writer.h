// CZM_FileWriter: writes a plain text file, the base of the program's other text writers. The
// text goes through CZM_SafeFileWriter, so the file on disk is replaced only by Close, and only
// when every byte was written.
#pragma once

#include "foundation/files/file_create_options.h"

#include <memory>
#include <string_view>

class CZM_FilePath;
class CZM_SafeFileWriter;

class CZM_FileWriter {
public:
    /// The options used when Open is given none: a plain text file.
    static constexpr CZM_FileCreateOptions kTextFileOptions {0x74746578, 0x54455854, false, false};

    CZM_FileWriter();
    /// Closes the file when it is still open: what was written takes its place unless a write
    /// failed.
    virtual ~CZM_FileWriter();
    CZM_FileWriter(const CZM_FileWriter&) = delete;
    CZM_FileWriter& operator=(const CZM_FileWriter&) = delete;

    /// Starts the file. False when a folder is in the way, the file exists and overwrite is
    /// false, or the folder cannot take the file.
    [[nodiscard]] virtual bool Open(const CZM_FilePath& path, const CZM_FileCreateOptions* options,
                                    bool overwrite);
    /// Puts the written file in place and applies the options; true only when every write and
    /// the save succeeded. Without an open file nothing happens and the result is true.
    [[nodiscard]] virtual bool Close();

    /// Writes the text unchanged. A null text is a failure: nothing more is written and Close
    /// leaves the old file.
    CZM_FileWriter& WriteText(const char* text);
    CZM_FileWriter& WriteText(std::string_view text);

    bool IsOpen() const { return writer_ != nullptr; }
    bool Failed() const { return failed_; }

private:
    std::unique_ptr<CZM_SafeFileWriter> writer_;
    CZM_FileCreateOptions options_;
    bool failed_ = false;
};
