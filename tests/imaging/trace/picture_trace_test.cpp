#include "imaging/trace/picture_trace.h"

#include "foundation/files/file_path.h"
#include "foundation/images/png_image.h"
#include "foundation/system/processors.h"
#include "geometry/paths/path_list.h"
#include "objects/object_image.h"
#include "support/one_processor.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1030;  // over ten inches at 72 dpi: the display copy is made from the rows
constexpr int kHeight = 777;

/// Every node of the print-and-cut pair's outline, with the picture's size, as text.
std::string Outline(const CZM_TalvoObject& pair)
{
    std::string text;
    const CZM_TalvoObject* cut = pair.GetChildCount() == 2 ? pair.GetChild(1) : nullptr;
    if (cut == nullptr)
        return text;
    const CZM_TalvoPathList& paths = cut->GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        for (const auto& node : paths.GetPath(i)->Nodes())
            text += std::to_string(node->x) + ',' + std::to_string(node->y) + ' ';
        text += '|';
    }
    return text;
}

/// The picture imported as File > Import places a PNG and traced, on one processor or on all.
std::unique_ptr<CZM_TalvoObject> ImportAndTrace(const std::filesystem::path& path, bool oneProcessor,
                                                bool keepPixels)
{
    std::optional<marlo::test::OnOneProcessor> held;
    if (oneProcessor) {
        held.emplace();
        EXPECT_TRUE(held->Held());
        EXPECT_EQ(marlo::UsableProcessors(), 1U);
    }
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    if (!image->ImportFile(CZM_FilePath(path), keepPixels))
        return nullptr;
    EXPECT_EQ(image->GetPixelWidth(), kWidth);
    EXPECT_EQ(image->GetPixelHeight(), kHeight);
    return TracePicture(std::move(image), true);
}

}  // namespace

// An opaque picture is imported without its pixels kept, its rows widened on a second thread or
// on the importing one; its outline is the one traced from the stored picture's own pixels. A
// picture with alpha keeps its pixels and traces its shape; a damaged file is refused either way.
TEST(PictureTrace, AnImportedPictureTracesTheSameWithOrWithoutItsPixelsKept)
{
    const marlo::test::TempDir dir;
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        std::vector<std::uint8_t> pixels(std::size_t {kWidth} * kHeight * (bits / 8));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 7 + (i / 4099) * 13);
        if (bits == 32) {
            // Clear outside a disc, opaque inside it.
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const int dx = x - 500;
                    const int dy = y - 380;
                    pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 3]
                        = dx * dx + dy * dy < 300 * 300 ? 255 : 0;
                }
            }
        }
        const auto path = dir / ("picture" + std::to_string(bits) + ".png");
        ASSERT_TRUE(SavePngFile(kWidth, kHeight, bits, pixels, path));

        const std::unique_ptr<CZM_TalvoObject> fromStored = ImportAndTrace(path, false, false);
        ASSERT_TRUE(fromStored);
        const std::string expected = Outline(*fromStored);
        ASSERT_FALSE(expected.empty());
        for (const bool oneProcessor : {false, true}) {
            SCOPED_TRACE(oneProcessor ? "one processor" : "every processor");
            const std::unique_ptr<CZM_TalvoObject> traced = ImportAndTrace(path, oneProcessor, true);
            ASSERT_TRUE(traced);
            EXPECT_EQ(Outline(*traced), expected);
        }

        auto bytes = CZM_FilePath(path).ReadWholeFile();
        ASSERT_TRUE(bytes);
        (*bytes)[bytes->size() / 2] ^= 0x20;
        const auto damaged = dir / "damaged.png";
        ASSERT_TRUE(marlo::test::WriteFileBytes(
            damaged, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
        for (const bool oneProcessor : {false, true}) {
            std::optional<marlo::test::OnOneProcessor> held;
            if (oneProcessor)
                held.emplace();
            CZM_TalvoObjectImage image;
            EXPECT_FALSE(image.ImportFile(CZM_FilePath(damaged), true)) << oneProcessor;
            EXPECT_FALSE(image.TakeImportedOpaque());
        }
    }
}
