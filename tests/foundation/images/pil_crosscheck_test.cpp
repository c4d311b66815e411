// Decodes pictures that Pillow and ImageMagick wrote and compares every pixel with what Pillow
// itself decodes.
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

bool HasPillow()
{
    // The import runs in the same interpreter that later runs the reference script, so a zero exit
    // status speaks for that script too.
    return marlo::test::RunProgram({"/usr/bin/python3", "-c", "import PIL"}) == 0;
}

// Returns the 32-bit pixels, or an empty vector when any step fails, which the caller's size check
// then reports under the file's name.
Bytes Decode(const std::filesystem::path& path)
{
    CZM_Image image;
    if (path.extension() == ".png") {
        CZM_ImagePng png;
        const std::string bytes = marlo::test::ReadFileBytes(path);
        if (!png.DecodeMemory(Bytes(bytes.begin(), bytes.end()), 32))
            return {};
        return {png.GetPixels().begin(), png.GetPixels().end()};
    }
    auto importer = RegisterDefaultMediaImporters()->CreateForFile(path, ZM_ExtensionSet::All);
    if (!importer || !importer->Open(path) || !importer->MakeImage(image, nullptr, 32))
        return {};
    return {image.GetPixels().begin(), image.GetPixels().end()};
}

TEST(PillowCrossCheckTest, EveryFormatDecodesToPillowsPixels)
{
    if (!HasPillow() || !marlo::test::HasProgram("convert"))
        GTEST_SKIP() << "python3-pil or ImageMagick is not installed";
    marlo::test::TempDir dir;
    ASSERT_EQ(
        marlo::test::RunProgram({"/usr/bin/python3",
                                 marlo::test::SourcePath("tests/foundation/images/pil_reference.py").string(),
                                 dir.path().string()}),
        0);
    std::ifstream manifest(dir / "files.txt");
    std::string name;
    int width = 0;
    int height = 0;
    int checked = 0;
    // Reading stops at the first entry that does not parse, so a damaged list ends the loop
    // quietly; the count at the end catches that.
    while (manifest >> name >> width >> height) {
        const std::string expected = marlo::test::ReadFileBytes(dir / (name + ".rgba"));
        const Bytes got = Decode(dir / name);
        // Has to come before the loop, which indexes both buffers by the size of one.
        ASSERT_EQ(got.size(), expected.size()) << name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const int want = static_cast<std::uint8_t>(expected[i]);
            // libtiff hands translucent colour out premultiplied; bringing it back to straight
            // colour may round a step either way.
            const bool translucentColour = i % 4 != 3 && static_cast<std::uint8_t>(expected[i | 3]) != 255;
            const int slack = translucentColour && name.find(".tif") != std::string::npos ? 2 : 0;
            // With a width of 10, byte 93 belongs to pixel 23, reported as 3,2 channel 1.
            ASSERT_LE(std::abs(got[i] - want), slack)
                << name << " pixel " << i / 4 % width << "," << i / 4 / width << " channel " << i % 4;
        }
        ++checked;
    }
    CZM_MediaImporterRegistry::DestroyAll();
    // Without this, an empty list would pass with nothing compared.
    EXPECT_EQ(checked, 18);
}

}  // namespace
