#include "foundation/images/image_file_bytes.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

TEST(ImageFileBytesTest, LargeFilesAreReadByteForByte)
{
    // A file of a few megabytes has the room it is read into faulted in from the back while it is
    // filled from the front: one just over the size that starts it, and one of many steps.
    const marlo::test::TempDir dir;
    for (const std::size_t size : {(std::size_t {4} << 20) + 1, (std::size_t {9} << 20) + 12345}) {
        std::vector<std::uint8_t> bytes(size);
        std::uint32_t noise = static_cast<std::uint32_t>(size);
        for (std::uint8_t& byte : bytes) {
            noise = noise * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(noise >> 24);
        }
        const std::filesystem::path file = dir / "noise.bin";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        const auto read = marlo::images::ReadImageFileBytes(file);
        ASSERT_TRUE(read) << size;
        EXPECT_TRUE(*read == bytes) << size;
    }
}

}  // namespace
