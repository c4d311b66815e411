/*
 * These tests drive a document through its public calls and read back the mat, cut area, zoom,
 * page list, title and fonts. Pages are made by the document itself and handed back to it, so
 * their ids run from 1 in each new document and the tests can state page order as lists of ids.
 * Deletions are checked with and without a recorder, because the recorder changes what is left
 * behind. The cutter margins source and the view zoom belong to classes rather than to one
 * document, so the tests that change them set them back at the end.
 */
#include "document_fixtures.h"
#include "objects/text/text_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::MakeRectInches;
using marlo::test::RecordingUndo;

namespace {

std::vector<int> PageIds(const CZM_TalvoDocument& document)
{
    std::vector<int> ids;
    for (int i = 0; i < document.GetPageCount(); ++i)
        ids.push_back(document.GetPageAt(i)->GetId());
    return ids;
}

// Returns void because ASSERT_TRUE needs it; a failure leaves this helper but not the calling
// test. The last page added ends up as the current one.
void AddPages(CZM_TalvoDocument& document, int count)
{
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
}

}  // namespace

TEST(Document, FreshDocumentHasTheDefaultMatAndNoPages)
{
    CZM_TalvoDocument document;
    EXPECT_EQ(document.GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 12000}));
    EXPECT_EQ(document.GetMatOrientation(), CZM_MatOrientation::Vertical);
    EXPECT_EQ(document.GetUnits(), CZM_DisplayUnits::Inches);
    EXPECT_EQ(document.GetZoom(), 1.0);
    EXPECT_EQ(std::string_view(document.GetTitle()), "Untitled");
    EXPECT_EQ(document.GetPageCount(), 0);
    // With no margins source set, the cut area is the whole mat: 12000 thousandths give a right
    // edge of 12.0 inches.
    EXPECT_EQ(document.GetCutAreaLeft(), 0.0);
    EXPECT_EQ(document.GetCutAreaRight(), 12.0);
    EXPECT_EQ(document.GetCutAreaBottom(), 12.0);
    EXPECT_EQ(document.GetInsertionPoint().x, 0.0);
}

TEST(Document, CutAreaAndInsertionPointFollowTheCutterMargins)
{
    // The margins are in the order left, right, top, bottom, and are set before the document is
    // built.
    CZM_TalvoDocument::SetCutterMarginsSource([] {
        return std::optional<CZM_TalvoCutterMargins>({0.25, 0.5, 0.75, 1.0});
    });
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.SetMatSizeMilli(24000, 12000));
    EXPECT_EQ(document.GetCutAreaLeft(), 0.25);
    // Right and bottom margins are taken off the size as it was set, 24 by 12 inches: 24 - 0.5 =
    // 23.5 and 12 - 1.0 = 11.0.
    EXPECT_EQ(document.GetCutAreaRight(), 23.5);
    EXPECT_EQ(document.GetCutAreaTop(), 0.75);
    EXPECT_EQ(document.GetCutAreaBottom(), 11.0);
    EXPECT_EQ(document.GetInsertionPoint().y, 0.75);
    // The source is held by the class, so it is emptied here to keep these margins out of later
    // tests.
    CZM_TalvoDocument::SetCutterMarginsSource({});
}

TEST(Document, MatAndMaterialSizesAreBounded)
{
    struct Case {
        int width, height;
        bool accepted;
    };
    // Both ends of the range are accepted: 1000 and 1200000 pass, while 999 and 1200001 fail, and
    // one bad side is enough to refuse the pair.
    for (const Case& c : {Case {999, 12000, false}, Case {1200001, 12000, false}, Case {1000, 1200000, true},
                          Case {12000, 999, false}}) {
        CZM_TalvoDocument document;
        EXPECT_EQ(document.SetMatSizeMilli(c.width, c.height), c.accepted) << c.width << " x " << c.height;
        if (c.accepted) {
            // An accepted mat size also resets the material to the full mat.
            EXPECT_EQ(document.GetMaterialSizeMilli(), (CZM_SizePair<int> {c.width, c.height}));
        }
    }
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.SetMatSizeMilli(24000, 12000));
    EXPECT_TRUE(document.SetMaterialSizeMilli(24000, 1000));
    // Material may be as wide as the mat but no wider, and keeps the same lower bound of 1000. The
    // refused calls leave the last accepted size, 24000 by 1000, in place.
    EXPECT_FALSE(document.SetMaterialSizeMilli(24001, 1000));
    EXPECT_FALSE(document.SetMaterialSizeMilli(999, 1000));
    EXPECT_EQ(document.GetMaterialSizeMilli(), (CZM_SizePair<int> {24000, 1000}));
    // These two readings follow the orientation, and under the default vertical one the sides come
    // out swapped, in thousandths and in inches.
    EXPECT_EQ(document.GetMatSizeMilli(), (CZM_SizePair<int> {12000, 24000}));
    EXPECT_EQ(document.GetMatSizeOriented(), (CZM_SizePair<double> {12.0, 24.0}));
}

TEST(Document, ZoomBoundsAreExclusive)
{
    CZM_TalvoDocument document;
    EXPECT_FALSE(document.SetZoom(0.01));
    EXPECT_FALSE(document.SetZoom(100.0));
    EXPECT_TRUE(document.SetZoom(0.011));
    EXPECT_EQ(document.GetZoom(), 0.011);
    EXPECT_EQ(CZM_TalvoObject::GetViewZoom(), 0.011);
    // Setting the zoom also changes the view zoom shared by all objects, so it goes back to 1.0
    // for the tests that follow.
    ASSERT_TRUE(document.SetZoom(1.0));
}

TEST(Document, PagesAreNumberedAndColouredInTurn)
{
    CZM_TalvoDocument document;
    AddPages(document, 7);
    const CZM_TalvoPage& seventh = *document.GetPageAt(6);
    EXPECT_EQ(seventh.GetId(), 7);
    EXPECT_EQ(std::string_view(seventh.GetName()), "Page 7");
    // The colours repeat in turn: the page at index 6 comes round to entry 0 again.
    EXPECT_EQ(seventh.GetColor(), CZM_TalvoDocument::PageColors()[0]);
    EXPECT_EQ(document.GetPageAt(1)->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(document.GetCurrentPage(), &seventh);
    EXPECT_EQ(document.FindPageById(3), document.GetPageAt(2));
}

TEST(Document, MovePageDropsBeforeTheTargetPosition)
{
    struct Case {
        int from, to;
        bool answer;
        std::vector<int> order;
    };
    // The target is a position in the list before the page is taken out: 0 to 3 puts page 1 in
    // front of page 4, giving 2, 3, 1, 4. Positions outside the list act as the nearest end, so -2
    // to 2 moves page 1 in front of page 3. Moving a page onto its own position answers false, yet
    // 7 to 9 answers true with the order unchanged.
    const Case cases[] = {
        {0, 3, true, {2, 3, 1, 4}},  {0, 4, true, {2, 3, 4, 1}},  {3, 0, true, {4, 1, 2, 3}},
        {2, 2, false, {1, 2, 3, 4}}, {0, 9, true, {2, 3, 4, 1}},  // past the end counts as the end
        {7, 9, true, {1, 2, 3, 4}},  {-2, 2, true, {2, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        CZM_TalvoDocument document;
        AddPages(document, 4);
        CZM_TalvoPage* current = document.GetCurrentPage();
        EXPECT_EQ(document.MovePage(c.from, c.to), c.answer) << c.from << " -> " << c.to;
        EXPECT_EQ(PageIds(document), c.order) << c.from << " -> " << c.to;
        // The current page is followed as an object, not as an index, so reordering doesn't change
        // it.
        EXPECT_EQ(document.GetCurrentPage(), current);
    }
}

TEST(Document, DeletingPagesKeepsAValidCurrentPage)
{
    CZM_TalvoDocument document;
    AddPages(document, 3);
    EXPECT_TRUE(document.DeletePage(document.GetPageAt(1), nullptr));
    EXPECT_EQ(PageIds(document), (std::vector<int> {1, 3}));
    // Page 3 was current and wasn't the one deleted, yet the current page becomes the one before
    // the gap.
    EXPECT_EQ(document.GetCurrentPage()->GetId(), 1);
    EXPECT_FALSE(document.DeletePageAt(5));

    RecordingUndo undo;
    EXPECT_TRUE(document.DeletePage(document.GetPageAt(0), &undo));
    ASSERT_EQ(undo.keptPages.size(), 1u);
    // The recorder takes ownership of the page together with the index it had, which is what
    // putting it back needs.
    EXPECT_EQ(undo.keptPages[0].second, 0);
    EXPECT_EQ(document.GetCurrentPage()->GetId(), 3);
}

TEST(Document, DeletingTheOnlyPageWithUndoLeavesAFreshPage)
{
    CZM_TalvoDocument document;
    AddPages(document, 1);
    RecordingUndo undo;
    ASSERT_TRUE(document.DeletePage(document.GetPageAt(0), &undo));
    ASSERT_EQ(document.GetPageCount(), 1);
    const CZM_TalvoPage& fresh = *document.GetCurrentPage();
    // The replacement takes the next number, not the one just freed, and its addition is recorded
    // after the deletion.
    EXPECT_EQ(std::string_view(fresh.GetName()), "Page 2");
    EXPECT_EQ(undo.items, (std::vector<std::string> {"deletepage:1", "addpage:2"}));

    // Undo takes the replacement out first, then puts the old page back alone.
    ASSERT_NE(document.TakePage(document.GetCurrentPage()), nullptr);
    ASSERT_TRUE(document.InsertPageAt(std::move(undo.keptPages[0].first), undo.keptPages[0].second));
    EXPECT_EQ(PageIds(document), (std::vector<int> {1}));

    // Without a recorder no replacement is made, so the document ends with no pages and a null
    // current page.
    CZM_TalvoDocument plain;
    AddPages(plain, 1);
    ASSERT_TRUE(plain.DeletePageAt(0));
    EXPECT_EQ(plain.GetPageCount(), 0);
    EXPECT_EQ(plain.GetCurrentPage(), nullptr);
}

TEST(Document, TurningTheMatTurnsTheLayersWithIt)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.SetMatSizeMilli(24000, 12000));
    document.SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    AddPages(document, 1);
    CZM_TalvoPage& page = *document.GetCurrentPage();
    ASSERT_TRUE(page.AddLayer(MakeRectInches(1, 2, 4, 3), CZM_LayerFlags::None, nullptr));

    document.SetMatOrientation(CZM_MatOrientation::Vertical, true);
    const CZM_TalvoObject& layer = *page.GetRoot().GetChild(0);
    // The quarter turn sends (x, y) to (12 - y, x), 12 being the mat's height before the turn. The
    // box from (1, 2) to (4, 3) therefore gets left 12 - 3 = 9 and top 1, and its width and height
    // change places.
    EXPECT_NEAR(layer.GetLeft(), 9.0, 1e-9);
    EXPECT_NEAR(layer.GetTop(), 1.0, 1e-9);
    EXPECT_NEAR(layer.GetWidth(), 1.0, 1e-9);
    EXPECT_NEAR(layer.GetHeight(), 3.0, 1e-9);

    // The same orientation again only recomputes the cut area.
    document.SetMatOrientation(CZM_MatOrientation::Vertical, true);
    EXPECT_NEAR(layer.GetLeft(), 9.0, 1e-9);
}

TEST(Document, FilePathNamesTheTitleAndClearKeepsTheMat)
{
    CZM_TalvoDocument document;
    document.SetFilePath(CZM_FilePath("/home/user/designs/Birthday card.drelm4"));
    EXPECT_EQ(std::string_view(document.GetTitle()), "Birthday card");
    ASSERT_TRUE(document.SetMatSizeMilli(24000, 12000));
    document.GetProjectInfo().notes = CZM_String("cut on the blue mat");
    AddPages(document, 2);
    // Clearing drops the pages and project notes and restarts page numbering at 1, but leaves the
    // mat size alone.
    document.Clear();
    EXPECT_EQ(document.GetPageCount(), 0);
    EXPECT_TRUE(document.GetProjectInfo().notes.IsEmpty());
    EXPECT_EQ(document.GetMatSizeMilliWH().first, 24000);
    EXPECT_EQ(document.NextPageId(false), 1);
    document.ClearFilePath();
    EXPECT_EQ(std::string_view(document.GetTitle()), "Untitled");
}

namespace {

// Adds nothing to the text fixture; it gives these tests their own suite name along with the
// fixture's font, folder and glyph helpers.
class DocumentFontTest : public marlo::test::TextFixture { };

}  // namespace

// The stand-in the user chose for a missing font reaches every glyph in that font: a text's, and
// one that stands on its own in a group, whose outline is then the stand-in's and whose group's
// box follows it. A glyph in another font keeps its own.
TEST_F(DocumentFontTest, StandInsReachGlyphsOutsideTexts)
{
    const std::filesystem::path wide = marlo::test::MakeTestFont(dir_.path(), "wide.ttf", "Marlo Wide");
    ASSERT_FALSE(wide.empty());
    marlo::test::RunFontTools(wide, "font['hmtx']['A'] = (1400, 0)\nfont.save(sys.argv[1])");
    CZM_TalvoFont standIn;
    ASSERT_TRUE(standIn.SetFromFile(wide));
    CZM_TalvoDocument document;
    AddPages(document, 1);
    CZM_TalvoPage& page = *document.GetCurrentPage();
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // Plain pointers are kept because the page takes ownership below; they stay good since the
    // replacement changes glyphs in place.
    CZM_TalvoObjectGroup* grouped = group.get();
    grouped->AddChild(Glyph('A'));
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*text, "A");
    CZM_TalvoObjectGroupText* typed = text.get();
    ASSERT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    ASSERT_TRUE(page.AddLayer(std::move(text), CZM_LayerFlags::None, nullptr));
    const auto* lone = static_cast<const CZM_TalvoObjectGlyph*>(grouped->GetChild(0));
    // Read before the replacement, as the later check compares against the old width.
    const double advance = lone->GetAdvanceWidth();

    // Fonts are matched by full name, and the answer tells whether some glyph changed; no glyph
    // here uses this one.
    EXPECT_FALSE(document.ReplaceFontsInAllPages({{"Marlo Elsewhere Regular", &standIn}}));
    EXPECT_TRUE(document.ReplaceFontsInAllPages({{"Marlo Test Regular", &standIn}}));
    EXPECT_TRUE(lone->HasFont(standIn));
    EXPECT_TRUE(typed->GetGlyph(0)->HasFont(standIn));
    EXPECT_FALSE(lone->HasFont(font_));
    // A is 600 units wide in the fixture's font, so the same glyph grows by 1400 / 600.
    EXPECT_NEAR(lone->GetAdvanceWidth(), advance * 1400.0 / 600.0, 1e-9) << "the stand-in's outline";
    EXPECT_EQ(grouped->GetTightBox(), lone->GetTightBox());
    EXPECT_FALSE(document.ReplaceFontsInAllPages({{"Marlo Test Regular", &standIn}})) << "already done";
}
