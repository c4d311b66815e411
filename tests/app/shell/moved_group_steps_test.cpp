// A step taken inside a group that was moved, scaled or turned leaves every object where the
// page shows it: in the saved project, when the group's matrix is shown through its members again,
// and after its undo and its redo, which give back each end of the step exactly.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "projectfile/drelm_v4.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::Named;
using marlo::test::RectInches;

/// One line per object in pre-order: its depth, name and tight box to a millionth of an inch.
void DescribeBoxes(const CZM_TalvoObject& object, int depth, std::string& out)
{
    // A container's box follows its members: only the members' must stay.
    const CZM_Bounds& box = object.GetTightBox();
    char line[160];
    const auto inches
        = [](double units) { return std::round(units / CZM_TalvoObject::kUnitsPerInch * 1e6) / 1e6; };
    std::snprintf(line, sizeof line, "%*s%s %.6f,%.6f,%.6f,%.6f%s\n", depth * 2, "",
                  std::string(std::string_view(object.GetName())).c_str(), inches(box.left), inches(box.top),
                  inches(box.right), inches(box.bottom), object.HasChildren() ? " holding" : "");
    out += line;
    for (const auto& child : object.Children())
        DescribeBoxes(*child, depth + 1, out);
}

std::string Boxes(const CZM_TalvoPage& page)
{
    std::string out;
    for (const auto& top : page.GetRoot().Children())
        DescribeBoxes(*top, 0, out);
    return out;
}

/// Whether the two descriptions are the same but for numbers within a ten-thousandth of an inch,
/// which is how near the saved project's digits give them back.
bool SameBoxes(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected);
    std::istringstream b(actual);
    std::string left;
    std::string right;
    while (a >> left) {
        if (!(b >> right))
            return false;
        if (left == right)
            continue;
        std::istringstream x(left);
        std::istringstream y(right);
        for (;;) {
            double p = 0;
            double q = 0;
            const bool more = static_cast<bool>(x >> p);
            if (more != static_cast<bool>(y >> q) || std::fabs(p - q) > 1e-4)
                return false;
            if (!more)
                break;
            char comma = 0;
            if (static_cast<bool>(x >> comma) != static_cast<bool>(y >> comma))
                return false;
        }
        if (!x.eof() || !y.eof())
            return false;
    }
    return !(b >> right);
}

/// Each named object's box, as `Boxes` gives it, by its name.
std::map<std::string, std::string> BoxesByName(const std::string& boxes)
{
    std::map<std::string, std::string> byName;
    std::istringstream lines(boxes);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t name = line.find_first_not_of(' ');
        const std::size_t space = line.find(' ', name);
        if (name != std::string::npos && space != std::string::npos && space > name
            && line.find(" holding") == std::string::npos)
            byName[line.substr(name, space - name)] = line.substr(space + 1);
    }
    return byName;
}

/// How the outer group was placed before the step.
enum class Placed { Moved, Scaled, Turned };

/// Back to front: a square A on its own and a group O, placed, of a group I (squares C and D)
/// and squares P and Q.
struct MovedGroupPage : EditingWindow {
    explicit MovedGroupPage(Placed placed)
    {
        CZM_TalvoPage& page = Page();
        EXPECT_TRUE(page.AddLayer(Named(RectInches(0.5, 0.5, 1, 1), "A"), CZM_LayerFlags::None, nullptr));
        auto inner = Named(std::make_unique<CZM_TalvoObjectGroup>(), "I");
        inner->AddChild(Named(RectInches(2, 1, 2.5, 1.5), "C"));
        inner->AddChild(Named(RectInches(2.25, 1.75, 3, 2.25), "D"));
        inner->Translate(0.25, 0.125, CZM_TransformFlags::Store);
        auto outer = Named(std::make_unique<CZM_TalvoObjectGroup>(), "O");
        outer->AddChild(std::move(inner));
        outer->AddChild(Named(RectInches(3.5, 1, 4, 1.5), "P"));
        outer->AddChild(Named(RectInches(3.75, 1.25, 4.5, 2), "Q"));
        if (placed == Placed::Moved)
            outer->Translate(0.5, 0.25, CZM_TransformFlags::Store);
        else if (placed == Placed::Scaled)
            outer->Scale(1.25, 0.75, CZM_TransformFlags::Store);
        else
            outer->RotateAboutCenter(30, 30, CZM_TransformFlags::Store);
        EXPECT_TRUE(page.AddLayer(std::move(outer), CZM_LayerFlags::None, nullptr));
        page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        window.SelectToolById(CZM_ToolKind::Arrow);
    }
    /// The boxes of the page that the saved project gives once opened again.
    std::string BoxesOnceOpened()
    {
        const std::filesystem::path path = temp / "placed.drelm4";
        CZM_TalvoDrelmV4 codec;
        codec.SeedDraws(1);
        if (!codec.Save(path, Document(), static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview)))
            return "the project does not save";
        CZM_TalvoDocument opened;
        if (!CZM_TalvoDrelmV4().Load(path, opened, 0) || opened.GetPageCount() < 1)
            return "the saved project does not open";
        return Boxes(*opened.GetPageAt(0));
    }
};

TEST(MovedGroupStepsTest, StepsInsideAPlacedGroupLeaveTheObjectsWhereTheyShowThroughUndoRedoAndSave)
{
    const auto choose = [](std::vector<std::uint32_t> commands) {
        return [commands](MovedGroupPage& w) {
            for (const std::uint32_t command : commands)
                ASSERT_TRUE(w.Choose(command)) << command;
        };
    };
    const struct Case {
        const char* name;
        std::initializer_list<const char*> selected;
        std::function<void(MovedGroupPage&)> act;
        int steps = 1;
        bool staysPut = true;  // every object left on the page stands where it stood
        bool asks = false;  // the command asks how many, and is answered with OK
    } cases[] = {
        {"ungroup of a group inside", {"I"}, choose({cmd::Ungroup})},
        {"group of two squares inside", {"P", "Q"}, choose({cmd::Group})},
        {"weld of two squares inside", {"P", "Q"}, choose({cmd::Union}), 1, false},
        {"intersection of two squares inside", {"P", "Q"}, choose({cmd::Intersect}), 1, false},
        {"front minus back inside", {"P", "Q"}, choose({cmd::MinusFront}), 1, false},
        {"exclude inside", {"P", "Q"}, choose({cmd::Exclude}), 1, false},
        {"merge inside", {"P", "Q"}, choose({cmd::Merge}), 1, false},
        {"send to back inside", {"Q"}, choose({cmd::SendToBack})},
        {"bring to front inside", {"I"}, choose({cmd::BringToFront})},
        {"duplicate inside", {"P"}, choose({cmd::Duplicate}), 1, false, true},
        {"delete inside", {"P"}, choose({cmd::Delete})},
        {"cut inside", {"Q"}, choose({cmd::Cut})},
        {"cut and paste", {"Q"}, choose({cmd::Cut, cmd::Paste}), 2, false},
    };
    for (const Placed placed : {Placed::Moved, Placed::Scaled, Placed::Turned}) {
        for (const Case& c : cases) {
            const std::string name
                = std::string(c.name) + ", group placed " + std::to_string(static_cast<int>(placed));
            MovedGroupPage w(placed);
            w.Select(c.selected);
            const std::string before = Boxes(w.Page());
            const std::string formBefore = w.SavedForm();
            const int position = w.UndoPosition();
            if (c.asks)
                CZM_DialogDriver::WhenModalOpens(
                    [](CZM_DialogDriver& d) { (void)d.Click(FourCharCode("ok  ")); }, 2000);
            c.act(w);
            ASSERT_EQ(w.UndoPosition(), position + c.steps) << name;
            const std::string after = Boxes(w.Page());
            const std::string formAfter = w.SavedForm();
            ASSERT_NE(formAfter, formBefore) << name;
            if (c.staysPut) {
                const std::map<std::string, std::string> stood = BoxesByName(before);
                for (const auto& [object, box] : BoxesByName(after)) {
                    if (const auto was = stood.find(object); was != stood.end()) {
                        EXPECT_EQ(box, was->second) << name << ": " << object << " moved";
                    }
                }
            }
            EXPECT_TRUE(SameBoxes(w.BoxesOnceOpened(), after)) << name << ": saved\n"
                                                               << w.BoxesOnceOpened() << after;
            for (int round = 0; round < 2; ++round) {
                for (int step = 0; step < c.steps; ++step)
                    ASSERT_TRUE(w.Choose(cmd::Undo)) << name;
                EXPECT_EQ(Boxes(w.Page()), before) << name << ": undone, round " << round;
                EXPECT_EQ(w.SavedForm(), formBefore) << name << ": undone, round " << round;
                for (int step = 0; step < c.steps; ++step)
                    ASSERT_TRUE(w.Choose(cmd::Redo)) << name;
                EXPECT_EQ(Boxes(w.Page()), after) << name << ": redone, round " << round;
                EXPECT_EQ(w.SavedForm(), formAfter) << name << ": redone, round " << round;
                EXPECT_TRUE(SameBoxes(w.BoxesOnceOpened(), after))
                    << name << ": saved after the redo, round " << round << "\n"
                    << w.BoxesOnceOpened() << after;
            }
            // Each object's matrices shown through it again put it where it stands.
            w.Page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
            EXPECT_EQ(Boxes(w.Page()), after) << name << ": refreshed";
        }
    }
}

}  // namespace
