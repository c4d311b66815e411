// Edits that change what an object saves and edits that change nothing, through the window's own
// handlers: the first leave one undo step and the unsaved mark, and Undo and Redo give back the
// saved forms; the second leave neither.
#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/shell/editing_window.h"
#include "app/shell/two_squares_window.h"
#include "app/workspace/document_session.h"
#include "app/workspace/session_fixture.h"
#include "canvas/tools/eyedropper_tool.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using marlo::test::EditingWindow;
using marlo::test::kBlue;
using marlo::test::kRed;

/// Two red squares side by side, the left one selected.
struct TwoSquares : marlo::test::TwoSquaresWindow {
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
};

/// A text "hi" typed with the text tool, selected with the arrow tool.
struct TypedText : EditingWindow {
    TypedText() { TypeTextAndSelectIt("hi"); }
};

/// A spike pointing right, its tip at (4, 1.5) inches, with a pointed shadow, selected: the
/// shadow's tip reaches as far as its miter lets it.
struct Spike : EditingWindow {
    Spike()
    {
        window.ShowWorkspace();
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(1 * k, 1 * k, CZM_PathEnd::AsIs);
        paths.LineTo(4 * k, 1.5 * k);
        paths.LineTo(1 * k, 2 * k);
        paths.EndPath(CZM_PathEnd::Close);
        shape->RefreshGeometry(CZM_TransformFlags::None);
        shape->SetShadowType(CZM_ShadowCorner::Pointed);
        shape->SetStyle(CZM_ObjectStyle::Shadow);
        spike = shape.get();
        EXPECT_TRUE(Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr));
        Page().GetSelection().Add(spike, false, false);
        window.OnSelectionChanged(&Page().GetSelection(), 0);
    }
    /// How far right of the spike's tip its shadow reaches, inches.
    double ShadowReach() const
    {
        const CZM_TalvoObject* shadow = spike->GetShadowObject();
        return shadow != nullptr ? shadow->GetLeft() + shadow->GetWidth() - 4.0 : -1.0;
    }

    CZM_TalvoObject* spike = nullptr;
};

/// The panel of the window, as a user works it.
struct Panel {
    EditingWindow& w;
    CZM_DialogDriver Driver() { return CZM_DialogDriver(w.window.GetWindowRef()); }
    /// Types into a field of its section and commits it with Enter.
    void Enter(const char* field, const std::string& text)
    {
        marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), field);
        ASSERT_TRUE(Driver().Type(FourCharCodeFromText(field), text)) << field;
        w.Key(Qt::Key_Return);
    }
    /// Types again what the field shows.
    void Retype(const char* field)
    {
        marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), field);
        Enter(field, Driver().Text(FourCharCodeFromText(field)));
    }
    void Click(const char* control)
    {
        marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), control);
        ASSERT_TRUE(Driver().Click(FourCharCodeFromText(control))) << control;
    }
    /// Chooses in a drop list the item it shows, moved by `by`.
    void ChooseShown(const char* list, int by)
    {
        marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), list);
        auto* combo = qobject_cast<QComboBox*>(Driver().Find(FourCharCodeFromText(list)));
        ASSERT_NE(combo, nullptr) << list;
        ASSERT_TRUE(Driver().Choose(FourCharCodeFromText(list), combo->currentIndex() + by)) << list;
    }
};

/// Runs the edit on a saved window: an edit that changes the project leaves one step that Undo and
/// Redo take back and give again, and the unsaved mark; one that changes nothing leaves neither.
void ExpectCounted(EditingWindow& w, const std::function<void()>& edit, bool changes)
{
    ASSERT_TRUE(w.window.Session().SaveProjectTo(w.temp / "Counted.mq4"));
    QWidget* window = w.window.GetWindowRef();
    ASSERT_FALSE(window->isWindowModified());
    const std::string saved = w.SavedForm();
    const int steps = w.UndoPosition();
    edit();
    const std::string edited = w.SavedForm();
    if (!changes) {
        EXPECT_SAME_FORM(saved, edited, "nothing changed");
        EXPECT_EQ(w.UndoPosition(), steps) << "a step that changes nothing";
        EXPECT_FALSE(window->isWindowModified());
        return;
    }
    EXPECT_NE(edited, saved);
    EXPECT_EQ(w.UndoPosition(), steps + 1);
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_TRUE(w.Choose(FourCharCodeFromText("undV")));
    EXPECT_SAME_FORM(saved, w.SavedForm(), "Undo");
    ASSERT_TRUE(w.Choose(FourCharCodeFromText("redV")));
    EXPECT_SAME_FORM(edited, w.SavedForm(), "Redo");
}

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
        ExpectCounted(
            w, [&] { c.edit(w); }, c.changes);
    }
}

TEST(CountedEditsTest, TextSettingsChangeTheTextOnlyWhenSetToAnotherValue)
{
    struct Case {
        const char* name;
        std::function<void(Panel&)> edit;
        bool changes;
    };
    const Case cases[] = {
        {"the font it has", [](Panel& p) { p.ChooseShown("mTfn", 0); }, false},
        {"another font", [](Panel& p) { p.ChooseShown("mTfn", 1); }, true},
        {"size", [](Panel& p) { p.Retype("eTsz"); }, false},
        {"another size", [](Panel& p) { p.Enter("eTsz", "2"); }, true},
        {"letter spacing", [](Panel& p) { p.Retype("eTtk"); }, false},
        {"line spacing", [](Panel& p) { p.Retype("eLed"); }, false},
        {"vertical offset", [](Panel& p) { p.Retype("eTvo"); }, false},
        {"letter width", [](Panel& p) { p.Retype("eTwd"); }, false},
        {"letter rotation", [](Panel& p) { p.Retype("eTra"); }, false},
        {"left aligned as it is", [](Panel& p) { p.Click("bJsl"); }, false},
        // The place and size show rounded: typed again as shown, they stand for the exact values.
        {"X", [](Panel& p) { p.Retype("ePsx"); }, false},
        {"Y", [](Panel& p) { p.Retype("ePsy"); }, false},
        {"width", [](Panel& p) { p.Retype("ePsw"); }, false},
        {"height", [](Panel& p) { p.Retype("ePsh"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypedText w;
        Panel panel {w};
        ExpectCounted(
            w, [&] { c.edit(panel); }, c.changes);
    }
}

TEST(CountedEditsTest, AShadowMiterTypedReachesTheShadowTheFileAndTheUndo)
{
    struct Case {
        const char* typed;
        bool changes;
        const char* shown;  // by the field at the end
    };
    const Case cases[] = {
        {"10", true, "1.000"},  // undone
        {"1", false, "1"},  // the miter it has
        {"-2", false, "1.000"},  // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Spike w;
        Panel panel {w};
        const double reach = w.ShadowReach();
        ASSERT_GT(reach, 0.0);
        ExpectCounted(
            w, [&] { panel.Enter("eStm", c.typed); }, c.changes);
        if (c.changes) {
            EXPECT_GT(w.ShadowReach(), reach + 0.2) << "the tip reaches further, drawn so after Redo";
            ASSERT_TRUE(w.Choose(FourCharCodeFromText("undV")));
            EXPECT_DOUBLE_EQ(w.ShadowReach(), reach) << "Undo takes the shadow back";
        } else {
            EXPECT_DOUBLE_EQ(w.ShadowReach(), reach);
        }
        EXPECT_EQ(panel.Driver().Text(FourCharCode("eStm")), c.shown);
    }
}

}  // namespace
