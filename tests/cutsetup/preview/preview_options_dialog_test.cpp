// The preview options window: each box shows and sets one preference of the cut preview; OK stores
// what the boxes show, Cancel, Escape and the close box store nothing.
#include "cutsetup/preview/talvo_preview_options_dialog.h"

#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// The order is fixed: box i must belong to the preference at place i in Shown, because the two
// arrays are compared by index.
constexpr std::array<std::uint32_t, 4> kBoxes
    = {FourCharCode("cRgm"), FourCharCode("cPma"), FourCharCode("cPco"), FourCharCode("cNod")};

std::array<bool, 4> Shown(const CZM_Preferences& p)
{
    return {p.showPreviewRegMarks, p.showPreviewPrintMargins, p.showPreviewPenColors, p.showPreviewNodes};
}

TEST(PreviewOptionsDialog, EachBoxSetsItsPreferenceOnOkAndNothingIsStoredOtherwise)
{
    struct Case {
        const char* name;
        std::vector<int> clicked;  // indices into kBoxes
        std::function<void(CZM_DialogDriver&)> close;
        bool stored;
    };
    const auto ok = [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); };
    const Case cases[] = {
        {"marks", {0}, ok, true},
        {"margins", {1}, ok, true},
        {"pen colours", {2}, ok, true},
        {"nodes", {3}, ok, true},
        {"unchanged", {}, ok, true},
        {"Return", {0, 3}, [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Return)); }, true},
        {"Cancel",
         {0, 1, 2, 3},
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Cancel)); },
         false},
        {"Escape", {0, 1, 2, 3}, [](CZM_DialogDriver& d) { EXPECT_TRUE(d.PressKey(Qt::Key_Escape)); }, false},
        {"close box", {0, 1, 2, 3}, [](CZM_DialogDriver& d) { EXPECT_TRUE(d.CloseBox()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh preferences for each row, so that one row's stored values cannot help or spoil the
        // next.
        CZM_Preferences preferences;
        // Not the defaults, so the boxes must come from the preferences.
        preferences.showPreviewRegMarks = false;
        preferences.showPreviewPrintMargins = true;
        preferences.showPreviewPenColors = false;
        preferences.showPreviewNodes = true;
        const std::array<bool, 4> before = Shown(preferences);
        std::array<bool, 4> opened {};
        // Queued before Run, which does not return until this callback has closed the window.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            for (std::size_t i = 0; i < kBoxes.size(); ++i) {
                // The four boxes are read before the first click, so opened holds what the window
                // showed by itself.
                opened[i] = d.IsChecked(kBoxes[i]);
            }
            for (const int i : c.clicked) {
                EXPECT_TRUE(d.Click(kBoxes[std::size_t(i)]));
            }
            c.close(d);
        });
        CZM_TalvoPreviewOptionsDialog dialog(preferences);
        const std::int32_t result = dialog.Run(nullptr);
        EXPECT_EQ(opened, before);
        std::array<bool, 4> expected = before;
        if (c.stored) {
            for (const int i : c.clicked) {
                // A click flips a box. For the Return row, {0, 3} turns false, true, false, true
                // into true, true, false, false; the Cancel row clicks all four and still expects
                // the old values.
                expected[std::size_t(i)] = !expected[std::size_t(i)];
            }
        }
        // The whole array is compared, so a box that also changed a neighbour's preference would
        // fail here.
        EXPECT_EQ(Shown(preferences), expected);
        // The returned code must agree with the storing: Ok in the rows that store, something else
        // in the rest.
        EXPECT_EQ(result == DialogResult::Ok, c.stored) << result;
    }
}

}  // namespace
