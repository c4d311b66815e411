// An edit of objects' common attributes (a weld, a cut type, a tool, a stroke) or of their
// visibility and lock keeps what its undo and redo need in memory for the step's next apply: what
// that gives back is what reading the step's file gives back, in the saved project's bytes, the
// page's tree and its pixels, and either gives back the page as it stood at that end of the step.
#include "document/document_fixtures.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/stroke_style.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_state.h"
#include "saved_form.h"
#include "undo_fixtures.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using marlo::test::Exact;
using marlo::test::MakeRectInches;
using marlo::test::PixelsLine;
using marlo::test::Renumbered;
using marlo::test::SavedDocument;
using marlo::test::UndoFixture;

namespace {

constexpr int kWeld = CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::kWeld;
constexpr int kCutType = 5;
constexpr int kTool = 6;
constexpr int kFill = 1;
constexpr int kStroke = 2;

/// Each object's clip type, which the saved form of a plain shape leaves out.
void AddClipTypes(const CZM_TalvoObject& object, std::string& out)
{
    CZM_ClipType type = CZM_ClipType::None;
    (void)object.GetClipType(type);
    out += ' ' + std::to_string(static_cast<int>(type));
    for (const auto& child : object.Children())
        AddClipTypes(*child, out);
}

/// Each object's stroke to the bit, as the saved form's rounded reals and its missing pen do not
/// show it: a pen frame worked out again differs in its last bits.
void AddStrokes(const CZM_TalvoObject& object, std::string& out)
{
    CZM_StrokeType type = CZM_StrokeType::Color;
    CZM_LineCap cap = CZM_LineCap::Butt;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    double alpha = 0.0;
    double width = 0.0;
    double miter = 0.0;
    const CZM_TalvoPenColor* pen = nullptr;
    (void)object.GetStrokeType(type);
    (void)object.GetStrokeCap(cap);
    (void)object.GetStrokeJoin(join);
    (void)object.GetStrokeAlpha(alpha);
    (void)object.GetStrokeWidth(width);
    (void)object.GetStrokeMiter(miter);
    (void)object.GetStrokePen(pen);
    out += " [" + std::to_string(static_cast<int>(type)) + ' ' + std::to_string(static_cast<int>(cap)) + ' '
        + std::to_string(static_cast<int>(join)) + Exact(alpha) + Exact(width) + Exact(miter);
    for (const auto& row : object.GetStrokeFrame().m)
        for (double cell : row)
            out += Exact(cell);
    out += pen != nullptr ? " pen " + std::to_string(pen->GetColor()) + ' ' + std::to_string(pen->GetPenId())
            + ' ' + std::to_string(pen->GetSetId()) + " '" + pen->GetName().str() + "' '"
            + pen->GetSetName().str() + "'"
                          : " no pen";
    if (const CZM_TalvoStrokeStyle* dash = object.GetDashStyle()) {
        out += " dash " + std::to_string(GetStrokeStyleList(0)->IndexOf(dash)) + ' '
            + std::to_string(dash->GetCount()) + (dash->IsCustom() ? " custom" : "")
            + Exact(dash->GetOffset());
        for (double length : dash->GetLengths())
            out += Exact(length);
    }
    out += ']';
    for (const auto& child : object.Children())
        AddStrokes(*child, out);
}

std::string StateOf(UndoFixture& f)
{
    std::string more = "clip types";
    AddClipTypes(f.page().GetRoot(), more);
    more += "\nstrokes";
    AddStrokes(f.page().GetRoot(), more);
    more += PixelsLine(f);
    return Renumbered(marlo::test::DescribePage(f.page()) + SavedDocument(f, true)) + more;
}

CZM_TalvoObject& First(UndoFixture& f)
{
    return *f.page().GetRoot().GetChild(0);
}

/// A square on the page, given `shape` first, and selected.
std::function<void(UndoFixture&)> ASquare(std::function<void(CZM_TalvoObject&)> shape = {})
{
    return [shape](UndoFixture& f) {
        CZM_TalvoObject* square = f.Add(MakeRectInches(0.5, 0.5, 1.5, 1.5));
        ASSERT_NE(square, nullptr);
        if (shape)
            shape(*square);
        f.page().GetSelection().Add(square, false, false);
    };
}

/// A pen to draw with, named `name` in a set named `set`.
CZM_TalvoPenColor APen(std::uint32_t color, std::string_view name, std::string_view set)
{
    CZM_TalvoPenColor pen;
    pen.SetColor(color);
    pen.SetName(name);
    pen.SetSetName(set);
    pen.SetSetId(7);
    pen.SetPenId(static_cast<int>(color & 0xFF) + 1);  // the same in both documents
    return pen;
}

/// A square with what a stroke may carry that its element holds: a pen, a pen frame, a custom
/// dash with an offset, reals that no decimal of a few digits writes, round caps.
void AStrokedSquare(UndoFixture& f)
{
    if (GetStrokeStyleList(0) == nullptr) {
        ASSERT_TRUE(CreateStrokeStyleList(0)->AddDefaultStyles());
    }
    ASquare([](CZM_TalvoObject& square) {
        const CZM_TalvoPenColor pen = APen(0xFF3366CC, "Blue <fine> & \"wide\"", "Set 1");
        square.SetStrokePen(&pen);
        ASSERT_TRUE(square.SetStrokeFrame(CZM_Matrix::Scaling(3.0, 1.0 / 3.0)));
        CZM_TalvoStrokeStyle dash({6.1, 2.3, 1.7, 2.3, 1.1, 0.9, 3.3, 1.3}, 5.3);
        dash.SetCustom(true);
        square.SetDashStyle(GetStrokeStyleList(0)->Resolve(dash));
        ASSERT_TRUE(square.SetStrokeWidth(1.0 / 7.0));
        ASSERT_TRUE(square.SetStrokeAlpha(2.0 / 3.0));
        ASSERT_TRUE(square.SetStrokeMiter(std::acos(-1.0)));
        square.SetStrokeCap(CZM_LineCap::Round);
    })(f);
}

/// The page, with nothing selected: a hidden or locked object is no longer selected.
std::function<void(UndoFixture&)> Unselected(std::function<void(UndoFixture&)> page)
{
    return [page](UndoFixture& f) {
        page(f);
        f.page().GetSelection().Clear();
    };
}

void TwoSquaresInAGroup(UndoFixture& f)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.0, 0.0, 1.0, 1.0));
    auto other = MakeRectInches(1.5, 0.0, 2.5, 1.0);
    other->SetCutDrawType(CZM_CutDrawType::Draw);
    other->SetWeld(true);
    group->AddChild(std::move(other));
    CZM_TalvoObject* placed = f.Add(std::move(group));
    ASSERT_NE(placed, nullptr);
    f.page().GetSelection().Add(placed, false, false);
}

TEST(AttributeEditKept, AnUndoAndRedoFromTheKeptCopiesOrTheFileGiveThePageAsItStood)
{
    // Whether each apply, undo, redo, undo, redo, takes what the step keeps in memory. An apply
    // refused for want of its file (how the test tells) forgets what the step kept.
    using Kept = marlo::test::KeptApplies;
    constexpr Kept kAll = marlo::test::kKeptAtEveryApply;
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        std::function<void(UndoFixture&, CZM_UndoAction_Talvo&)> record;
        std::function<void(CZM_TalvoObject&)> edit;
        Kept kept;
        // Done between the step and its first undo: an object changed with no step of its own.
        std::function<void(UndoFixture&)> between = {};
    };
    const auto cutType = [](CZM_CutDrawType type) {
        return [type](CZM_TalvoObject& object) { object.SetCutDrawType(type); };
    };
    const auto weld = [](CZM_TalvoObject& object) { (void)object.SetWeld(true); };
    // The selection's items of each kind, as the style and appearance sections record them.
    const auto items = [](std::initializer_list<int> kinds) {
        return [kinds = std::vector<int>(kinds)](UndoFixture& f, CZM_UndoAction_Talvo& a) {
            for (const int kind : kinds)
                f.page().GetSelection().AddAppearanceSimpleUndoItems(a, kind);
        };
    };
    // The visibility and lock of the first object and of everything in it.
    const auto flags = [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
        std::vector<CZM_TalvoObject*> stack {&First(f)};
        while (!stack.empty()) {
            CZM_TalvoObject* object = stack.back();
            stack.pop_back();
            a.RecordObjectFlags(*object);
            for (const auto& child : object->Children())
                stack.push_back(child.get());
        }
    };
    // The layer properties of the first object, as the layer properties window records them.
    const auto layerAttributes = [](int edit) {
        return [edit](UndoFixture& f, CZM_UndoAction_Talvo& a) {
            a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectLayerAttributes>(First(f), edit));
        };
    };
    const auto renamed = [](std::string name) {
        return [name](CZM_TalvoObject& object) {
            object.SetName(name);
            object.SetLibraryName(name + " too");
            object.SetLayerColor(0xFF123456);
            object.SetLocked(true);
        };
    };
    constexpr int kAllLayer = CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::kAll;
    const auto drawn = [](CZM_TalvoObject& object) {
        object.SetCutDrawType(CZM_CutDrawType::Draw);
        object.SetStrokeType(CZM_StrokeType::Pen);
    };
    const std::vector<Case> cases {
        {"the cut type of a square", ASquare(), items({kCutType}), cutType(CZM_CutDrawType::Draw), kAll},
        {"the weld of a square", ASquare(), items({kWeld}), weld, kAll},
        {"the tool of a square", ASquare(), items({kTool}),
         [](CZM_TalvoObject& object) { object.SetTool(3); }, kAll},
        {"the cut type of a group and its members", TwoSquaresInAGroup, items({kCutType}),
         cutType(CZM_CutDrawType::PrintCutCut), kAll},
        // A project's element holds no clip type of a plain shape's own.
        {"the weld of a clip outline",
         ASquare([](CZM_TalvoObject& square) { square.SetClipType(CZM_ClipType::ClipPath); }), items({kWeld}),
         weld, kAll},
        {"the weld of a score line", ASquare(cutType(CZM_CutDrawType::Score)), items({kWeld}), weld, kAll},
        {"the tool of a clip outline scored", ASquare([](CZM_TalvoObject& square) {
             square.SetClipType(CZM_ClipType::ClipMask);
             square.SetCutDrawType(CZM_CutDrawType::Score);
         }),
         items({kTool}), [](CZM_TalvoObject& object) { object.SetTool(3); }, kAll},
        {"a square's cut type made a score", ASquare(), items({kCutType}), cutType(CZM_CutDrawType::Score),
         kAll},
        {"the cut type of a square with a tool", ASquare([](CZM_TalvoObject& square) { square.SetTool(2); }),
         items({kCutType}), cutType(CZM_CutDrawType::Draw), kAll},
        // A fill's copies are the file's only once read from it: the undo refused without its
        // file leaves the redo after it to the file too.
        {"the fill of a square",
         ASquare(),
         items({kFill}),
         [](CZM_TalvoObject& object) { object.SetFillColor(0xFF00A000); },
         {false, false, true, true}},
        // The undo after the change takes the copies the file gives; the redo after it, with an
        // object changed since the step, reads the file.
        {"the weld of a square changed before its undo",
         ASquare(),
         items({kWeld}),
         weld,
         {true, false, true, true},
         [](UndoFixture& f) { First(f).SetCutDrawType(CZM_CutDrawType::Draw); }},
        // Drawing also gives the outline a pen stroke, which the step records beside the cut type.
        {"a square's cut type made Draw", ASquare(), items({kCutType, kStroke}), drawn, kAll},
        {"a stroked square's cut type made Draw", AStrokedSquare, items({kCutType, kStroke}), drawn, kAll},
        // The pen window records the stroke and gives the outline its pen.
        {"a pen chosen for a stroked square", AStrokedSquare, items({kStroke}),
         [](CZM_TalvoObject& object) {
             object.SetStrokeType(CZM_StrokeType::Pen);
             const CZM_TalvoPenColor pen = APen(0xFF00AA00, "Green", "Set 2");
             object.SetStrokePen(&pen);
         },
         kAll},
        {"a pen with an accent chosen",
         ASquare(),
         items({kStroke}),
         [](CZM_TalvoObject& object) {
             const CZM_TalvoPenColor pen = APen(0xFF0000AA, "Bleu fonc\xC3\xA9", "Set 2");
             object.SetStrokePen(&pen);
         },
         {false, false, true, true}},
        {"the stroke of a group and its members", TwoSquaresInAGroup, items({kStroke}),
         [](CZM_TalvoObject& object) {
             (void)object.SetStrokeWidth(0.3);
             object.SetStrokeJoin(CZM_LineJoin::Round);
         },
         kAll},
        {"a square hidden", Unselected(ASquare()), flags,
         [](CZM_TalvoObject& object) { object.SetVisible(false); }, kAll},
        {"a square locked", Unselected(ASquare()), flags,
         [](CZM_TalvoObject& object) { object.SetLocked(true); }, kAll},
        // The group's item puts back the group's flags and leaves its members' to their items.
        {"a group hidden and locked with a member hidden before", Unselected([](UndoFixture& f) {
             TwoSquaresInAGroup(f);
             First(f).GetChild(1)->SetVisible(false);
         }),
         flags,
         [](CZM_TalvoObject& object) {
             object.SetVisible(false);
             object.SetLocked(true);
         },
         kAll},
        // Names the writer escapes read back whole; others are left to the file.
        {"a square's layer properties", Unselected(ASquare()), layerAttributes(kAllLayer),
         renamed("Layer <1> & \"two\""), kAll},
        {"a square's layer properties but its name", Unselected(ASquare()),
         layerAttributes(CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::kAllButName),
         [](CZM_TalvoObject& object) {
             object.SetLayerColor(0xFF123456);
             object.SetVisible(false);
         },
         kAll},
        {"a square's layer properties under a name of tabs and accents",
         Unselected(ASquare()),
         layerAttributes(kAllLayer),
         renamed("\xC3\x89"
                 "bauche\tdeux"),
         {false, false, true, true}},
        {"a square locked and changed before its undo",
         Unselected(ASquare()),
         flags,
         [](CZM_TalvoObject& object) { object.SetLocked(true); },
         {true, false, true, true},
         [](UndoFixture& f) { First(f).SetLocked(false); }},
    };
    for (const Case& c : cases) {
        const auto record = [&c](UndoFixture& f, CZM_UndoAction_Talvo& a) {
            c.record(f, a);
            CZM_TalvoObject& top = First(f);
            c.edit(top);
            for (const auto& child : top.Children())
                c.edit(*child);
        };
        marlo::test::ExpectKeptAsItsFile(c.name, c.page, record, c.kept, c.between, StateOf, true);
    }
}

}  // namespace
