// Seeded random editing: every stage of a long edit comes back exactly through undo and redo, and
// the final document survives a save and a reopen.
#include "document/text/text_object_hooks.h"
#include "objects/text/font_manager.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "text_undo_fixture.h"
#include "undo_fixtures.h"

#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using marlo::test::DescribePage;
using marlo::test::MakeRectInches;
using marlo::test::Render;
using marlo::test::UndoFixture;

namespace {

constexpr auto kMove = CZM_TransformFlags::Store;

/// A document as one stage of the edit leaves it. Selections are kept per page: an undo gives
/// back the selection of the pages its step changed, while selecting on other pages is no step.
struct Stage {
    std::string pages;
    std::map<int, std::string> selections;
    std::vector<std::uint8_t> pixels;
};

// Trees are joined in page order, so pages that swap places show as a difference. Selections are
// keyed by page id instead of index, because deleting a page shifts the indices of those behind
// it.
Stage StageOf(const CZM_TalvoDocument& document)
{
    Stage stage;
    for (int i = 0; i < document.GetPageCount(); ++i) {
        const CZM_TalvoPage& page = *document.GetPageAt(i);
        stage.pages += DescribePage(page, false);
        stage.selections[page.GetId()] = marlo::test::DescribeSelection(page);
    }
    stage.pixels = Render(document, 160);
    return stage;
}

/// The stages agree in trees and pixels, and in the selections of the pages the step changed.
::testing::AssertionResult SameStage(const Stage& now, const Stage& expected, const std::vector<int>& pages)
{
    if (now.pages != expected.pages)
        return ::testing::AssertionFailure() << "trees differ:\n" << now.pages << "----\n" << expected.pages;
    if (now.pixels != expected.pixels)
        return ::testing::AssertionFailure() << "pixels differ";
    // An id missing on both sides counts as agreement, as when the page a step added is gone again
    // after its undo. An id found on one side alone is a difference.
    for (int id : pages) {
        const auto a = now.selections.find(id);
        const auto b = expected.selections.find(id);
        if ((a == now.selections.end()) != (b == expected.selections.end())
            || (a != now.selections.end() && a->second != b->second))
            return ::testing::AssertionFailure() << "selection of page " << id << " differs";
    }
    return ::testing::AssertionSuccess();
}

/// Every object of the page below its root, in pre-order.
std::vector<CZM_TalvoObject*> ObjectsOf(CZM_TalvoPage& page)
{
    std::vector<CZM_TalvoObject*> out;
    std::vector<CZM_TalvoObject*> stack {&page.GetRoot()};
    while (!stack.empty()) {
        CZM_TalvoObject* object = stack.back();
        stack.pop_back();
        if (object != &page.GetRoot())
            out.push_back(object);
        // Glyphs are edited through their text, never picked as objects.
        if (CZM_TalvoObjectGroupText::FromObject(object))
            continue;
        // Children go on the stack in reverse so that the first is popped first. For a root
        // holding A (with B and C) and D, the result is A, B, C, D. The editor picks by index in
        // this list, so a change of order changes what a seed does.
        for (auto it = object->Children().rbegin(); it != object->Children().rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

/// The number that starts at `at`, if one does: its text, and whether it is a real.
std::optional<std::pair<std::string_view, bool>> NumberAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    if (end < text.size() && text[end] == '-')
        ++end;
    // `digits` marks where the first digit must stand, after the optional minus. The check after
    // the loop uses it to turn away a lone minus and words that begin with 'e', which the loop
    // would otherwise take as part of a number.
    const std::size_t digits = end;
    bool real = false;
    // A sign inside the number is taken only right after an 'e': "1e-5" is one number, while "3-4"
    // ends after the 3 and gives -4 on the next call.
    while (end < text.size()
           && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.'
               || text[end] == 'e' || ((text[end] == '-' || text[end] == '+') && text[end - 1] == 'e'))) {
        real = real || text[end] == '.' || text[end] == 'e';
        ++end;
    }
    if (end == digits || std::isdigit(static_cast<unsigned char>(text[digits])) == 0)
        return std::nullopt;
    return std::make_pair(text.substr(at, end - at), real);
}

/// True when the descriptions agree word for word, whole numbers exactly and reals to the six
/// digits a project file keeps of a transform.
bool SameToSixDigits(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto x = NumberAt(a, i);
        const auto y = NumberAt(b, j);
        if (x && y) {
            if (x->first != y->first) {
                // Two whole numbers that differ in text fail at once. If either one is a real,
                // both are compared by value, so "3" still matches "2.99999", which a writer of
                // six digits may turn into the other.
                if (!x->second && !y->second)
                    return false;
                const double u = std::strtod(std::string(x->first).c_str(), nullptr);
                const double v = std::strtod(std::string(y->first).c_str(), nullptr);
                // The tolerance is relative, with a floor of 2e-5 for values below one. 250.001
                // and 250.004 differ by 0.003 and pass, as 2e-5 * 250.004 allows about 0.005; 0.5
                // and 0.5001 fail.
                if (std::fabs(u - v) > 2e-5 * std::max({1.0, std::fabs(u), std::fabs(v)}))
                    return false;
            }
            // Each side advances by its own length, since equal values may be written with
            // different numbers of characters.
            i += x->first.size();
            j += y->first.size();
            continue;
        }
        if (a[i] != b[j])
            return false;
        ++i;
        ++j;
    }
    // Both texts must be used up, or a description that is only the beginning of the other would
    // pass.
    return i == a.size() && j == b.size();
}

// Drives one document through random commands. A single generator supplies the page, the command,
// its objects and its amounts, so a seed repeats the same edit with the same build, and one draw
// added or removed anywhere changes what follows it. The fixture is held by reference and must
// outlive the editor.
class RandomEditor {
public:
    using GlyphMaker = std::function<std::unique_ptr<CZM_TalvoObject>(char)>;

    RandomEditor(UndoFixture& f, unsigned seed, GlyphMaker glyph)
        : f_(f)
        , random_(seed)
        , glyph_(std::move(glyph))
    { }

    // Gives 0 to count - 1. The count must be at least 1, as the distribution is undefined for an
    // empty range; code that picks from a list of objects checks that it isn't empty first.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    double Real(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

    // Set by Step, also when no step was made; the test keeps it beside the stages to name the
    // command in a failure.
    int lastKind = -1;

    /// One random command on a random page, through the manager as the workspace runs them;
    /// `start` is the document as the command found it. False when the command changed nothing
    /// (no step was made).
    bool Step(Stage& start)
    {
        // The page is chosen first because Prepare, Edit and their helpers all work on the current
        // page.
        f_.document.SetCurrentPageIndex(Pick(f_.document.GetPageCount()));
        const int countBefore = f_.manager.GetActionCount();
        // The range must match the cases of Edit, 0 to 12. A new command needs a higher count here
        // and a case there, and one in Prepare if it acts on a selection.
        const int kind = Pick(13);
        lastKind = kind;
        // Selecting comes before the stage is taken, so the selection belongs to what the undo has
        // to give back.
        Prepare(kind);
        start = StageOf(f_.document);
        // Kind 10 passes no action to its edits, so they record no items, and the whole page has
        // to be kept for its undo.
        CZM_UndoMode mode = kind == 10 ? CZM_UndoMode::WholePage : CZM_UndoMode::Items;
        EXPECT_TRUE(f_.Command([&](CZM_UndoAction_Talvo& a) { Edit(kind, a); }, mode)) << "kind " << kind;
        return f_.manager.GetActionCount() != countBefore;
    }

private:
    CZM_TalvoPage& Page() { return f_.page(); }

    std::unique_ptr<CZM_TalvoObject> RandomRect()
    {
        const double x = Real(0.0, 1.2);
        const double y = Real(0.0, 1.2);
        auto shape = MakeRectInches(x, y, x + Real(0.05, 0.4), y + Real(0.05, 0.4));
        // The top byte stays FF, so the fill is opaque whatever colour is drawn.
        shape->SetFillColor(0xFF000000 | static_cast<std::uint32_t>(Pick(0xFFFFFF)));
        return shape;
    }

    /// Selects objects anywhere in the tree, or (as the arrow tool does) layers alone.
    void SelectRandom(int count, bool layersOnly = false)
    {
        CZM_TalvoSelection& selection = Page().GetSelection();
        selection.Clear();
        std::vector<CZM_TalvoObject*> objects = ObjectsOf(Page());
        // A layer here is a direct child of the page's root; objects inside groups drop out.
        if (layersOnly)
            std::erase_if(objects,
                          [this](CZM_TalvoObject* o) { return o->GetParent() != &Page().GetRoot(); });
        // Objects are drawn with replacement, so the same one may come up twice and `count` is an
        // upper limit. A page without objects leaves the selection empty.
        for (int i = 0; i < count && !objects.empty(); ++i)
            selection.Add(objects[static_cast<std::size_t>(Pick(static_cast<int>(objects.size())))], false,
                          true);
    }

    /// What the user does before the command: picking the objects it acts on.
    void Prepare(int kind)
    {
        switch (kind) {
        case 3:
            SelectRandom(1 + Pick(3));
            break;
        case 5:
            SelectRandom(1 + Pick(2), true);
            break;
        case 6:
        case 7:
            SelectRandom(1);
            break;
        case 11: {
            // Typing goes into a text selected alone, else into a new one.
            std::vector<CZM_TalvoObject*> texts = ObjectsOf(Page());
            std::erase_if(texts, [](CZM_TalvoObject* o) { return !CZM_TalvoObjectGroupText::FromObject(o); });
            Page().GetSelection().Clear();
            // Where the page has texts, two draws in three select one of them; otherwise the
            // selection stays empty and the glyph starts a new text.
            if (!texts.empty() && Pick(3) > 0)
                Page().GetSelection().Add(
                    texts[static_cast<std::size_t>(Pick(static_cast<int>(texts.size())))], false, true);
            break;
        }
        case 12:
            SelectRandom(1, true);
            break;
        default:
            break;
        }
    }

    void Edit(int kind, CZM_UndoAction_Talvo& a)
    {
        const std::vector<CZM_TalvoObject*> objects = ObjectsOf(Page());
        // Drawn for each kind, including those that don't use it, and null on an empty page. It is
        // a plain pointer into the tree, not to be used once the object is deleted.
        CZM_TalvoObject* any = objects.empty()
            ? nullptr
            : objects[static_cast<std::size_t>(Pick(static_cast<int>(objects.size())))];
        switch (kind) {
        case 0:
            Page().AddLayer(RandomRect(), CZM_LayerFlags::NextColor, &a);
            break;
        case 1: {
            // The first arm is converted to the base pointer by hand, because pointers to two
            // sibling classes have no common type for the conditional; the second arm then
            // converts by itself.
            auto container = Pick(2) == 0
                ? std::unique_ptr<CZM_TalvoObject>(std::make_unique<CZM_TalvoObjectGroup>())
                : std::make_unique<CZM_TalvoObjectGroupFolder>();
            for (int i = 1 + Pick(3); i > 0; --i)
                container->AddChild(RandomRect());
            Page().AddLayer(std::move(container), CZM_LayerFlags::NextColor, &a);
            break;
        }
        case 2:
            if (any)
                Page().DeleteLayer(any, &a);
            break;
        case 3:
            Page().DeleteSelected(&a);
            break;
        case 4:
            if (any)
                Page().DuplicateObjects(any, &a);
            break;
        case 5:
            // The transform is begun before the objects move and its undo items are added after
            // they have moved. Kinds 6 and 7 go the other way round and add their items before the
            // first change.
            Page().GetSelection().BeginTransform();
            for (int i = 0; i < Page().GetSelection().GetCount(); ++i) {
                CZM_TalvoObject* object = Page().GetSelection().GetAt(i);
                if (Pick(2) == 0)
                    object->Translate(Real(-20, 20), Real(-20, 20), kMove);
                else
                    object->RotateAboutCenter(Real(-90, 90), 0.0, kMove);
            }
            Page().GetSelection().AddTransformUndoItems(a);
            break;
        case 6:
            Page().GetSelection().AddAppearanceUndoItems(a);
            for (int i = 0; i < Page().GetSelection().GetCount(); ++i) {
                Page().GetSelection().GetAt(i)->SetFillColor(0xFF000000
                                                             | static_cast<std::uint32_t>(Pick(0xFFFFFF)));
                Page().GetSelection().GetAt(i)->SetStrokeWidth(Real(0.5, 3.0));
            }
            break;
        case 7:
            Page().GetSelection().AddAppearanceSimpleUndoItems(a, 1);
            for (int i = 0; i < Page().GetSelection().GetCount(); ++i)
                Page().GetSelection().GetAt(i)->SetFillColor(0xFF000000
                                                             | static_cast<std::uint32_t>(Pick(0xFFFFFF)));
            break;
        case 8:
            // Pages stop at five, which keeps the describing and rendering of each stage small. At
            // the limit the command does nothing.
            if (f_.document.GetPageCount() < 5) {
                (void)f_.document.AppendPage(f_.document.CreatePage());
                a.RecordAddPage(Page());
            }
            break;
        case 9:
            f_.document.DeletePage(&Page(), &a);
            break;
        case 11:
            // Picks 'A', 'B', a space or 'a'; the index never reaches the terminating null.
            Page().AddLayer(glyph_("AB a"[Pick(4)]), CZM_LayerFlags::NextColor, &a);
            break;
        case 12:
            // The layer Prepare selected may be any object, not just a text.
            Page().GetSelection().SetFontSize(Real(0.5, 2.0), true, &a);
            break;
        case 10:
            // A whole-page command: edits that record nothing themselves.
            if (any)
                Page().DeleteLayer(any, nullptr);
            Page().AddLayer(RandomRect(), CZM_LayerFlags::NextColor, nullptr);
            // Selecting again after the change gives the step a selection at its end that differs
            // from the one it began with, so redo has one to bring back.
            SelectRandom(1);
            break;
        }
    }

    UndoFixture& f_;
    std::mt19937 random_;
    GlyphMaker glyph_;
};

class RandomEdits : public marlo::test::TextUndoFixture, public ::testing::WithParamInterface<unsigned> { };

TEST_P(RandomEdits, UndoAllRedoAllSaveAndReopenGiveEveryStageBack)
{
    UndoFixture f;
    f.Add(MakeRectInches(0.2, 0.2, 0.8, 0.8));
    RandomEditor editor(f, GetParam(), [this](char c) -> std::unique_ptr<CZM_TalvoObject> {
        return Glyph(static_cast<std::uint8_t>(c), 0.3);
    });
    // Entry i of the three lists belongs to step i of the manager. Both ends are kept because
    // before[i + 1] can differ from after[i]: Prepare changes selections between steps, and that
    // is no step of its own.
    std::vector<Stage> before;
    std::vector<Stage> after;
    std::vector<int> kinds;
    for (int step = 0; step < 45; ++step) {
        Stage start;
        // A command that made no step is left out of the lists, which would otherwise run out of
        // line with the manager's steps.
        if (!editor.Step(start))
            continue;
        before.push_back(std::move(start));
        kinds.push_back(editor.lastKind);
        after.push_back(StageOf(f.document));
    }
    // Of 45 commands at least 20 must have made a step, so that a seed can't pass with hardly any
    // editing.
    ASSERT_GE(after.size(), 20u);
    // The indexing below rests on one undo step for each recorded stage.
    ASSERT_EQ(f.manager.GetActionCount(), static_cast<int>(after.size()));

    const auto selectionPages = [](const CZM_UndoAction* action) {
        return static_cast<const CZM_UndoAction_Talvo*>(action)->GetSelectionPageIds();
    };
    // Counts down without passing below zero in an unsigned index: with three steps it visits 2, 1
    // and 0.
    for (std::size_t i = after.size(); i-- > 0;) {
        // Read before the undo, since afterwards the manager's undo action is the next older step,
        // or there is none.
        const std::vector<int> pages = selectionPages(f.manager.GetUndoAction());
        ASSERT_TRUE(f.manager.Undo()) << "undo " << i;
        ASSERT_TRUE(SameStage(StageOf(f.document), before[i], pages))
            << "undo " << i << " of kind " << kinds[i];
    }
    EXPECT_FALSE(f.manager.CanUndo());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::vector<int> pages = selectionPages(f.manager.GetRedoAction());
        ASSERT_TRUE(f.manager.Redo()) << "redo " << i;
        ASSERT_TRUE(SameStage(StageOf(f.document), after[i], pages))
            << "redo " << i << " of kind " << kinds[i];
    }

    const std::filesystem::path file = f.root / "edited.drelm4";
    CZM_TalvoDrelmV4 writer;
    ASSERT_TRUE(writer.Save(file, f.document, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview)));
    CZM_TalvoDocument reopened;
    CZM_TalvoDrelmV4 reader;
    ASSERT_TRUE(reader.Load(file, reopened, 0));
    // The project file keeps transforms to six digits (its format), outlines exactly.
    const Stage saved = StageOf(f.document);
    const Stage read = StageOf(reopened);
    EXPECT_TRUE(SameToSixDigits(read.pages, saved.pages)) << read.pages << "\n----\n" << saved.pages;
    EXPECT_EQ(read.selections, saved.selections);
    // Stops the test here if the sizes differ, as the loop below indexes both buffers by the
    // length of one.
    ASSERT_EQ(read.pixels.size(), saved.pixels.size());
    int worst = 0;
    for (std::size_t i = 0; i < read.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(read.pixels[i]) - int(saved.pixels[i])));
    // Transforms come back rounded, which can shift the shade of an edge slightly, so a colour
    // byte may be off by up to 2 of 255.
    EXPECT_LE(worst, 2) << "largest difference of a colour byte";
}

// The end of the range is excluded: seeds 1 to 12, each a test of its own.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Range(1u, 13u));

}  // namespace
