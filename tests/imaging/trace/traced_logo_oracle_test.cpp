// A traced logo, written as SVG and rendered by an outside renderer, must cover the pixels of its
// bitmap; the outline tracing command, given the same bitmap, must agree with it.
#include "imaging/trace/trace_bitmap4.h"

#include "foundation/images/png_image.h"
#include "support/temp_dir.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

using namespace marlo::test;

namespace {

Mask Logo()
{
    Mask logo(160, 120);
    logo.Disc(50, 60, 40).Disc(50, 60, 20, 255).Disc(50, 60, 8);  // ring with a dot in its hole
    logo.Fill(100, 20, 150, 100).Fill(112, 35, 138, 85, 255);  // square frame
    logo.Fill(118, 45, 132, 75);  // island in the frame
    return logo;
}

// Share of pixels whose ink differs between the mask and a rendered PNG (dark = ink).
double Mismatch(const Mask& mask, const std::filesystem::path& png)
{
    CZM_ImagePng rendered;
    if (!rendered.LoadFile(png) || rendered.GetWidth() != mask.Width()
        || rendered.GetHeight() != mask.Height()) {
        return 1.0;
    }
    int differ = 0;
    const int step = rendered.GetBytesPerPixel();
    for (int y = 0; y < mask.Height(); ++y) {
        for (int x = 0; x < mask.Width(); ++x) {
            const std::uint8_t* p = rendered.GetPixels().data()
                + static_cast<std::size_t>(y) * rendered.GetRowBytes() + static_cast<std::size_t>(x) * step;
            // Transparent means paper; the renderer leaves the background clear.
            const bool ink = (step == 4 ? p[3] >= 128 : true) && (p[0] + p[1] + p[2]) < 3 * 128;
            const bool wanted = mask.Bytes()[static_cast<std::size_t>(y) * mask.Width() + x] < 128;
            differ += ink != wanted;
        }
    }
    return static_cast<double>(differ) / (mask.Width() * mask.Height());
}

}  // namespace

TEST(TracedLogoOracle, RenderedTraceMatchesItsBitmapAndTheTracingCommand)
{
    if (!HasProgram("rsvg-convert") || !HasProgram("potrace")) {
        GTEST_SKIP() << "rsvg-convert or potrace missing";
    }
    TempDir dir;
    const Mask logo = Logo();
    CZM_TraceSettings settings;
    settings.sourceRect = {0, 0, logo.Width(), logo.Height()};
    settings.writeSvg = 1;
    CZM_TraceBitmap4 tracer;
    ASSERT_EQ(
        tracer.Trace(logo.Bytes(), logo.Width(), logo.Height(), 8, logo.Width(), dir / "ours.svg", settings),
        CZM_TraceStatus::Ok);
    // Ring, its hole, the dot, the frame, its hole and the island.
    EXPECT_EQ(tracer.GetResult()->GetPathCount(), 6);

    // The points in the file are pt at 1 pt per pixel; render at 72 dpi for one pixel per unit.
    ASSERT_EQ(RunProgram({"rsvg-convert", "--dpi-x", "72", "--dpi-y", "72", "-o", (dir / "ours.png").string(),
                          (dir / "ours.svg").string()}),
              0);
    EXPECT_LT(Mismatch(logo, dir / "ours.png"), 0.01);

    // The same bitmap through the tracing command (PBM in, SVG out, one unit per pixel).
    std::string pbm = "P4\n" + std::to_string(logo.Width()) + " " + std::to_string(logo.Height()) + "\n";
    for (int y = 0; y < logo.Height(); ++y) {
        for (int x = 0; x < logo.Width(); x += 8) {
            unsigned char byte = 0;
            for (int b = 0; b < 8 && x + b < logo.Width(); ++b) {
                if (logo.Bytes()[static_cast<std::size_t>(y) * logo.Width() + x + b] < 128) {
                    byte |= static_cast<unsigned char>(0x80 >> b);
                }
            }
            pbm += static_cast<char>(byte);
        }
    }
    ASSERT_TRUE(WriteFileBytes(dir / "logo.pbm", pbm));
    ASSERT_EQ(RunProgram({"potrace", "-s", "-r", "72", "-o", (dir / "theirs.svg").string(),
                          (dir / "logo.pbm").string()}),
              0);
    ASSERT_EQ(RunProgram({"rsvg-convert", "--dpi-x", "72", "--dpi-y", "72", "-w", "160", "-h", "120", "-o",
                          (dir / "theirs.png").string(), (dir / "theirs.svg").string()}),
              0);
    EXPECT_LT(Mismatch(logo, dir / "theirs.png"), 0.01);
}
