// What the window says for each error code of a cut.
#include "app/workspace/workspace_cut_host.h"

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"

#include <gtest/gtest.h>

namespace {

using Kind = CZM_CutErrorReport::Kind;

TEST(CutErrorReport, EveryCodeHasItsReportAndUnknownCodesTheGeneralFailure)
{
    struct Case {
        int code;
        Kind kind;
        StringId text;
    };
    // Several codes share a text: 1, 5 and 12 all say there is nothing to cut, while 22 has its
    // own wording for it. 4, 21, 27 and the negative -3 end in the general failure.
    const Case cases[] = {
        {0, Kind::Nothing, {}},
        {1, Kind::Message, strings::CutErrorNothingToCut},
        {5, Kind::Message, strings::CutErrorNothingToCut},
        {12, Kind::Message, strings::CutErrorNothingToCut},
        {2, Kind::Message, strings::CutErrorNoPort},
        {3, Kind::Message, strings::CutErrorPortBusy},
        {6, Kind::Cancelled, strings::CutCancelled},
        {8, Kind::Message, strings::CutErrorUnplugged},
        {18, Kind::NetworkCutterNotFound, {}},
        {19, Kind::CutterNotFound, {}},
        {22, Kind::Message, strings::CutNothingToCut},
        {26, Kind::Message, strings::CutErrorNoSupport},
        {4, Kind::Message, strings::CutErrorFailed},
        {21, Kind::Message, strings::CutErrorFailed},
        {27, Kind::Message, strings::CutErrorFailed},
        {-3, Kind::Message, strings::CutErrorFailed},
    };
    for (const Case& c : cases) {
        const CZM_CutErrorReport report = CutErrorReportFor(c.code);
        EXPECT_EQ(report.kind, c.kind) << c.code;
        // The remaining kinds (nothing, and the two for a cutter not found) carry an empty text in
        // the table, so for them the kind alone is compared.
        if (c.kind == Kind::Message || c.kind == Kind::Cancelled) {
            EXPECT_EQ(report.text, c.text) << c.code;
        }
    }
}

}  // namespace
