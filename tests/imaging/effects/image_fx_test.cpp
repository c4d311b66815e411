/*
 * Checks the picture filters from collecting their sources to undoing their result. A filter
 * gathers image objects as entries, Apply fills each readable entry with a result and a preview
 * while the source stays as it was, and Commit then gives the source a newly stored file. Tests
 * compare stored pixels, so they see what was written and not just what an object holds in memory.
 * The table of kinds sends the same checks through differently configured filters. The last test
 * wraps the whole sequence in an undo step.
 */
#include "imaging/effects/image_fx_kinds.h"

#include "foundation/images/image.h"
#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace {

/// A picture whose grey runs from 0 at the left to 255 at the right, at 24 or 32 bits (alpha
/// 200, to see that it survives), at 150 pixels per inch.
CZM_Image Gradient(int width, int height, int bitsPerPixel)
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(width, height, bitsPerPixel));
    const int step = image.GetBytesPerPixel();
    auto pixels = image.GetPixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by GetRowBytes and not by width times pixel size, so any padding at
            // the end of a row is skipped.
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * image.GetRowBytes()
                + static_cast<std::size_t>(x) * step;
            // Dividing by width - 1 makes the last column exactly 255: at width 64, x = 63 gives
            // 63 * 255 / 63. The width must be at least 2.
            const auto grey = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[0] = grey;
            // The middle channel runs the other way, which keeps the pixels coloured, so a filter
            // that makes them grey visibly changes them.
            p[1] = static_cast<std::uint8_t>(255 - grey);
            p[2] = grey;
            if (step == 4) {
                p[3] = 200;
            }
        }
    }
    image.SetResolution(150, 150);
    return image;
}

std::unique_ptr<CZM_TalvoObjectImage> ImageObject(const CZM_Image& picture, double left, double top)
{
    auto object = std::make_unique<CZM_TalvoObjectImage>();
    // Stored here, because Stored and GetStoredPath below rely on a picture file behind the
    // object.
    EXPECT_TRUE(object->SetImage(picture, CZM_SetImageFlags::Store));
    EXPECT_TRUE(object->SetPosition(left, top));
    return object;
}

// Loads the picture afresh from the object's store, so a filter that changed only the copy in
// memory would be caught.
CZM_Image Stored(const CZM_TalvoObjectImage& object)
{
    CZM_Image picture;
    EXPECT_TRUE(object.LoadStoredImage(picture));
    return picture;
}

bool SamePixels(const CZM_Image& a, const CZM_Image& b)
{
    // The sizes are compared first, since 64 x 16 and 16 x 64 pictures hold equally many bytes.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight()
        && std::ranges::equal(a.GetPixels(), b.GetPixels());
}

struct KindCase {
    const char* name;
    // A maker instead of a finished filter: every run, at 24 and at 32 bits, starts with a new one
    // that has no entries left from the run before.
    std::function<std::unique_ptr<CZM_TalvoImageFx>()> make;
};

const KindCase kKinds[] = {
    {"black and white", [] { return std::make_unique<CZM_TalvoImageFxBlackWhite>(); }},
    {"black and white, dithered",
     [] {
         auto fx = std::make_unique<CZM_TalvoImageFxBlackWhite>();
         fx->GetSettings().method = 2;
         return fx;
     }},
    {"greyscale, luma in 4 shades",
     [] {
         auto fx = std::make_unique<CZM_TalvoImageFxGrayscale>();
         fx->GetSettings().grayMethod = 4;
         fx->GetSettings().shades = 4;
         return fx;
     }},
    {"halftone pattern", [] { return std::make_unique<CZM_TalvoImageFxHalftone>(); }},
    {"halftone diffusion, Jarvis",
     [] {
         auto fx = std::make_unique<CZM_TalvoImageFxHalftone>();
         fx->GetSettings().type = 1;
         fx->GetSettings().kernel = 2;
         return fx;
     }},
    {"brightness and contrast",
     [] {
         auto fx = std::make_unique<CZM_TalvoImageFxBrightness>();
         fx->GetSettings().brightness = 40;
         fx->GetSettings().contrast = -20;
         return fx;
     }},
};

}  // namespace

TEST(ImageFx, FindsImagesInsideGroupsOnceAndUnitesTheirBoundsInInches)
{
    const CZM_Image picture = Gradient(96, 48, 32);  // one pixel per unit: 1 x 0.5 inches
    CZM_TalvoObjectGroup layer;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // The raw pointer stays good after the group is moved into the layer below, because moving a
    // unique_ptr hands over ownership without moving the object.
    CZM_TalvoObject* inner = group->AddChild(ImageObject(picture, 1.0, 2.0));
    layer.AddChild(std::move(group));
    CZM_TalvoObjectGroup empty;
    auto second = ImageObject(picture, 3.0, 0.5);

    CZM_TalvoImageFxBrightness fx;
    fx.AddSource(empty);
    // A group without pictures adds no entry, and the bounds then read as 0.
    EXPECT_EQ(fx.GetEntryCount(), 0);
    EXPECT_EQ(fx.GetMaxX(), 0.0);
    fx.AddSource(layer);
    // This picture was already found through the layer. Adding it directly must not make a second
    // entry, or the filter would handle it twice; hence 2 below and not 3.
    fx.AddSource(*inner);
    fx.AddSource(*second);
    EXPECT_EQ(fx.GetEntryCount(), 2);
    EXPECT_NE(fx.FindEntry(inner), nullptr);
    // Each picture is 1 x 0.5 inches. The first spans 1 to 2 across and 2 to 2.5 down, the second
    // 3 to 4 and 0.5 to 1, so the union runs from (1, 0.5) to (4, 2.5).
    EXPECT_NEAR(fx.GetMinX(), 1.0, 1e-6);
    EXPECT_NEAR(fx.GetMaxX(), 4.0, 1e-6);
    EXPECT_NEAR(fx.GetMinY(), 0.5, 1e-6);
    EXPECT_NEAR(fx.GetMaxY(), 2.5, 1e-6);
}

TEST(ImageFx, EachKindKeepsAlphaSizeAndDuplicatesAndWritesNewFiles)
{
    for (const KindCase& kind : kKinds) {
        for (const int bits : {24, 32}) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(bits) + " bits");
            const CZM_Image picture = Gradient(64, 16, bits);
            auto object = ImageObject(picture, 1.0, 1.0);
            // Read back from the store like the later pictures, so that both sides of the
            // comparisons have gone through the same saving and loading.
            const CZM_Image before = Stored(*object);
            const auto duplicate = object->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
            const auto& copy = static_cast<const CZM_TalvoObjectImage&>(*duplicate);
            // Taken before Commit, to show afterwards that the object has moved to another file.
            const CZM_FilePath oldFile = object->GetStoredPath();
            const double width = object->GetWidth();
            const double height = object->GetHeight();

            auto fx = kind.make();
            fx->AddSource(*object);
            ASSERT_TRUE(fx->Apply());
            const CZM_TalvoImageFx::Entry* entry = fx->FindEntry(object.get());
            ASSERT_NE(entry->result, nullptr);
            // The preview is an object of its own and has to cover the source exactly.
            EXPECT_NEAR(entry->preview->GetWidth(), width, 1e-6);
            EXPECT_NEAR(entry->preview->GetLeft(), object->GetLeft(), 1e-6);
            EXPECT_TRUE(SamePixels(Stored(*object), before)) << "applying changed the source";
            ASSERT_TRUE(fx->Commit());

            const CZM_Image after = Stored(*object);
            EXPECT_FALSE(SamePixels(after, before));
            EXPECT_NE(object->GetStoredPath().GetText(), oldFile.GetText());
            EXPECT_EQ(object->GetResolutionX(), 150);
            EXPECT_NEAR(object->GetWidth(), width, 1e-6);
            EXPECT_NEAR(object->GetHeight(), height, 1e-6);
            EXPECT_NEAR(object->GetLeft(), 1.0, 1e-6);
            // Fatal on purpose: the alpha loop uses one index for both pictures, which is valid
            // only while their depths agree.
            ASSERT_EQ(after.GetBitsPerPixel(), before.GetBitsPerPixel());
            if (after.GetBitsPerPixel() == 32) {
                // Alpha is the fourth byte of each pixel, so the walk starts at 3 and goes by 4.
                for (std::size_t i = 3; i < after.GetPixels().size(); i += 4) {
                    ASSERT_EQ(after.GetPixels()[i], before.GetPixels()[i]) << "pixel " << i / 4;
                }
            }
            // The duplicate shares the old files, which must outlive the commit.
            EXPECT_TRUE(copy.GetStoredPath().Exists());
            EXPECT_TRUE(SamePixels(Stored(copy), before));
        }
    }
}

TEST(ImageFx, HalftoneWritesEveryPixelAsDotsOfBlackAndWhite)
{
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        auto object = ImageObject(Gradient(64, 16, 32), 0.0, 0.0);
        CZM_TalvoImageFxHalftone fx;
        fx.GetSettings().type = type;
        fx.AddSource(*object);
        ASSERT_TRUE(fx.Apply());
        const CZM_Image& result = *fx.FindEntry(object.get())->result;
        std::set<int> values;
        // Of the 64 * 16 = 1024 pixels, 512 should be black; the margin of 128 allows for patterns
        // that do not hit half exactly.
        int black = 0;
        const auto pixels = result.GetPixels();
        // Steps of 4 bytes fit because the source has 32 bits and the filters keep the depth.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            values.insert(pixels[i]);
            EXPECT_EQ(pixels[i], pixels[i + 1]);
            black += pixels[i] == 0 ? 1 : 0;
        }
        EXPECT_EQ(values, (std::set<int> {0, 255}));
        // About half the mid-grey ramp is black.
        EXPECT_NEAR(black, 64 * 16 / 2, 64 * 16 / 8);
    }
}

TEST(ImageFx, NeutralBrightnessReproducesTheSource)
{
    auto object = ImageObject(Gradient(32, 8, 32), 0.0, 0.0);
    CZM_TalvoImageFxBrightness fx;
    fx.AddSource(*object);
    // No setting is touched, so this also pins down that the default settings are the neutral
    // ones.
    ASSERT_TRUE(fx.Apply());
    EXPECT_TRUE(SamePixels(*fx.FindEntry(object.get())->result, Stored(*object)));
}

TEST(ImageFx, ApplyReplacesOutputsAndAnUnreadablePictureIsLeftAlone)
{
    auto good = ImageObject(Gradient(32, 8, 24), 0.0, 0.0);
    auto lost = ImageObject(Gradient(32, 8, 24), 2.0, 0.0);
    // Only the file goes; the object still names it, so the failure shows up when the filter tries
    // to load the picture.
    std::filesystem::remove(lost->GetStoredPath().GetText());
    const std::string lostFile = lost->GetStoredPath().GetText();

    CZM_TalvoImageFxBlackWhite fx;
    fx.AddSource(*good);
    fx.AddSource(*lost);
    // One unreadable picture does not make Apply fail as long as another works; the lost one is
    // recognised by its null result and preview.
    ASSERT_TRUE(fx.Apply());
    fx.GetSettings().threshold = 10;
    // Applied again without adding the sources anew: the entries stay and their outputs are made
    // afresh with the new threshold.
    ASSERT_TRUE(fx.Apply());
    const CZM_TalvoImageFx::Entry* entry = fx.FindEntry(good.get());
    ASSERT_NE(entry->result, nullptr);
    EXPECT_NE(entry->preview, nullptr);
    EXPECT_EQ(fx.FindEntry(lost.get())->result, nullptr);
    EXPECT_EQ(fx.FindEntry(lost.get())->preview, nullptr);

    const std::string goodFile = good->GetStoredPath().GetText();
    // Commit passes over the entry without a result, so the lost object keeps its old path.
    ASSERT_TRUE(fx.Commit());
    EXPECT_NE(good->GetStoredPath().GetText(), goodFile);
    EXPECT_EQ(lost->GetStoredPath().GetText(), lostFile);
}

TEST(ImageFxSettings, TypedValuesOutsideTheirRangeAreRefused)
{
    CZM_TalvoImageFxBlackWhiteSettings blackWhite;
    CZM_TalvoImageFxGrayscaleSettings grey;
    CZM_TalvoImageFxBrightnessSettings light;
    // The two functions hide which settings type is behind a value, so one loop can check all
    // four.
    struct Case {
        std::function<bool(int)> set;
        std::function<int()> get;
        int low;
        int high;
    };
    const Case cases[] = {
        {[&](int v) { return blackWhite.SetThreshold(v); }, [&] { return blackWhite.threshold; }, 0, 255},
        {[&](int v) { return grey.SetShades(v); }, [&] { return grey.shades; }, 2, 255},
        {[&](int v) { return light.SetBrightness(v); }, [&] { return light.brightness; }, -100, 100},
        {[&](int v) { return light.SetContrast(v); }, [&] { return light.contrast; }, -100, 100},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.set(c.low));
        EXPECT_TRUE(c.set(c.high));
        EXPECT_FALSE(c.set(c.low - 1));
        EXPECT_FALSE(c.set(c.high + 1));
        // The upper end was the last value accepted and must survive both refusals. For the
        // threshold, 0 and 255 are taken, -1 and 256 refused, and 255 remains.
        EXPECT_EQ(c.get(), c.high);
    }
}

TEST(ImageFx, AWholePageUndoStepBringsBackTheOriginalPixelsAndRedoTheFilteredOnes)
{
    marlo::test::UndoFixture f;
    const CZM_Image picture = Gradient(40, 10, 32);
    CZM_TalvoObject* image = f.Add(ImageObject(picture, 1.0, 1.0));
    const CZM_Image before = Stored(static_cast<CZM_TalvoObjectImage&>(*image));
    f.page().GetSelection().Add(image, false, false);

    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("FX", CZM_UndoMode::WholePage);
    // The order matters: this snapshot must be taken before Commit changes the object, and the
    // redo snapshot after it, or both would hold the same state.
    ASSERT_TRUE(action->SaveUndoSnapshot(CZM_UndoMode::WholePage));
    CZM_TalvoImageFxGrayscale fx;
    ASSERT_TRUE(fx.SetSource(f.page().GetSelection()));
    ASSERT_TRUE(fx.Apply());
    ASSERT_TRUE(fx.Commit());
    ASSERT_TRUE(action->SaveRedoSnapshot(CZM_UndoMode::WholePage));
    ASSERT_TRUE(f.manager.FinishAction(std::move(action)));
    const auto& changed = static_cast<const CZM_TalvoObjectImage&>(*f.page().GetRoot().GetChild(0));
    const CZM_Image filtered = Stored(changed);
    // If the filter had changed nothing, the checks after Undo and Redo would pass without proving
    // anything.
    ASSERT_FALSE(SamePixels(filtered, before));

    ASSERT_TRUE(f.manager.Undo());
    // Looked up from the page again after each step, because undo and redo may put a different
    // object in place of the one held before.
    const auto* restored = dynamic_cast<const CZM_TalvoObjectImage*>(f.page().GetRoot().GetChild(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(SamePixels(Stored(*restored), before));
    EXPECT_NEAR(restored->GetLeft(), 1.0, 1e-6);
    ASSERT_TRUE(f.manager.Redo());
    const auto* again = dynamic_cast<const CZM_TalvoObjectImage*>(f.page().GetRoot().GetChild(0));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(SamePixels(Stored(*again), filtered));
}
