// Edits that change what an object saves and edits that change nothing, through the window's own
// handlers: the first leave one undo step and the unsaved mark, and Undo and Redo give back the
// saved forms; the second leave neither.
#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/shell/editing_window.h"
#include "app/workspace/document_session.h"
#include "app/workspace/session_fixture.h"
#include "canvas/tools/eyedropper_tool.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using marlo::test::EditingWindow;

constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0xFFFF0000;

/// Two red squares side by side, the left one selected.
struct TwoSquares : EditingWindow {
    TwoSquares()
    {
        window.ShowWorkspace();
        left = Add(1, 1, kRed);
        right = Add(3, 1, kRed);
        Page().GetSelection().Add(left, false, false);
        window.OnSelectionChanged(&Page().GetSelection(), 0);
    }
    CZM_TalvoObject* Add(double x, double y, std::uint32_t fill)
    {
        auto square = marlo::test::RectInches(x, y, x + 1, y + 1);
        square->SetFillColor(fill);
        CZM_TalvoObject* added = square.get();
        EXPECT_TRUE(Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
        return added;
    }
    /// The layer properties of the object, as a double click on its row in the layers opens them.
    void LayerProperties(CZM_TalvoObject* object, const char* name)
    {
        CZM_DialogDriver::WhenModalOpens([name](CZM_DialogDriver& d) {
            if (name != nullptr) {
                d.Type(FourCharCode("eLpn"), name);
            }
            d.Click(CommonCommand::Ok);
        });
        EXPECT_EQ(ShowLayerProperties(window, object), DialogResult::Ok);
    }
    /// Presses and releases the eyedropper on a document point (inches).
    void PickUp(double x, double y)
    {
        // The appearance section takes what the eyedropper picks.
        marlo::test::ShowPropertiesSectionOf(*window.GetWindowRef(), "slFa");
        CZM_TalvoToolUI_EyeDropper dropper(Canvas());
        const QPoint at = At(x, y);
        (void)dropper.OnMouseDown(at.x(), at.y(), 0);
        (void)dropper.OnMouseReleased(at.x(), at.y(), 0);
    }

    CZM_TalvoObject* left = nullptr;
    CZM_TalvoObject* right = nullptr;
};

TEST(CountedEditsTest, AnEditThatChangesTheProjectIsOneStepAndOneThatChangesNothingIsNone)
{
    struct Case {
        const char* name;
        std::uint32_t rightFill;
        std::function<void(TwoSquares&)> edit;
        bool changes;
    };
    const Case cases[] = {
        {"rename in the layer properties", kRed, [](TwoSquares& w) { w.LayerProperties(w.left, "Leaf"); },
         true},
        {"layer properties left as they were", kRed,
         [](TwoSquares& w) { w.LayerProperties(w.left, nullptr); }, false},
        {"eyedropper on a square painted otherwise", kBlue, [](TwoSquares& w) { w.PickUp(3.5, 1.5); }, true},
        {"eyedropper on a square painted alike", kRed, [](TwoSquares& w) { w.PickUp(3.5, 1.5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoSquares w;
        w.right->SetFillColor(c.rightFill);
        ASSERT_TRUE(w.window.Session().SaveProjectTo(w.temp / "Squares.mq4"));
        QWidget* window = w.window.GetWindowRef();
        ASSERT_FALSE(window->isWindowModified());
        const std::string saved = w.SavedForm();
        const int steps = w.UndoPosition();
        c.edit(w);
        const std::string edited = w.SavedForm();
        if (!c.changes) {
            EXPECT_SAME_FORM(saved, edited, "nothing changed");
            EXPECT_EQ(w.UndoPosition(), steps) << "a step that changes nothing";
            EXPECT_FALSE(window->isWindowModified());
            continue;
        }
        EXPECT_NE(edited, saved);
        EXPECT_EQ(w.UndoPosition(), steps + 1);
        EXPECT_TRUE(window->isWindowModified());
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("undV")));
        EXPECT_SAME_FORM(saved, w.SavedForm(), "Undo");
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("redV")));
        EXPECT_SAME_FORM(edited, w.SavedForm(), "Redo");
    }
}

}  // namespace
