// Every shape effect and path operation, chosen from the menus and answered with OK: its result
// stands where its source stood in the stacking order (between the squares behind and in front),
// and Undo gives the page back as it was.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "geometry/paths/path_list.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QKeySequence>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// Squares A (back), B and C (front), apart from each other; B, or A and B, selected.
struct ThreeSquares : EditingWindow {
    explicit ThreeSquares(bool twoSelected)
    {
        double left = 1.0;
        for (const char* name : {"A", "B", "C"}) {
            auto square = RectInches(left, 1, left + 2, 3);
            square->SetName(name);
            EXPECT_TRUE(Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
            left += twoSelected ? 1.0 : 3.0;  // the two selected overlap
        }
        window.SelectToolById(CZM_ToolKind::Arrow);
        Page().GetSelection().Clear();
        for (int index = twoSelected ? 0 : 1; index <= 1; ++index) {
            Page().GetSelection().Add(Page().GetRoot().GetChild(index), false, false);
        }
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
    }
    /// The page's top-level objects, back to front: name, box in hundredths of an inch.
    std::string Stack()
    {
        std::ostringstream out;
        for (const auto& child : Page().GetRoot().Children()) {
            out << std::string_view(child->GetName()) << '@' << std::lround(child->GetLeft() * 100) << ','
                << std::lround(child->GetTop() * 100) << ' ' << std::lround(child->GetWidth() * 100) << 'x'
                << std::lround(child->GetHeight() * 100) << ' ';
        }
        return out.str();
    }
};

TEST(StackingOrderTest, EveryEffectAndOperationLeavesItsResultWhereItsSourceStood)
{
    struct Case {
        const char* command;
        bool twoSelected;  // A and B, else B alone
    };
    const Case cases[] = {
        {"mOWv", false}, {"mOAr", false}, {"mORe", false}, {"mOBl", false}, {"mOBr", false}, {"mOSm", false},
        {"mO3r", false}, {"mOPr", false}, {"mOWr", false}, {"mOTc", false}, {"mOTu", false}, {"mO3d", false},
        {"mNof", false}, {"mNst", false}, {"mO2P", false}, {"mNrv", false}, {"mNun", true},  {"mNin", true},
        {"mNex", true},  {"mNab", true},  {"mNba", true},  {"mOmg", true},  {"mOKn", true},
    };
    for (const Case& c : cases) {
        ThreeSquares w(c.twoSelected);
        const std::string before = w.Stack();
        const int steps = w.UndoPosition();
        std::string opened;
        CZM_DialogDriver::WhenModalOpens(
            [&opened](CZM_DialogDriver& d) {
                opened = d.Window()->windowTitle().toStdString();
                (void)d.Click(FourCharCode("ok  "));
            },
            2000);
        ASSERT_TRUE(w.Choose(FourCharCodeFromText(c.command))) << c.command;
        // A command that asked for nothing leaves the script, which holds `opened`, waiting.
        (void)CZM_DialogDriver::DropWaitingScripts();
        const std::string after = w.Stack();
        EXPECT_GT(w.UndoPosition(), steps) << c.command << " (" << opened << ") made no step";
        // A stays at the back unless the operation took it in; C stays in front, untouched.
        const CZM_TalvoObject& front = *w.Page().GetRoot().GetChild(w.Page().GetRoot().GetChildCount() - 1);
        EXPECT_EQ(std::string_view(front.GetName()), "C") << c.command << ": " << after;
        if (!c.twoSelected) {
            EXPECT_EQ(std::string_view(w.Page().GetRoot().GetChild(0)->GetName()), "A")
                << c.command << ": " << after;
        }
        QApplication::setActiveWindow(w.window.GetWindowRef());
        w.CanvasView()->setFocus(Qt::OtherFocusReason);
        while (w.UndoPosition() > steps) {
            const int position = w.UndoPosition();
            w.Keys(QKeySequence::Undo);
            ASSERT_LT(w.UndoPosition(), position) << c.command;
        }
        EXPECT_EQ(w.Stack(), before) << c.command << " undone";
    }
}

TEST(StackingOrderTest, BreakApartNumbersThePiecesOfANamedShapeOnly)
{
    for (const char* name : {"Flower", ""}) {
        EditingWindow w;
        auto shape = RectInches(1, 1, 2, 2);
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        shape->GetPathList().MoveTo(3 * k, 1 * k, CZM_PathEnd::AsIs);
        shape->GetPathList().LineTo(4 * k, 1 * k);
        shape->GetPathList().LineTo(4 * k, 2 * k);
        shape->GetPathList().EndPath(CZM_PathEnd::Close);
        shape->RefreshGeometry(CZM_TransformFlags::None);
        shape->SetName(name);
        CZM_TalvoObject* added = shape.get();
        ASSERT_TRUE(w.Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr));
        w.Page().GetSelection().Add(added, false, false);
        (void)w.window.OnSelectionChanged(&w.Page().GetSelection(), 0);
        ASSERT_TRUE(w.Choose(FourCharCode("mObb")));
        ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1);
        const CZM_TalvoObject& folder = *w.Page().GetRoot().GetChild(0);
        ASSERT_EQ(folder.GetChildCount(), 2);
        const std::string first(std::string_view(folder.GetChild(0)->GetName()));
        EXPECT_EQ(first, *name == '\0' ? "" : std::string(name) + " (1)") << name;
    }
}

}  // namespace
