// The names the Layers list shows after Path › Break Apart, chosen from the main window's menu:
// a named shape's pieces are numbered after it, an unnamed shape's pieces stay unnamed as it was
// instead of showing a bare "(1)".
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// The names of the container's children, bottom first.
std::vector<std::string> NamesIn(const CZM_TalvoObject& container)
{
    std::vector<std::string> names;
    for (const auto& child : container.Children()) {
        names.emplace_back(std::string_view(child->GetName()));
    }
    return names;
}

TEST(ObjectNamesTest, BreakApartNumbersThePiecesOfANamedShapeOnly)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"Tag", {"Tag (1)", "Tag (2)"}},
        {"", {"", ""}},
    };
    for (const Case& c : cases) {
        EditingWindow w;
        for (const double left : {1.0, 3.0}) {
            ASSERT_TRUE(w.Page().AddLayer(RectInches(left, 1, left + 1, 2), CZM_LayerFlags::None, nullptr));
        }
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("sall")));  // Select All
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("mOmg")));  // Combine
        ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1);
        w.Page().GetRoot().GetChild(0)->SetName(c.name);
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("sall")));
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("mObb")));  // Break Apart
        ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1) << c.name;
        const CZM_TalvoObject& layer = *w.Page().GetRoot().GetChild(0);
        EXPECT_EQ(std::string(std::string_view(layer.GetName())), c.name);
        EXPECT_EQ(NamesIn(layer), c.pieces) << c.name;
    }
}

}  // namespace
