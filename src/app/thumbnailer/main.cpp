// marlo-thumbnailer: the program the file manager starts for a thumbnail of a project or design
// file, as the desktop's thumbnailer entry (marlo.thumbnailer) tells it:
//     marlo-thumbnailer [--size PIXELS] INPUT OUTPUT.png
// It writes the picture the file carries, shrunk to fit a square of that size, as a PNG. The
// status is 0 when it was written, 1 when the file holds no picture, 2 for a wrong command line.
#include "app/thumbnailer/file_picture.h"
#include "foundation/images/image.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr int kDefaultSize = 256;  // pixels: the freedesktop "large" thumbnail
constexpr int kMaxSize = 4096;

int Usage()
{
    std::fputs("usage: marlo-thumbnailer [--size PIXELS] INPUT OUTPUT.png\n", stderr);
    return 2;
}

bool ReadSize(std::string_view text, int& size)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, size);
    return error == std::errc() && stop == end && size > 0 && size <= kMaxSize;
}

}  // namespace

int main(int argc, char** argv)
{
    int size = kDefaultSize;
    std::vector<std::filesystem::path> files;
    const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "-s" || argument == "--size") {
            if (++i == arguments.size() || !ReadSize(arguments[i], size)) {
                return Usage();
            }
        } else if (argument == "-h" || argument == "--help") {
            std::fputs("usage: marlo-thumbnailer [--size PIXELS] INPUT OUTPUT.png\n"
                       "Writes the picture a Marlo project or design file carries as a PNG thumbnail.\n",
                       stdout);
            return 0;
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.size() != 2) {
        return Usage();
    }
    CZM_Image picture;
    if (!LoadFilePicture(files[0], picture)) {
        std::fprintf(stderr, "marlo-thumbnailer: %s carries no picture\n", files[0].c_str());
        return 1;
    }
    if ((picture.GetWidth() > size || picture.GetHeight() > size) && !picture.Resize(size, size, true)) {
        std::fprintf(stderr, "marlo-thumbnailer: the picture of %s cannot be resized\n", files[0].c_str());
        return 1;
    }
    if (!picture.SavePng(files[1])) {
        std::fprintf(stderr, "marlo-thumbnailer: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}
