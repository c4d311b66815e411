/*
 * Turns a path into a status and a byte buffer: the size is checked first, then the buffer is
 * sized to match and filled in one read.
 */
#include "exchange/file_bytes.h"

#include <fstream>

CZM_FileBytes ReadFileUpTo(const std::filesystem::path& path, std::uintmax_t maxBytes)
{
    CZM_FileBytes result;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        return result;
    }
    if (size > maxBytes) {
        result.status = CZM_FileBytesStatus::TooLarge;
        return result;
    }
    result.bytes.resize(size);
    std::ifstream in(path, std::ios::binary);
    // An empty file succeeds with no bytes; one that shrank after being measured fails, and its
    // partial bytes are dropped.
    if (!in || !in.read(reinterpret_cast<char*>(result.bytes.data()), static_cast<std::streamsize>(size))) {
        result.bytes.clear();
        result.status = CZM_FileBytesStatus::CannotRead;
        return result;
    }
    result.status = CZM_FileBytesStatus::Read;
    return result;
}
