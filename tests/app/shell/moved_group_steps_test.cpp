// A step taken inside a group that was moved, scaled or turned leaves every object where the
// page shows it: in the saved project, when the group's matrix is shown through its members again,
// and after its undo and its redo, which give back each end of the step exactly.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_control_layers_ui.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_shape.h"
#include "objects/text/font.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"
#include "objects/text/test_fonts.h"
#include "projectfile/drelm_v4.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
#include <utility>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::MakeTestFont;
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

/// The union of the page's leaves' tight boxes, in inches.
std::string Extent(const CZM_TalvoPage& page)
{
    CZM_Bounds all {1e300, 1e300, -1e300, -1e300};
    CZM_ObjectList stack {&page.GetRoot()};
    while (!stack.empty()) {
        const CZM_TalvoObject* object = stack.back();
        stack.pop_back();
        for (const auto& child : object->Children())
            stack.push_back(child.get());
        if (object->HasChildren() || object == &page.GetRoot())
            continue;
        const CZM_Bounds& box = object->GetTightBox();
        all.left = std::min(all.left, box.left);
        all.top = std::min(all.top, box.top);
        all.right = std::max(all.right, box.right);
        all.bottom = std::max(all.bottom, box.bottom);
    }
    char line[120];
    const double k = CZM_TalvoObject::kUnitsPerInch;
    std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f,%.6f", all.left / k, all.top / k, all.right / k,
                  all.bottom / k);
    return line;
}

/// Whether the two descriptions are the same but for numbers within `near` inches: by default a
/// ten-thousandth, which is how near the saved project's digits give them back.
bool SameBoxes(const std::string& expected, const std::string& actual, double near = 1e-4)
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
            if (more != static_cast<bool>(y >> q) || std::fabs(p - q) > near)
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

/// Each leaf's box, as `Boxes` gives it, by its name: "#2" and on after the second and later of
/// the same name.
std::map<std::string, std::string> BoxesByName(const std::string& boxes)
{
    std::map<std::string, std::string> byName;
    std::istringstream lines(boxes);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::size_t space = line.rfind(' ');
        if (indent == std::string::npos || space == std::string::npos || space <= indent
            || line.ends_with(" holding"))
            continue;
        const std::string name = line.substr(indent, space - indent);
        std::string key = name;
        for (int same = 2; byName.contains(key); ++same)
            key = name + "#" + std::to_string(same);
        byName[key] = line.substr(space + 1);
    }
    return byName;
}

constexpr int kLayerRow = CZM_TalvoControlLayersUI::kRowHeight;
constexpr int kLayerNameX = 200;  // in the rows' content, clear of the eye, lock and expander
constexpr int kTopLevelX = 90;  // a drop between rows this far left goes to the top level

/// The saved project without the tool in use and the selection, which a step's undo leaves.
std::string WithoutToolAndSelection(std::string form)
{
    for (const std::string_view attribute : {" tool_type=\"", " selected=\""}) {
        for (std::size_t at = form.find(attribute); at != std::string::npos; at = form.find(attribute, at)) {
            form.erase(at, form.find('"', at + attribute.size()) + 1 - at);
        }
    }
    const std::size_t from = form.find("<selection>");
    const std::size_t to = form.find("</selection>");
    if (from != std::string::npos && to != std::string::npos && to > from)
        form.erase(from, to - from);
    return form;
}

/// How the outer group was placed before the step.
enum class Placed { Moved, Scaled, Turned };

/// Back to front: a square A on its own and a group O, placed, of a group I (squares C and D),
/// squares P and Q, a shape S of two squares, a group K of a square, a clip outline and a square
/// it clips, a text T, a text on a curve W and a text on an arc R.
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
        outer->AddChild(TwoSquares());
        outer->AddChild(Clipped());
        font_ = MakeTestFont(temp.path(), "marlo.ttf", "Marlo Test");
        EXPECT_TRUE(face_.SetFromFile(font_));
        const std::filesystem::path fonts[] = {font_};
        EXPECT_TRUE(fonts_.LoadFontFiles(fonts, FontLoad::Replace));
        outer->AddChild(Text());
        outer->AddChild(TextOnACurve());
        outer->AddChild(TextOnAnArc());
        // Open in the layers list, which shows O, then R, W, T, K, S, Q, P and I, then A.
        outer->SetExpanded(true);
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
    /// Presses on a row's name in the layers list, drags to (toX, toY) of the list and releases.
    void DragRow(int row, int toY, int toX)
    {
        CZM_TalvoControlLayers& list = *window.GetLayersControl()->GetLayersList();
        list.Refresh(false);
        QWidget* view = list.GetWidget();
        const QPoint from(kLayerNameX, row * kLayerRow + kLayerRow / 2);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view, from + QPoint(0, toY > from.y() ? 8 : -8));
        QTest::mouseMove(view, QPoint(toX, toY));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(toX, toY));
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

private:
    static std::unique_ptr<CZM_TalvoObject> TwoSquares()
    {
        auto shape = RectInches(1, 3, 1.5, 3.5);
        const auto second = RectInches(2, 3, 2.5, 3.75);
        EXPECT_TRUE(shape->GetPathList().AppendCopyOf(&second->GetPathList(), 0, CZM_PathCopy::Plain));
        shape->RefreshGeometry(CZM_TransformFlags::None);
        return Named(std::move(shape), "S");
    }
    static std::unique_ptr<CZM_TalvoObject> Clipped()
    {
        auto group = Named(std::make_unique<CZM_TalvoObjectGroup>(), "K");
        group->AddChild(Named(RectInches(3, 3, 3.5, 3.5), "K1"));
        group->AddChild(Named(RectInches<CZM_TalvoObjectClipShape>(3.25, 3.25, 4.25, 4.25), "KC"));
        group->AddChild(Named(RectInches(3.5, 3.5, 4.5, 4), "K2"));
        return group;
    }
    /// Types the letters, each glyph named after the text and its letter ("Ta").
    void Type(CZM_TalvoObjectGroupText& text, std::string_view letters, CZM_GlyphType type, const char* name)
    {
        for (const char letter : letters) {
            CZM_TalvoGlyphRequest request;
            request.code = static_cast<std::uint8_t>(letter);
            request.font = &face_;
            request.size = 0.5;
            request.type = type;
            auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
            EXPECT_TRUE(glyph->BuildFromFont(request));
            glyph->SetName(std::string(name) + static_cast<char>(std::tolower(letter)));
            EXPECT_TRUE(text.InsertGlyph(std::move(glyph), nullptr));
        }
    }
    std::unique_ptr<CZM_TalvoObject> Text()
    {
        auto text = std::make_unique<CZM_TalvoObjectGroupText>();
        Type(*text, "AB", CZM_GlyphType::Horizontal, "T");
        text->Translate(1, 4.25, CZM_TransformFlags::Store);
        return Named(std::move(text), "T");
    }
    std::unique_ptr<CZM_TalvoObject> TextOnAnArc()
    {
        auto text = std::make_unique<CZM_TalvoObjectGroupTextArch>(1.5, CZM_ArchType::OverTop);
        Type(*text, "AB", CZM_GlyphType::OnArc, "R");
        text->Translate(0.5, 5.5, CZM_TransformFlags::Store);
        return Named(std::move(text), "R");
    }
    std::unique_ptr<CZM_TalvoObject> TextOnACurve()
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
        auto curve = std::make_unique<CZM_TalvoObjectShape>();
        curve->GetPathList().MoveTo(2.5 * k, 5.5 * k, CZM_PathEnd::AsIs);
        curve->GetPathList().CurveTo(3 * k, 5 * k, 3.5 * k, 5 * k, 4.5 * k, 5.5 * k);
        curve->GetPathList().EndPath(CZM_PathEnd::AsIs);
        curve->RefreshGeometry(CZM_TransformFlags::None);
        EXPECT_TRUE(curve->CreatePathObject(false));
        auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        EXPECT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(curve->GetLinkedPathObject())));
        curve->SetName("Wc");
        group->AddChild(std::move(curve));
        auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
        Type(*text, "AB", CZM_GlyphType::OnPath, "W");
        text->SetName("Wt");
        return Named(std::move(group), "W");
    }

    std::filesystem::path font_;
    CZM_TalvoFont face_;
    CZM_TalvoFontManager fonts_;  // where the project's reader finds the font again
};

TEST(MovedGroupStepsTest, StepsInsideAPlacedGroupLeaveTheObjectsWhereTheyShowThroughUndoRedoAndSave)
{
    const auto choose = [](std::vector<std::uint32_t> commands) {
        return [commands](MovedGroupPage& w) {
            for (const std::uint32_t command : commands)
                EXPECT_TRUE(w.Choose(command)) << command;
        };
    };
    // A point halfway across the named object's box and a fifth of the way down, inches.
    const auto middle = [](MovedGroupPage& w, const char* name) {
        const CZM_Bounds& box = w.Find(name).GetTightBox();
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        return std::pair {(box.left + box.right) / 2 / k, (0.8 * box.top + 0.2 * box.bottom) / k};
    };
    // A drag of the tool across the named object, left to right, near its top.
    const auto across = [middle](CZM_ToolKind tool, const char* name) {
        return [middle, tool, name](MovedGroupPage& w) {
            const auto [x, y] = middle(w, name);
            w.window.SelectToolById(tool);
            w.Drag(x - 0.45, y, x + 0.45, y);
        };
    };
    const auto parentOf = [](const char* name, const char* parent) {
        return [name, parent](MovedGroupPage& w, const std::string& why) {
            const CZM_TalvoObject* holder = w.Find(name).GetParent();
            ASSERT_NE(holder, nullptr) << why;
            EXPECT_EQ(std::string_view(holder->GetName()), parent) << why;
        };
    };
    const struct Case {
        const char* name;
        std::initializer_list<const char*> selected;  // each may change; every other object stays
        std::function<void(MovedGroupPage&)> act;
        int steps = 1;
        bool asks = false;  // the command asks how many, and is answered with OK
        bool keepsExtent = false;  // the leaves' boxes of the page span what they spanned
        std::function<void(MovedGroupPage&, const std::string&)> check = nullptr;  // after the do
    } cases[] = {
        {"ungroup of a group inside", {"I"}, choose({cmd::Ungroup}), 1, false, true},
        {"group of two squares inside", {"P", "Q"}, choose({cmd::Group}), 1, false, true},
        {"weld of two squares inside", {"P", "Q"}, choose({cmd::Union}), 1, false, true},
        {"intersection of two squares inside", {"P", "Q"}, choose({cmd::Intersect})},
        {"front minus back inside", {"P", "Q"}, choose({cmd::MinusFront})},
        {"back minus front inside", {"P", "Q"}, choose({cmd::MinusBack})},
        {"exclude inside", {"P", "Q"}, choose({cmd::Exclude}), 1, false, true},
        {"merge inside", {"P", "Q"}, choose({cmd::Merge}), 1, false, true},
        {"send to back inside", {"Q"}, choose({cmd::SendToBack}), 1, false, true},
        {"bring to front inside", {"I"}, choose({cmd::BringToFront}), 1, false, true},
        {"duplicate inside", {"P"}, choose({cmd::Duplicate}), 1, true},
        {"duplicate in the layers list", {"Q"}, choose({cmd::LayerDuplicate}), 1, false, true},
        {"delete inside", {"P"}, choose({cmd::Delete})},
        {"cut inside", {"Q"}, choose({cmd::Cut})},
        {"cut and paste", {"Q"}, choose({cmd::Cut, cmd::Paste}), 2},
        {"copy and paste in place", {"Q"}, choose({cmd::Copy, cmd::PasteInPlace}), 1, false, true},
        // A text comes apart into texts of one letter each, a text on an arc into outlines.
        {"ungroup of a text", {"T"}, choose({cmd::Ungroup}), 1, false, true},
        {"ungroup of a text on an arc", {"R"}, choose({cmd::Ungroup}), 1, false, true},
        {"ungroup of a group holding a clip outline", {"K"}, choose({cmd::Ungroup}), 1, false, true},
        {"break apart", {"S"}, choose({cmd::BreakApart}), 1, false, true},
        {"convert a text to a path", {"T"}, choose({cmd::ConvertToPath}), 1, false, true},
        {"convert a square to a path", {"P"}, choose({cmd::ConvertToPath}), 1, false, true},
        // The curve a text runs along goes with the conversion.
        {"convert a text on a curve", {"W"}, choose({cmd::ConvertToPath})},
        {"stroke to path", {"P"}, choose({cmd::StrokeToPath})},
        {"simplify", {"S"}, choose({cmd::Simplify}), 1, true, true},
        {"the eraser across a shape", {"S"}, across(CZM_ToolKind::Erase, "S")},
        {"the knife across a square", {"P"}, across(CZM_ToolKind::Cut, "P"), 1, false, true},
        {"a corner of a square dragged",
         {"P"},
         [](MovedGroupPage& w) {
             const CZM_TalvoPath* outline = w.Find("P").GetOutlinePaths(CZM_OutlineRequest::Any).GetPath(0);
             ASSERT_NE(outline, nullptr);
             const CZM_PointD corner = outline->Nodes().front()->Point();
             constexpr double k = CZM_TalvoObject::kUnitsPerInch;
             w.window.SelectToolById(CZM_ToolKind::ArrowNode);
             w.Drag(corner.x / k, corner.y / k, corner.x / k - 0.25, corner.y / k - 0.25);
         }},
        {"a square dragged into the group in the layers list",
         {},
         [](MovedGroupPage& w) { w.DragRow(9, kLayerRow / 2, kLayerNameX); },
         1,
         false,
         true,
         parentOf("A", "O")},
        {"a square dragged out of the group in the layers list",
         {},
         [](MovedGroupPage& w) { w.DragRow(7, 10 * kLayerRow - 2, kTopLevelX); },
         1,
         false,
         true,
         parentOf("P", "")},
    };
    for (const Placed placed : {Placed::Moved, Placed::Scaled, Placed::Turned}) {
        for (const Case& c : cases) {
            const std::string name
                = std::string(c.name) + ", group placed " + std::to_string(static_cast<int>(placed));
            MovedGroupPage w(placed);
            w.Select(c.selected);
            const std::string before = Boxes(w.Page());
            const std::string extent = Extent(w.Page());
            const std::string formBefore = WithoutToolAndSelection(w.SavedForm());
            const int position = w.UndoPosition();
            if (c.asks)
                CZM_DialogDriver::WhenModalOpens(
                    [](CZM_DialogDriver& d) { (void)d.Click(FourCharCode("ok  ")); }, 2000);
            c.act(w);
            if (w.UndoPosition() != position + c.steps) {
                ADD_FAILURE() << name << ": no step";
                continue;
            }
            const std::string after = Boxes(w.Page());
            const std::string formAfter = WithoutToolAndSelection(w.SavedForm());
            if (c.keepsExtent) {
                EXPECT_TRUE(SameBoxes(extent, Extent(w.Page())))
                    << name << ": the page spans " << Extent(w.Page()) << " where it spanned " << extent;
            }
            ASSERT_NE(formAfter, formBefore) << name;
            if (c.check)
                c.check(w, name);
            const std::map<std::string, std::string> stood = BoxesByName(before);
            for (const auto& [object, box] : BoxesByName(after)) {
                const std::string base = object.substr(0, object.find('#'));
                if (std::ranges::any_of(c.selected, [&base](const char* picked) { return base == picked; }))
                    continue;
                // A text on a curve in a stretched group is laid again along the curve once the
                // group's matrix goes into its members, its letters a few thousandths off.
                if (const auto was = stood.find(object); was != stood.end()) {
                    EXPECT_TRUE(SameBoxes(was->second, box, 0.005))
                        << name << ": " << object << " moved from " << was->second << " to " << box;
                }
            }
            EXPECT_TRUE(SameBoxes(w.BoxesOnceOpened(), after)) << name << ": saved\n"
                                                               << w.BoxesOnceOpened() << after;
            for (int round = 0; round < 2; ++round) {
                for (int step = 0; step < c.steps; ++step)
                    ASSERT_TRUE(w.Choose(cmd::Undo)) << name;
                EXPECT_EQ(Boxes(w.Page()), before) << name << ": undone, round " << round;
                const std::string formUndone = WithoutToolAndSelection(w.SavedForm());
                EXPECT_TRUE(formUndone == formBefore) << name << ": undone, round " << round
                                                      << marlo::test::FirstDifference(formBefore, formUndone);
                for (int step = 0; step < c.steps; ++step)
                    ASSERT_TRUE(w.Choose(cmd::Redo)) << name;
                EXPECT_EQ(Boxes(w.Page()), after) << name << ": redone, round " << round;
                const std::string formRedone = WithoutToolAndSelection(w.SavedForm());
                EXPECT_TRUE(formRedone == formAfter) << name << ": redone, round " << round
                                                     << marlo::test::FirstDifference(formAfter, formRedone);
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
