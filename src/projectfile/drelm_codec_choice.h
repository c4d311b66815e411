// Which project codec reads or writes a file, chosen by the text after the last "." of its name,
// ignoring case. A file the reader does not recognise goes to the version-3 codec, which reports
// its own failure; a name without a writing codec cannot be saved.
#pragma once

#include <filesystem>

enum class CZM_DrelmCodec {
    None,
    Version1,
    Version2,
    Version3,
    Version4,
};

CZM_DrelmCodec ChooseReadCodec(const std::filesystem::path& path);
CZM_DrelmCodec ChooseWriteCodec(const std::filesystem::path& path);
