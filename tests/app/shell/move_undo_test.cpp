// Moving many objects alike through the real window, by the arrow keys, the position fields or the
// Move window, is one step per key, field or window, and undoing and redoing those steps one by
// one, over and over, gives every object back to the bit: its matrix, its outline, its boxes, its
// gradient's points and matrix and the saved project, whichever way the step was kept.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "canvas/tools/canvas_tools.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clip_shape.h"
#include "objects/styles/gradient.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_item.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::FirstDifference;
using marlo::test::ReadFileBytes;
using marlo::test::RectInches;

constexpr double kMm = 1.0 / 25.4;  // inches
constexpr double kStep = 0.3 * kMm;  // the arrow keys' step, 0.3 mm

/// The ids the move item of a step's file lists, read as an undo reads them; nothing without one.
std::optional<std::vector<int>> MovedIds(const std::string& file)
{
    const std::size_t item = file.find("<item t=\"19\"");
    const std::size_t end = file.find("/>", item);
    CZM_XmlReader reader;
    CZM_XmlNode element;
    std::vector<int> ids;
    if (item == std::string::npos || end == std::string::npos
        || !reader.LoadMemory(file.substr(item, end + 2 - item)) || !reader.GetRoot(element)
        || !undo_xml::IdsAttr(element, "ids", ids))
        return std::nullopt;
    return ids;
}

std::string Hex(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, " %a", value);
    return text;
}

std::string Hex(const CZM_Matrix& matrix)
{
    std::string out;
    for (const auto& row : matrix.m)
        for (const double cell : row)
            out += Hex(cell);
    return out;
}

std::string Hex(const CZM_Bounds& box)
{
    return Hex(box.left) + Hex(box.top) + Hex(box.right) + Hex(box.bottom);
}

/// Every number a move changes, of the object and everything in it, exactly.
void DescribeExactly(const CZM_TalvoObject& object, std::string& out)
{
    out += "#" + std::to_string(object.GetId()) + " m" + Hex(object.GetMatrix()) + " box"
        + Hex(object.GetTightBox()) + " hull" + Hex(object.GetHullBox());
    if (const CZM_TalvoGradient* gradient = object.GetFillGradient()) {
        out += " gradient" + Hex(gradient->GetCurrentMatrix());
        for (const CZM_TalvoGradient::PointSet* set :
             {&gradient->GetPlacedPoints(), &gradient->GetBasePoints(), &gradient->GetCurrentPoints()})
            out += " points" + Hex(set->a.x) + Hex(set->a.y) + Hex(set->b.x) + Hex(set->b.y) + Hex(set->c.x)
                + Hex(set->c.y) + Hex(set->d.x) + Hex(set->d.y) + Hex(set->space);
    }
    out += " nodes";
    for (const CZM_TalvoPath* path : object.GetPathList().Paths())
        for (const auto& node : path->Nodes())
            out += Hex(node->x) + Hex(node->y);
    out += "\n";
    for (const auto& child : object.Children())
        DescribeExactly(*child, out);
}

/// A page of squares at odd millimetre places, some of them in a layer (unless asked not to), with some that
/// a move cannot keep as an offset alone: a group, a square whose matrix the arrow keys' step does not take
/// back to the same bits and, when asked for, a square with a linear and one with a radial gradient fill. All
/// of it selected.
struct MovedPage : EditingWindow {
    /// The squares alone, each a plain shape on the page, the one that would not come back
    /// exactly among them.
    struct SquaresAlone { };
    explicit MovedPage(SquaresAlone)
    {
        AddSquares();
        SelectAll();
    }
    explicit MovedPage(bool withGradient = false, bool withLayer = true)
    {
        AddSquares();
        if (withGradient) {
            for (const CZM_GradientType type : {CZM_GradientType::Linear, CZM_GradientType::Radial}) {
                const double left = type == CZM_GradientType::Linear ? 0.5 : 4.3;
                CZM_TalvoObject& gradient = Add(RectInches(left, 1.5, left + 1.0, 2.0));
                CZM_TalvoGradient fill;
                fill.SetType(type);
                fill.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
                const CZM_Bounds box = gradient.GetTightBox();
                EXPECT_TRUE(gradient.SetFillGradient(&fill, &box));
                gradient.SetFillType(CZM_FillType::Gradient);
            }
        }
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(RectInches(2.0, 1.5, 2.4, 1.9));
        group->AddChild(RectInches(2.6, 1.7, 3.1, 2.2));
        Add(std::move(group));
        if (withLayer) {
            // A layer of squares, which a move of the layer moves one by one.
            auto layer = std::make_unique<CZM_TalvoObjectGroupFolder>();
            for (int i = 0; i < 3; ++i)
                layer->AddChild(RectInches((4.1 + 9.7 * i) * kMm, 2.5, (9.3 + 9.7 * i) * kMm, 2.7));
            Add(std::move(layer));
        }
        SelectAll();
    }
    void AddSquares()
    {
        ThePreferences().arrowKeyIncrement = kStep;
        for (int i = 0; i < 8; ++i) {
            const double left = (3.7 + 11.3 * i) * kMm;
            const double top = (5.9 + 7.1 * (i % 3)) * kMm;
            Add(RectInches(left, top, left + 6.1 * kMm, top + 4.3 * kMm));
        }
    }
    /// The square that would not come back exactly, last, and the arrow tool with all selected.
    void SelectAll()
    {
        CZM_TalvoObject& inexact = Add(RectInches(3.5, 1.5, 3.9, 1.8));
        inexact_ = &inexact;
        inexact.Translate(0.001, 0.001, CZM_TransformFlags::Store);
        const double e = inexact.GetMatrix().m[2][0];
        const double t = kStep * CZM_TalvoObject::kUnitsPerInch;
        EXPECT_NE((e + t) - t, e) << "the square's move must not reverse exactly";
        window.SelectToolById(CZM_ToolKind::Arrow);
        EXPECT_TRUE(window.OnCommand(cmd::SelectAll));
        QApplication::processEvents();
    }
    /// Whether the object is one the move item takes: a square without a gradient, on the page or
    /// in the layer, the one that would not come back exactly among them.
    static bool MovesAsAnOffset(const CZM_TalvoObject& object)
    {
        return object.GetKind() == CZM_ObjectKind::Shape && object.GetFillGradient() == nullptr
            && object.GetParent()->GetKind() != CZM_ObjectKind::Group;
    }
    /// The square that would not come back exactly.
    const CZM_TalvoObject& Inexact() const { return *inexact_; }
    CZM_TalvoObject& Add(std::unique_ptr<CZM_TalvoObject> object)
    {
        CZM_TalvoObject& added = *object;
        EXPECT_TRUE(Page().AddLayer(std::move(object), CZM_LayerFlags::None, nullptr));
        return added;
    }
    std::string Exactly()
    {
        std::string out;
        for (const auto& layer : Page().GetRoot().Children())
            DescribeExactly(*layer, out);
        return out;
    }
    struct State {
        std::string exactly;
        std::string saved;
    };
    State Now() { return {Exactly(), SavedForm()}; }
    CZM_TalvoObject* inexact_ = nullptr;
    void Command(std::uint32_t command)
    {
        EXPECT_TRUE(window.OnCommand(command));
        QApplication::processEvents();
    }
};

TEST(MoveUndoTest, NudgesAndAMoveOfEverythingUndoAndRedoStepByStepToTheBit)
{
    MovedPage w(true);
    w.window.ShowWorkspace();
    // Each step, then the state it leaves: states[k] is the page before step k.
    const std::function<void()> steps[] = {
        [&] { w.Key(Qt::Key_Right); },
        [&] { w.Key(Qt::Key_Down); },
        [&] { w.Key(Qt::Key_Right); },
        [&] {
            // A move by the X field of the properties, typed and committed with Enter.
            marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), "ePsx");
            ASSERT_TRUE(CZM_DialogDriver(w.window.GetWindowRef()).Type(FourCharCode("ePsx"), "0.4"));
            w.Key(Qt::Key_Return);
            w.CanvasView()->setFocus(Qt::OtherFocusReason);
        },
        [&] { w.Key(Qt::Key_Left); },
        [&] {
            // A move by the Move window, previewed twice before OK: each preview starts from
            // the page as the window found it.
            CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
                d.Type(FourCharCode("eOmx"), "0.7");
                d.Click(FourCharCode("bOma"));
                d.Type(FourCharCode("eOmy"), "0.3");
                d.Click(FourCharCode("bOma"));
                d.Click(FourCharCode("ok  "));
            });
            w.Command(cmd::Move);
            w.CanvasView()->setFocus(Qt::OtherFocusReason);
        },
        [&] { w.Key(Qt::Key_Up); },
    };
    const int count = static_cast<int>(std::size(steps));
    const int position = w.UndoPosition();
    std::vector<MovedPage::State> states {w.Now()};
    // Each gradient square's corner and its ramp's start: the ramp moves as far as its square.
    const auto ramps = [&w] {
        std::vector<double> out;
        for (const auto& object : w.Page().GetRoot().Children())
            if (const CZM_TalvoGradient* gradient = object->GetFillGradient())
                out.insert(out.end(),
                           {object->GetTightBox().left, object->GetTightBox().top,
                            gradient->GetCurrentPoints().a.x, gradient->GetCurrentPoints().a.y});
        return out;
    };
    for (int k = 0; k < count; ++k) {
        const std::vector<double> from = ramps();
        steps[k]();
        ASSERT_EQ(w.UndoPosition(), position + k + 1) << "step " << k;
        const std::vector<double> to = ramps();
        ASSERT_EQ(to.size(), 8u);
        for (std::size_t i = 0; i < to.size(); i += 4) {
            EXPECT_NEAR(to[i + 2] - from[i + 2], to[i] - from[i], 1e-6) << "step " << k;
            EXPECT_NEAR(to[i + 3] - from[i + 3], to[i + 1] - from[i + 1], 1e-6) << "step " << k;
        }
        states.push_back(w.Now());
        ASSERT_NE(states[k + 1].exactly, states[k].exactly) << "step " << k;
    }
    const auto expect = [&w](const MovedPage::State& state, const std::string& where) {
        ASSERT_EQ(w.Exactly(), state.exactly) << where;
        const std::string saved = w.SavedForm();
        ASSERT_EQ(saved, state.saved) << where << ": " << FirstDifference(state.saved, saved);
    };
    for (int round = 0; round < 2; ++round) {
        for (int k = count; k > 0; --k) {
            w.Command(cmd::Undo);
            expect(states[k - 1],
                   "undo of step " + std::to_string(k - 1) + ", round " + std::to_string(round));
        }
        for (int k = 0; k < count; ++k) {
            w.Command(cmd::Redo);
            expect(states[k + 1], "redo of step " + std::to_string(k) + ", round " + std::to_string(round));
        }
    }
    EXPECT_EQ(w.Page().GetSelection().GetCount(), w.Page().GetRoot().GetChildCount()) << "still all selected";
}

// A drag of everything moves it at the release as a nudge of everything would, plain squares in
// one batch: every matrix, outline and box and the saved project are what the move of each object
// on its own leaves, shown by the area drawn again or from the page's picture, and the one undo
// step undoes and redoes it to the bit.
TEST(MoveUndoTest, ADragOfEverythingMovesAsEachObjectOnItsOwnWould)
{
    struct Case {
        const char* name;
        bool squaresAlone;
        bool fromPicture;
    };
    for (const Case c :
         {Case {"squares, area drawn", true, false}, Case {"squares, from the picture", true, true},
          Case {"squares, gradients and a group", false, false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MovedPage> page = c.squaresAlone
            ? std::make_unique<MovedPage>(MovedPage::SquaresAlone {})
            : std::make_unique<MovedPage>(true, false);
        MovedPage& w = *page;
        w.window.ShowWorkspace();
        CZM_TalvoControlMatUI& canvas = w.Canvas();
        if (c.fromPicture)
            canvas.SetDeferredDrawThreshold(0.0);
        QApplication::processEvents();
        const MovedPage::State before = w.Now();
        CZM_TalvoSelection& selection = w.Page().GetSelection();
        // Pressed inside the first square, twice as far across as down, in four steps; with
        // `eachOnItsOwn`, the objects are moved where the steps took them before the release.
        const auto drag = [&](bool eachOnItsOwn) {
            const QPoint at = w.At(6.8 * kMm, 8.0 * kMm);
            (void)canvas.OnMouseDown(at.x(), at.y(), 0);
            for (int step = 1; step <= 4; ++step)
                (void)canvas.OnMouseMoved(at.x() + 13 * step, at.y() + 6 * step, 0);
            if (eachOnItsOwn)
                CZM_CanvasTools::Of(canvas).moving.Apply(selection, w.Page().GetRoot().GetTreeRevision());
            (void)canvas.OnMouseReleased(at.x() + 52, at.y() + 24, 0);
            QApplication::processEvents();
        };
        const int position = w.UndoPosition();
        drag(true);
        ASSERT_FALSE(selection.LastChangeWasBatchMove());
        ASSERT_EQ(w.UndoPosition(), position + 1);
        const MovedPage::State each = w.Now();
        ASSERT_NE(each.exactly, before.exactly);
        w.Command(cmd::Undo);
        ASSERT_EQ(w.Exactly(), before.exactly);

        drag(false);
        EXPECT_EQ(selection.LastChangeWasBatchMove(), c.squaresAlone);
        EXPECT_EQ(w.UndoPosition(), position + 1);
        const MovedPage::State moved = w.Now();
        EXPECT_EQ(moved.exactly, each.exactly);
        EXPECT_EQ(moved.saved, each.saved) << FirstDifference(each.saved, moved.saved);
        for (int round = 0; round < 2; ++round) {
            w.Command(cmd::Undo);
            EXPECT_EQ(w.Exactly(), before.exactly) << round;
            EXPECT_EQ(w.SavedForm(), before.saved) << round;
            w.Command(cmd::Redo);
            EXPECT_EQ(w.Exactly(), moved.exactly) << round;
            EXPECT_EQ(w.SavedForm(), moved.saved) << round;
        }
        EXPECT_EQ(selection.GetCount(), w.Page().GetRoot().GetChildCount()) << "still all selected";
    }
}

TEST(MoveUndoTest, ANudgeKeepsTheSquaresAsOneOffsetAndTheRestAsTransforms)
{
    MovedPage w(true);
    const MovedPage::State before = w.Now();
    w.Key(Qt::Key_Right);
    const MovedPage::State after = w.Now();
    const auto* step = dynamic_cast<const CZM_UndoAction_Talvo*>(w.window.GetUndoManager()->GetUndoAction());
    ASSERT_NE(step, nullptr);
    const std::string file = ReadFileBytes(step->GetItemFilePath().GetFsPath());
    const auto count = [&file](const std::string& text) {
        int found = 0;
        for (std::size_t at = file.find(text); at != std::string::npos; at = file.find(text, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("<item t=\"19\""), 1) << file;
    // The gradient squares and the group.
    EXPECT_EQ(count("<item t=\"8\""), 3) << file;
    // The plain squares, those of the layer among them, in the order of the selection.
    std::vector<int> ids;
    int plain = 0;
    const CZM_TalvoSelection& selection = w.Page().GetSelection();
    const auto note = [&](const CZM_TalvoObject& object) {
        if (w.MovesAsAnOffset(object)) {
            ids.push_back(object.GetId());
            ++plain;
        }
    };
    for (int i = 0; i < selection.GetCount(); ++i) {
        note(*selection.GetAt(i));
        if (selection.GetAt(i)->GetKind() == CZM_ObjectKind::LayerFolder)
            for (const auto& child : selection.GetAt(i)->Children())
                note(*child);
    }
    EXPECT_EQ(plain, 12);
    EXPECT_EQ(MovedIds(file), ids) << file;
    // The move keeps the places of the square that would not come back exactly, its only run.
    const auto at
        = static_cast<std::size_t>(std::find(ids.begin(), ids.end(), w.Inexact().GetId()) - ids.begin());
    ASSERT_LT(at, ids.size());
    EXPECT_NE(file.find(" placed=\"" + std::to_string(at) + " 1 "), std::string::npos) << file;
    EXPECT_EQ(count(" placed=\""), 1) << file;

    w.Command(cmd::Undo);
    EXPECT_EQ(w.Exactly(), before.exactly);
    EXPECT_EQ(w.SavedForm(), before.saved) << FirstDifference(before.saved, w.SavedForm());
    w.Command(cmd::Redo);
    EXPECT_EQ(w.Exactly(), after.exactly);
    EXPECT_EQ(w.SavedForm(), after.saved) << FirstDifference(after.saved, w.SavedForm());
}

/// Shows the window, takes the arrow tool and selects everything through the window's command; the
/// Position panel that then shows the selection, or null when the command fails.
CZM_TalvoPropertiesSectionUI4PosSize* SelectEverythingWithTheArrow(EditingWindow& w)
{
    w.window.ShowWorkspace();
    w.window.SelectToolById(CZM_ToolKind::Arrow);
    if (!w.window.OnCommand(cmd::SelectAll))
        return nullptr;
    QApplication::processEvents();
    return w.window.GetPropertiesUI()->GetSectionAs<CZM_TalvoPropertiesSectionUI4PosSize>(
        CZM_PropertiesEntryKind::Position);
}

// Pages as an imported drawing holds them: each a group placed by its own matrix, its shapes in a
// group inside it under a clip outline the size of the page. Moved by the arrow keys, a drag, undo
// and redo, the selection's box is the union of the shapes' own boxes at every step, and the
// Position panel's X reads its left.
TEST(MoveUndoTest, ThePositionOfClippedPagesFollowsTheirShapesThroughEveryMove)
{
    EditingWindow w;
    ThePreferences().arrowKeyIncrement = 0.1;
    ThePreferences().snapObjects = false;
    ThePreferences().snapGrid = false;
    std::vector<const CZM_TalvoObject*> shapes;
    for (int page = 0; page < 3; ++page) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        CZM_TalvoObject* clipped = group->AddChild(std::make_unique<CZM_TalvoObjectGroup>());
        (void)clipped->AddChild(RectInches<CZM_TalvoObjectClipShape>(0, 0, 2, 3));
        shapes.push_back(clipped->AddChild(RectInches(0.5, 0.5, 1.5, 1.0)));
        shapes.push_back(clipped->AddChild(RectInches(0.4, 1.2, 1.2, 2.5)));
        CZM_TalvoObject* top = group.get();
        ASSERT_TRUE(w.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        top->Translate(1.0 + 2.5 * page, 0.5, CZM_TransformFlags::Store);
    }
    CZM_TalvoPropertiesSectionUI4PosSize* position = SelectEverythingWithTheArrow(w);
    ASSERT_NE(position, nullptr);
    CZM_DialogDriver fields(*position);
    CZM_TalvoControlMatUI& canvas = w.Canvas();
    const std::function<void()> steps[] = {
        [&] { w.Key(Qt::Key_Right); },
        [&] { w.Key(Qt::Key_Right); },
        [&] { w.Key(Qt::Key_Left); },
        [&] { w.Key(Qt::Key_Down); },
        [&] {
            const QPoint at = w.At(2.0, 1.2);
            (void)canvas.OnMouseDown(at.x(), at.y(), 0);
            for (int step = 1; step <= 4; ++step)
                (void)canvas.OnMouseMoved(at.x() + 12 * step, at.y() + 5 * step, 0);
            (void)canvas.OnMouseReleased(at.x() + 48, at.y() + 20, 0);
            QApplication::processEvents();
        },
        [&] {
            ASSERT_TRUE(w.window.OnCommand(cmd::Undo));
            QApplication::processEvents();
        },
        [&] {
            ASSERT_TRUE(w.window.OnCommand(cmd::Redo));
            QApplication::processEvents();
        },
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        steps[k]();
        CZM_Bounds united = shapes.front()->GetTightBox();
        for (const CZM_TalvoObject* shape : shapes)
            united.Unite(shape->GetTightBox());
        constexpr double u = CZM_TalvoObject::kUnitsPerInch;
        const CZM_CornerRect box = w.Page().GetSelection().GetBoundsInUnits();
        EXPECT_NEAR(box.x1, united.left / u, 1e-9) << "step " << k;
        EXPECT_NEAR(box.y1, united.top / u, 1e-9) << "step " << k;
        EXPECT_NEAR(box.x2, united.right / u, 1e-9) << "step " << k;
        EXPECT_NEAR(box.y2, united.bottom / u, 1e-9) << "step " << k;
        const std::string x = fields.Text(FourCharCode("ePsx"));
        EXPECT_NEAR(std::strtod(x.c_str(), nullptr), united.left / u, 0.0005) << "step " << k << ": " << x;
    }
    // The keys' steps took the shapes 0.1 in right and down, the drag half an inch right.
    EXPECT_NEAR(shapes.front()->GetTightBox().left / CZM_TalvoObject::kUnitsPerInch,
                1.6 + 48 / (96 * canvas.GetZoom()), 1e-6);
}

// A drawing imported as one large group, dragged, then clicked: the click passes the group's
// matrix down to its squares. Undo through the window's command puts every square back where it
// lay before the drag, and the Position panel reads it; Redo moves them once, not twice.
TEST(MoveUndoTest, TheUndoOfADragOfALargeGroupOutlastsAClickOnIt)
{
    EditingWindow w;
    ThePreferences().snapObjects = false;
    ThePreferences().snapGrid = false;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 20; ++column)
            (void)(group->AddChild(
                RectInches(1 + column * 0.18, 1 + row * 0.18, 1.12 + column * 0.18, 1.12 + row * 0.18)));
    const CZM_TalvoObject* drawing = group.get();
    ASSERT_TRUE(w.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    CZM_TalvoPropertiesSectionUI4PosSize* position = SelectEverythingWithTheArrow(w);
    ASSERT_NE(position, nullptr);
    CZM_DialogDriver fields(*position);
    CZM_TalvoControlMatUI& canvas = w.Canvas();
    constexpr double u = CZM_TalvoObject::kUnitsPerInch;
    const auto firstLeft = [&] { return drawing->GetTightBox().left / u; };
    const auto panelX = [&] { return std::strtod(fields.Text(FourCharCode("ePsx")).c_str(), nullptr); };
    const double unmoved = firstLeft();
    const QPoint at = w.At(1.06, 1.06);  // on the first square
    (void)canvas.OnMouseDown(at.x(), at.y(), 0);
    for (int step = 1; step <= 4; ++step)
        (void)canvas.OnMouseMoved(at.x() + 12 * step, at.y() + 5 * step, 0);
    (void)canvas.OnMouseReleased(at.x() + 48, at.y() + 20, 0);
    QApplication::processEvents();
    const double moved = firstLeft();
    ASSERT_NEAR(moved, unmoved + 48 / (96 * canvas.GetZoom()), 1e-6);
    // The click, where the drag left the first square.
    (void)canvas.OnMouseDown(at.x() + 48, at.y() + 20, 0);
    (void)canvas.OnMouseReleased(at.x() + 48, at.y() + 20, 0);
    QApplication::processEvents();
    EXPECT_NEAR(firstLeft(), moved, 1e-9);
    ASSERT_TRUE(w.window.OnCommand(cmd::Undo));
    QApplication::processEvents();
    EXPECT_NEAR(firstLeft(), unmoved, 1e-9);
    EXPECT_NEAR(panelX(), unmoved, 0.0005);
    ASSERT_TRUE(w.window.OnCommand(cmd::Redo));
    QApplication::processEvents();
    EXPECT_NEAR(firstLeft(), moved, 1e-9);
    EXPECT_NEAR(panelX(), moved, 0.0005);
}

// A nudge takes what Select All or the last nudge read of the selection (each object's id, each
// moving alone on the page) while it still stands. The undo of a step that only moved exactly the
// listed objects leaves it standing; the undo of a step that did anything more, or moved other
// objects than those listed, has the next nudge read them again. Either way that nudge moves each
// selected square, and only those, and its step lists them in the selection's order.
TEST(MoveUndoTest, ANudgeAfterAnUndoTakesTheLastReadingOnlyWhereTheUndoMovedTheListingAlone)
{
    enum class Before { NudgeOfAll, NudgeOfSome, NudgeThenAdded, NudgeWithATransform, NudgeThenGradient };
    const struct {
        const char* name;
        Before before;
        bool readingStands;
    } cases[] = {
        {"the undo of a nudge of everything", Before::NudgeOfAll, true},
        {"the undo of a nudge of some, everything selected after it", Before::NudgeOfSome, false},
        {"the undo of a nudge of everything, a square added and selected after it", Before::NudgeThenAdded,
         false},
        {"the undo of a nudge whose step moved a group by its matrix", Before::NudgeWithATransform, false},
        {"the undo of a nudge of everything, a square given a gradient after it by no step",
         Before::NudgeThenGradient, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditingWindow w;
        const auto command = [&w](std::uint32_t code) {
            EXPECT_TRUE(w.window.OnCommand(code));
            QApplication::processEvents();
        };
        ThePreferences().arrowKeyIncrement = kStep;
        std::vector<CZM_TalvoObject*> squares;
        const auto add = [&](double left, double top) {
            std::unique_ptr<CZM_TalvoObject> square = RectInches(left, top, left + 0.4, top + 0.4);
            squares.push_back(square.get());
            EXPECT_TRUE(w.Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
        };
        for (int i = 0; i < 6; ++i)
            add(0.5 + i * 0.6, 0.5);
        const CZM_TalvoObject* group = nullptr;
        if (c.before == Before::NudgeWithATransform) {
            // A group is moved by its matrix, in an item of its own beside the move of the
            // squares; the move keeps the places of a square whose move would not come back
            // exactly.
            squares[2]->Translate(0.001, 0.001, CZM_TransformFlags::Store);
            auto pair = std::make_unique<CZM_TalvoObjectGroup>();
            pair->AddChild(RectInches(0.5, 1.5, 0.7, 1.7));
            pair->AddChild(RectInches(0.8, 1.5, 1.0, 1.7));
            group = pair.get();
            EXPECT_TRUE(w.Page().AddLayer(std::move(pair), CZM_LayerFlags::None, nullptr));
        }
        w.window.ShowWorkspace();
        w.window.SelectToolById(CZM_ToolKind::Arrow);
        command(cmd::SelectAll);
        CZM_TalvoSelection& selection = w.Page().GetSelection();
        if (c.before == Before::NudgeOfSome) {
            selection.Clear();
            selection.Add(squares[1], false, false);
            selection.Add(squares[4], false, false);
        }
        w.Key(Qt::Key_Right);
        if (c.before == Before::NudgeThenAdded)
            add(0.5, 1.5);
        if (c.before == Before::NudgeThenGradient) {
            CZM_TalvoGradient fill;
            fill.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
            const CZM_Bounds box = squares[3]->GetTightBox();
            ASSERT_TRUE(squares[3]->SetFillGradient(&fill, &box));
            squares[3]->SetFillType(CZM_FillType::Gradient);
        }
        if (c.before != Before::NudgeOfAll)
            command(cmd::SelectAll);
        command(cmd::Undo);
        EXPECT_EQ(selection.NudgeReadingStands(), c.readingStands);

        std::vector<double> lefts;
        std::vector<int> listed;
        for (const CZM_TalvoObject* square : squares)
            lefts.push_back(square->GetLeft());
        // The ramp moves as far as its square.
        const auto ramp = [&] { return squares[3]->GetFillGradient()->GetCurrentPoints().a.x; };
        const bool gradient = c.before == Before::NudgeThenGradient;
        const double rampBefore = gradient ? ramp() : 0.0;
        for (const CZM_TalvoObject* object : selection.Objects())
            listed.push_back(object->GetId());
        w.Key(Qt::Key_Right);
        for (std::size_t i = 0; i < squares.size(); ++i) {
            const double moved = squares[i]->IsSelected() ? kStep : 0.0;
            EXPECT_NEAR(squares[i]->GetLeft() - lefts[i], moved, 1e-9) << "square " << i;
        }
        if (gradient) {
            EXPECT_NEAR(ramp() - rampBefore, kStep * CZM_TalvoObject::kUnitsPerInch, 1e-6);
        }
        const auto* step
            = dynamic_cast<const CZM_UndoAction_Talvo*>(w.window.GetUndoManager()->GetUndoAction());
        ASSERT_NE(step, nullptr);
        const std::string file = ReadFileBytes(step->GetItemFilePath().GetFsPath());
        std::vector<int> ids;
        // The group, or a square with its gradient, is an item of its own.
        for (const int id : listed) {
            if ((group == nullptr || id != group->GetId()) && (!gradient || id != squares[3]->GetId()))
                ids.push_back(id);
        }
        EXPECT_EQ(MovedIds(file), ids) << file;
    }
}

}  // namespace
