// A step that places objects' matrices (a flip, a turn, an alignment) keeps what its undo and redo
// need in memory for the step's next apply: the matrices as its file reads them back, and a move
// of several of the objects by one offset as its item holds it. What that gives back is what
// reading the step's file gives back, to the bit of every matrix, in the saved project's bytes,
// the page's tree and its pixels, and either gives back the page as it stood at that end.
#include "document/document_fixtures.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "objects/styles/gradient.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "saved_form.h"
#include "undo_fixtures.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::UndoFixture;

namespace {

void AddMatrix(const CZM_Matrix& matrix, std::string& out)
{
    for (const auto& row : matrix.m)
        for (const double cell : row)
            out += marlo::test::Exact(cell);
}

/// Each object's matrix, its fill ramp's and its transform settings to the bit: the saved form
/// and the description round their reals.
void AddTransforms(const CZM_TalvoObject& object, std::string& out)
{
    out += " [";
    AddMatrix(object.GetMatrix(), out);
    if (const CZM_TalvoGradient* gradient = object.GetFillGradient()) {
        out += " ramp";
        AddMatrix(gradient->GetCurrentMatrix(), out);
    }
    out += ' ' + std::to_string(static_cast<int>(object.GetRotateType()))
        + (object.GetKeepAspectRatio() ? " kept" : " free") + ']';
    for (const auto& child : object.Children())
        AddTransforms(*child, out);
}

std::string StateOf(UndoFixture& f)
{
    std::string more = "transforms";
    AddTransforms(f.page().GetRoot(), more);
    more += marlo::test::PixelsLine(f);
    return marlo::test::Renumbered(marlo::test::DescribePage(f.page()) + marlo::test::SavedDocument(f, true))
        + more;
}

/// The object put on the page and added to its selection; null when the page refused it.
CZM_TalvoObject* AddSelected(UndoFixture& f, std::unique_ptr<CZM_TalvoObject> object)
{
    CZM_TalvoObject* placed = f.Add(std::move(object));
    if (placed != nullptr)
        f.page().GetSelection().Add(placed, false, true);
    return placed;
}

/// Squares at (x, y) inches, half an inch wide, every one selected.
std::function<void(UndoFixture&)> Squares(std::vector<std::pair<double, double>> places)
{
    return [places](UndoFixture& f) {
        for (const auto& [x, y] : places)
            ASSERT_NE(AddSelected(f, MakeRectInches(x, y, x + 0.5, y + 0.5)), nullptr);
    };
}

/// A square with a fill ramp, selected.
void ARampedSquare(UndoFixture& f)
{
    CZM_TalvoObject* square = AddSelected(f, MakeRectInches(0.5, 0.5, 2.0, 1.0));
    ASSERT_NE(square, nullptr);
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
    const CZM_Bounds box = square->GetTightBox();
    ASSERT_TRUE(square->SetFillGradient(&gradient, &box));
    square->SetFillType(CZM_FillType::Gradient);
}

/// A group of two squares and a group of one inside it, selected.
void GroupsOfSquares(UndoFixture& f)
{
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    inner->AddChild(MakeRectInches(2.0, 0.0, 2.5, 0.75));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.0, 0.0, 1.0, 1.0));
    group->AddChild(MakeRectInches(1.5, 0.25, 1.75, 1.5));
    group->AddChild(std::move(inner));
    ASSERT_NE(AddSelected(f, std::move(group)), nullptr);
}

TEST(TransformKept, AnUndoAndRedoFromTheKeptMatricesOrTheFileGiveThePageAsItStood)
{
    constexpr marlo::test::KeptApplies kAll = marlo::test::kKeptAtEveryApply;
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        std::function<void(CZM_TalvoSelection&)> edit;
        // Whether each apply, undo, redo, undo, redo, takes what the step keeps in memory.
        marlo::test::KeptApplies kept;
        // Done between the step and its first undo: an object changed with no step of its own.
        std::function<void(UndoFixture&)> between = {};
        // Done to each listed object once the edit laid it out.
        std::function<void(CZM_TalvoObject&)> laidOut = {};
    };
    const auto flip
        = [](CZM_TalvoSelection& selection) { selection.FlipHorizontal(true, selection.GetCenter().x); };
    const auto turn = [](double degrees) { return [degrees](CZM_TalvoSelection& s) { s.Rotate(degrees); }; };
    const auto alignLeft = [](CZM_TalvoSelection& s) { s.AlignLeftIn(s.GetBoundsInUnits()); };
    const std::vector<Case> cases {
        {"squares flipped", Squares({{0.5, 0.5}, {1.5, 0.75}}), flip, kAll},
        // Cells no decimal of a few digits writes.
        {"squares turned", Squares({{0.5, 0.5}, {1.5, 0.75}}), turn(1.0 / 3.0), kAll},
        // The two squares of the middle column move by one offset, in a move item; the far one by
        // another, and the left one not at all, each in a transform item.
        {"squares aligned left", Squares({{0.5, 0.5}, {1.25, 0.0}, {1.25, 1.0}, {2.5, 0.5}}), alignLeft,
         kAll},
        {"groups turned", GroupsOfSquares, turn(35.0), kAll},
        {"a square with a fill ramp turned", ARampedSquare, turn(20.0), kAll},
        // A rotate type and an aspect changed with the matrix are written beside it.
        {"a square skewed free", Squares({{0.5, 0.5}}),
         [](CZM_TalvoSelection& s) {
             CZM_TalvoObject& square = *s.Objects().front();
             square.SetRotateType(CZM_RotateType::Skew);
             square.SetKeepAspectRatio(!square.GetKeepAspectRatio());
             s.RotateXY(15.0, 0.0);
         },
         kAll},
        // The element leaves out a cell equal to the identity's: a negative zero reads back as a
        // zero.
        {"a square flipped into negative zeros",
         Squares({{0.5, 0.5}}),
         flip,
         kAll,
         {},
         [](CZM_TalvoObject& square) {
             CZM_Matrix matrix = square.GetMatrix();
             matrix.m[0][1] = -0.0;
             matrix.m[1][0] = -0.0;
             square.StoreMatrix(matrix);
         }},
        // The undo after the change takes the matrices the file gives; the redo after it, with an
        // object changed since the step, reads the file.
        {"squares turned and one moved before the undo",
         Squares({{0.5, 0.5}, {1.5, 0.75}}),
         turn(30.0),
         {true, false, true, true},
         [](UndoFixture& f) {
             f.page().GetRoot().GetChild(1)->Translate(0.25, 0.0, CZM_TransformFlags::Store);
         }},
    };
    for (const Case& c : cases) {
        // As the commands that place the selection's matrices record them.
        const auto record = [&c](UndoFixture& f, CZM_UndoAction_Talvo& a) {
            CZM_TalvoSelection& selection = f.page().GetSelection();
            (void)selection.BeginTransform();
            selection.PassMatricesToListedMembers();
            c.edit(selection);
            selection.RefreshEditedTopLevelObjects(CZM_TransformFlags::None);
            selection.EndTransform();
            if (c.laidOut)
                for (CZM_TalvoObject* object : selection.Objects())
                    c.laidOut(*object);
            selection.AddTransformUndoItems(a);
        };
        // A negative zero the step left reads back from its file as a zero: the redo gives the
        // page back but for the zero's sign.
        marlo::test::ExpectKeptAsItsFile(c.name, c.page, record, c.kept, c.between, StateOf, !c.laidOut);
    }
}

}  // namespace
