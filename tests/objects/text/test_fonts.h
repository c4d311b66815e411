// Small fonts of our own for the font tests, written by tests/objects/text/make_test_font.py.
#pragma once

#include "support/temp_dir.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace marlo::test {

/// Writes the test font with that family and style to dir/fileName, kerned as the script's
/// `kerning` argument says ("gpos", "extension", "kern", "context"; none when empty); an empty path
/// on failure.
inline std::filesystem::path MakeTestFont(const std::filesystem::path& dir, std::string_view fileName,
                                          std::string_view family, std::string_view style = "Regular",
                                          std::string_view kerning = "")
{
    const std::filesystem::path out = dir / fileName;
    const int status
        = RunProgram({"/usr/bin/python3", SourcePath("tests/objects/text/make_test_font.py").string(),
                      out.string(), std::string(family), std::string(style), std::string(kerning)});
    return status == 0 ? out : std::filesystem::path();
}

/// Output of a short python3-fonttools script run on the font file, for comparing with it.
inline std::string RunFontTools(const std::filesystem::path& font, std::string_view script)
{
    std::string output;
    RunProgram(
        {"/usr/bin/python3", "-c",
         "import sys\nfrom fontTools.ttLib import TTFont\nfont = TTFont(sys.argv[1])\n" + std::string(script),
         font.string()},
        &output);
    return output;
}

/// MakeTestFont, the font then added to the process's font configuration as an installed font is,
/// once for each file name: the file stays for the life of the process, for the configuration
/// keeps listing it. `adjust`, where given, is a python3-fonttools script that changes the font
/// (`font`) first. Its path; empty on failure.
inline std::filesystem::path InstallTestFont(std::string_view fileName, std::string_view family,
                                             std::string_view style = "Regular",
                                             std::string_view kerning = "", std::string_view adjust = "")
{
    static TempDir dir;
    static std::map<std::string, std::filesystem::path, std::less<>> installed;
    if (const auto found = installed.find(fileName); found != installed.end())
        return found->second;
    std::filesystem::path path = MakeTestFont(dir.path(), fileName, family, style, kerning);
    if (!path.empty() && !adjust.empty())
        RunFontTools(path, std::string(adjust) + "\nfont.save(sys.argv[1])");
    if (path.empty()
        || FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) != FcTrue)
        return {};
    installed.emplace(std::string(fileName), path);
    return path;
}

}  // namespace marlo::test
