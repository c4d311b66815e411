/*
 * Checks the path from a cut request to a cutting plug-in. One test feeds the command builder by
 * hand; the others compile a small C plug-in in a temporary folder, let the plug-in family read
 * its XML description and run CutJob on the device the family creates. The stub writes its calls
 * to calls.txt beside itself, so call order, handle and converted coordinates are compared as
 * plain text. The description has to be read before CreateDevice, and the request points at the
 * family, which must outlive it.
 */
#include "cutting/devices/device_cut_plugin.h"

#include "cutting/cutters/cutter_cut_plugin.h"
#include "cutting/devices/plugin_cut_command_builder.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::SourcePath;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// A plug-in that records every call into calls.txt in its own folder. Built from the public
// header; without `withCurve` it lacks one entry point.
std::string StubSource(bool withCurve)
{
    // The handle 7 shows that the device passes on what it was given: find and open succeed only
    // with it, and the free line prints it. The text is sure to be on disk once
    // QDP_DeallocatePlugin has closed the file.
    std::string source = R"(#include "cutting/devices/cut_plugin_api.h"
#include <stdio.h>
#include <string.h>
static FILE* out;
QDP_Handle QDP_AllocatePlugin(const char* folder) {
    char path[4096];
    snprintf(path, sizeof path, "%s/calls.txt", folder);
    out = fopen(path, "w");
    return out ? 7 : 0;
}
void QDP_DeallocatePlugin(QDP_Handle h) { fprintf(out, "free %d\n", (int)h); fclose(out); }
int QDP_GetCapabilities(void) { return 0; }
int QDP_FindDevice(QDP_Handle h) { fprintf(out, "find\n"); return h == 7; }
int QDP_OpenDevice(QDP_Handle h) { fprintf(out, "open\n"); return h == 7; }
void QDP_CloseDevice(void) {}
int QDP_Cutting_Begin(QDP_Handle h) { (void)h; fprintf(out, "begin\n"); return 1; }
int QDP_Cutting_End(QDP_Handle h) { (void)h; fprintf(out, "end\n"); return 1; }
int QDP_Cutting_MoveTo(QDP_Handle h, double x, double y) { (void)h; fprintf(out, "move %g %g\n", x, y); return 1; }
int QDP_Cutting_LineTo(QDP_Handle h, double x, double y) { (void)h; fprintf(out, "line %g %g\n", x, y); return 1; }
)";
    if (withCurve) {
        source
            += R"(int QDP_Cutting_CurveTo(QDP_Handle h, double a, double b, double c, double d, double e, double f) {
    (void)h; fprintf(out, "curve %g %g %g %g %g %g\n", a, b, c, d, e, f); return 1; }
)";
    }
    return source;
}

/// Builds the stub plug-in and its description in `dir`; the family reads the description.
bool MakePlugin(const TempDir& dir, bool withCurve, const std::string& origin,
                CZM_TalvoCutter_CutPlugin& family)
{
    const auto source = dir / "stub.c";
    if (!WriteFileBytes(source, StubSource(withCurve))) {
        return false;
    }
    std::string output;
    // The include path is what lets the stub find the plug-in API header. If the compiler fails,
    // its output becomes the test's failure message.
    if (RunProgram({"cc", "-shared", "-fPIC", "-I", SourcePath("src").string(), "-o",
                    (dir / "stub.so").string(), source.string()},
                   &output)
        != 0) {
        ADD_FAILURE() << output;
        return false;
    }
    const std::string description
        = "<r><talvo_cut_plugin name=\"Stub\" model=\"S-1\" origin=\"" + origin + "\" dll=\"stub.so\" /></r>";
    return WriteFileBytes(dir / "stub.xml", description) && family.ReadPluginXml(dir / "stub.xml");
}

CZM_TalvoCutRequest Request(CZM_TalvoCutter& family)
{
    CZM_TalvoCutRequest request;
    request.cutter = &family;
    request.matWidth = 12.0;
    request.matHeight = 24.0;
    // At 404 steps to the inch this is a move to (1, 2), a line to (2, 2) and a curve through (2,
    // 3) and (3, 3) to (3, 2).
    request.emitCutOrder = [](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
        builder.MoveTo(404, 808);
        builder.LineTo(404, 808, 808, 808);
        builder.CurveTo(808, 808, 808, 1212, 1212, 1212, 1212, 808);
        builder.ClosePath(false);
    };
    return request;
}

}  // namespace

TEST(PluginCutCommandBuilder, RecordsGeometryAsItArrives)
{
    CZM_TalvoPluginCutCommandBuilder builder;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) {
            builder.MoveTo(0, 0);
        }
        builder.LineTo(0, 0, 10, 0);
        builder.LineTo(10, 0, 10, 10);
        builder.LineTo(10, 10, 10, 10);  // zero length, kept
        builder.LineTo(10, 10, 0, 0);
    }
    builder.ClosePath(true);
    builder.SetMultiCutPasses(2);
    // One move plus two passes of four lines; ClosePath and SetMultiCutPasses add no command of
    // their own.
    EXPECT_EQ(builder.GetCommandCount(), 9);
    EXPECT_EQ(builder.GetCommands()[0]->GetType(), PluginCommandType::Move);
    EXPECT_EQ(builder.GetLast()->GetType(), PluginCommandType::CutLine);
    // The lines reach x = 10, yet the right bound stays 0: this builder doesn't measure what it
    // records.
    EXPECT_EQ(builder.GetBounds().right, 0.0);
    EXPECT_FALSE(builder.MarkStartCut(0));
    EXPECT_TRUE(builder.Reset());
    EXPECT_EQ(builder.GetCommandCount(), 0);
}

TEST(CutPluginDevice, StubPluginGetsTheJobInInches)
{
    ASSERT_TRUE(HasProgram("cc"));
    struct Case {
        const char* origin;
        const char* calls;
    };
    // BR counts from the opposite corner of the mat, with the height of 24 along x and the width
    // of 12 along y. The move to (1, 2) becomes 24 - 1 = 23 and 12 - 2 = 10.
    const Case cases[] = {
        {"TL", "find\nopen\nbegin\nmove 1 2\nline 2 2\ncurve 2 3 3 3 3 2\nend\nfree 7\n"},
        {"BR", "find\nopen\nbegin\nmove 23 10\nline 22 10\ncurve 22 9 21 9 21 10\nend\nfree 7\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CZM_TalvoCutter_CutPlugin family;
        ASSERT_TRUE(MakePlugin(dir, true, c.origin, family));
        std::unique_ptr<CZM_TalvoDevice> device = family.CreateDevice();
        ASSERT_NE(device, nullptr);
        const CZM_TalvoCutRequest request = Request(family);
        ASSERT_TRUE(device->CutJob(request, nullptr)) << c.origin;
        // The device is still alive here, so the "free" line shows that CutJob itself lets go of
        // the plug-in before it returns.
        EXPECT_EQ(ReadFileBytes(dir / "calls.txt"), c.calls) << c.origin;
    }
}

TEST(CutPluginDevice, PluginMissingAnEntryPointIsRefused)
{
    ASSERT_TRUE(HasProgram("cc"));
    TempDir dir;
    CZM_TalvoCutter_CutPlugin family;
    ASSERT_TRUE(MakePlugin(dir, false, "TL", family));
    std::unique_ptr<CZM_TalvoDevice> device = family.CreateDevice();
    const CZM_TalvoCutRequest request = Request(family);
    EXPECT_FALSE(device->CutJob(request, nullptr));
    EXPECT_EQ(device->GetError(), DeviceError::OpenFailed);

    // The incomplete plug-in is still the one in use. NothingToCut in place of OpenFailed shows
    // that a request without geometry is turned down before the plug-in's state counts.
    CZM_TalvoCutRequest empty;
    empty.cutter = &family;
    EXPECT_FALSE(device->CutJob(empty, nullptr));
    EXPECT_EQ(device->GetError(), DeviceError::NothingToCut);
}
