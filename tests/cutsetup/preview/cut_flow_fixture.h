// A cut flow that saves to a file, for the preview tests: the host's settings dialog runs a
// callback over the prepared job (where a test shows the preview) and then saves the cut, so that
// the test can read the bytes the cutter would have received.
#pragma once

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/flow/file_cut_host.h"
#include "document/document.h"
#include "document/page.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace marlo::test {

/// A document with one page and an Ostral cutter without blade offset or overcut, so that the
/// bytes trace the design's own outline.
class CutFlowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cutter.SelectModelByName("Ostral-Generic HPGL"));
        CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
        tool.bladeOffset = 0.0;
        tool.overcut = 0.0;
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        document.SetCurrentPageIndex(0);
        host.SetDocument(&document);
        host.SetFile(dir.path() / "cut.plt");
    }
    void TearDown() override
    {
        cutter.GetSettings()->cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg;
        SetOutputRotation(0, 0.0, 0.0);
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    }

    TempDir dir;
    CZM_TalvoDocument document;
    CZM_TalvoCutter_Ostral cutter;
    CZM_FileCutHost host;
    CZM_TalvoCutUI flow {host};
};

}  // namespace marlo::test
