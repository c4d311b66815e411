// The fonts pane: the font list, choosing a font for the selected text, the character grid and
// typing a character from it, and the rows following a reload of the fonts.
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "library/entries/folder_entries.h"
#include "library/views/font_view.h"
#include "library/views/library_dialog.h"
#include "library_window_fixture.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/test_fonts.h"
#include "workspace/font_lists.h"

#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// Opens the library window on a workspace with two fonts and finds its fonts pane. The helpers
// below go through pane_, so they may be called only when it was found.
class FontsPane : public LibraryWindowTest {
protected:
    FontsPane()
    {
        CZM_TalvoTextObjectHooks::Install();
        GetFontFaceCache().Clear();
        // Beta is made before Alpha, so the rows can match the expected order only if the list
        // sorts by name.
        for (const char* family : {"Marlo Beta", "Marlo Alpha"})
            fonts_.push_back(MakeTestFont(temp_.path(), std::string(family) + ".ttf", family));
        host_->workspace.GetFontLists().LoadFrom(fonts_);
        window_ = std::make_unique<CZM_TalvoMyLibraryDialog>(
            *host_, CZM_TalvoMyLibraryDialog::PaneMakers {&MakeFontsPane, {}});
        // EXPECT, because an ASSERT cannot be used in a constructor. For the same reason a missing
        // pane is left as null here, and tests check pane_ themselves.
        EXPECT_TRUE(window_->Create(nullptr));
        pane_ = dynamic_cast<CZM_TalvoMyLibraryView_Fonts*>(window_->GetFontsView());
    }
    // The window was built on *host_, which belongs to the base class, so it is destroyed here
    // while the host still exists.
    ~FontsPane() override { window_.reset(); }

    CZM_TalvoControlMyLibraryListView_Fonts& List() { return pane_->GetFontsTree().GetFontList(); }
    CZM_TalvoControlMyLibraryThumbnails_Fonts& Glyphs() { return pane_->GetGlyphPane().GetGlyphGrid(); }
    CZM_TalvoPage& Page() { return *host_->workspace.GetCurrentPage(); }
    std::string FontOfFirstGlyph(const CZM_TalvoObject& text) const
    {
        return static_cast<const CZM_TalvoObjectGlyph*>(text.GetChild(0))->GetFont().GetName().str();
    }

    std::vector<fs::path> fonts_;
    std::unique_ptr<CZM_TalvoMyLibraryDialog> window_;
    CZM_TalvoMyLibraryView_Fonts* pane_ = nullptr;
};

TEST_F(FontsPane, ListsEveryFontInListOrderAndChoosingOneShowsItsCharacters)
{
    ASSERT_NE(pane_, nullptr);
    ASSERT_EQ(List().GetRowCount(), 2);
    EXPECT_EQ(List().GetEntryForRow(0)->GetTitle(), "Marlo Alpha Regular");
    EXPECT_EQ(List().GetEntryForRow(1)->GetTitle(), "Marlo Beta Regular");
    // Rows outside 0 to 1 give null on both sides of the range, not the nearest entry.
    EXPECT_EQ(List().GetEntryForRow(-1), nullptr);
    EXPECT_EQ(List().GetEntryForRow(2), nullptr);

    // Nothing is selected: the font goes only to new text, and its characters show.
    pane_->GetFontsTree().ChooseRow(1);
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(host_->workspace.GetCurrentTextFormat().GetName().str(), "Marlo Beta Regular");
    // Compares pointers: the grid must refer to the very entry of the row, not to another one for
    // the same font.
    EXPECT_EQ(Glyphs().GetFontEntry(), List().GetEntryForRow(1));
    EXPECT_GT(Glyphs().GetCount(), 0);
    EXPECT_EQ(pane_->GetSelectedFont()->GetName().str(), "Marlo Beta Regular");
}

// From the narrowest frame the window takes up, the characters lie whole inside the window and
// beside the list. From the frame at which every pane shows whole, the list shows its name and
// sample columns whole; narrower, the list gives way (and scrolls its samples), and it takes its
// width back when the window grows again.
TEST_F(FontsPane, TheCharactersStayInsideTheWindowAndTheListShowsBothColumnsWholeWhereThereIsRoom)
{
    ASSERT_NE(pane_, nullptr);
    QWidget* window = window_->GetWindowRef();
    ASSERT_NE(window, nullptr);
    const auto& views = window_->GetViews();
    // SelectView takes a position, while the window hands out the pane as a pointer, so the
    // position is looked up first.
    const auto fonts = std::find(views.begin(), views.end(), window_->GetFontsView());
    ASSERT_NE(fonts, views.end());
    ASSERT_TRUE(window_->SelectView(static_cast<int>(fonts - views.begin())));
    QWidget* glyphs = Glyphs().GetWidget();
    auto* list = qobject_cast<QTreeWidget*>(List().GetWidget());
    ASSERT_NE(glyphs, nullptr);
    ASSERT_NE(list, nullptr);
    // A frame's borders on the desktop: the window's content is that much narrower.
    constexpr int kFrameBorders = 2 * 4;
    constexpr int kWhole = CZM_TalvoMyLibraryDialog::kWholePanesWidth;
    // The order matters: the width goes down from the whole size, then up to 1100, and ends at the
    // whole size again. The last round shows that the list recovers the width it gave away.
    for (const int frameWidth : {kWhole, 720, CZM_TalvoMyLibraryDialog::kNarrowestWidth, 1100, kWhole}) {
        SCOPED_TRACE(frameWidth);
        // Resized once shown: the test's screen is narrower than the window.
        window->show();
        window->resize(frameWidth - kFrameBorders, 420);
        // Lets the pending resize and layout events run; without this the positions below could be
        // those of the previous width.
        QApplication::processEvents();
        // The list and the characters have different parents, so both are mapped to the window
        // before they are compared.
        const int glyphsLeft = glyphs->mapTo(window, QPoint(0, 0)).x();
        EXPECT_LE(glyphsLeft + glyphs->width(),
                  window->width() - window->layout()->contentsMargins().right());
        EXPECT_LT(list->mapTo(window, QPoint(list->width(), 0)).x(), glyphsLeft)
            << "the list runs under the characters";
        const int columns = list->header()->sectionSize(0) + list->header()->sectionSize(1);
        // The columns keep their full width in every round. What shrinks is the list's viewport,
        // so in the narrow rounds it is smaller than the columns and the list has to scroll.
        EXPECT_GE(columns,
                  CZM_TalvoControlMyLibraryListView_Fonts::kNameColumnWidth
                      + CZM_TalvoControlMyLibraryListView_Fonts::kColumnWidth);
        if (frameWidth >= kWhole) {
            EXPECT_GE(list->viewport()->width(), columns) << "the list is " << list->width() << " wide";
        } else {
            EXPECT_LT(list->viewport()->width(), columns);
        }
    }
    window->hide();
}

TEST_F(FontsPane, AChosenFontGoesOnTheSelectedTextAsOneUndoStep)
{
    // Chosen while nothing is selected, so it sets the font of new text. The text made next
    // therefore starts in Alpha, and choosing row 1 has something to change.
    pane_->GetFontsTree().ChooseRow(0);
    CZM_TalvoSelection& selection = Page().GetSelection();
    ASSERT_TRUE(host_->workspace.SetSelectedText(u"Hi"));
    selection.ClearTextEditFlags();
    const CZM_TalvoObject* text = selection.GetSingleText();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(FontOfFirstGlyph(*text), "Marlo Alpha Regular");
    // Counted after the text was made, so that only the font change is measured.
    const int steps = host_->workspace.undoStepsAdded;
    pane_->GetFontsTree().ChooseRow(1);
    EXPECT_EQ(FontOfFirstGlyph(*text), "Marlo Beta Regular");
    EXPECT_EQ(host_->workspace.undoStepsAdded, steps + 1);
}

TEST_F(FontsPane, APressOnACharacterTypesItInTheShownFont)
{
    pane_->GetFontsTree().ChooseRow(0);
    // The settings of new text move to another font; the character still comes in the shown one.
    (void)host_->workspace.GetCurrentTextFormat().SetFont(
        *host_->workspace.GetFontLists().Manager().GetFontAt(1, FontListKind::All));
    // Half a cell in both directions is the middle of the first cell, in column 0 and row 0.
    const int cell = Glyphs().GetCellSize();
    const CZM_TalvoObjectGlyph* glyph = Glyphs().GlyphAt(cell / 2, cell / 2);
    ASSERT_NE(glyph, nullptr);
    // The code is copied before the press, so the check afterwards does not depend on the glyph
    // pointer still being good.
    const std::uint16_t code = glyph->GetCode();
    ASSERT_TRUE(Glyphs().OnMouseDown(cell / 2, cell / 2));
    // The page was empty, so a single press must leave exactly one text on it.
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 1);
    const CZM_TalvoObject& text = *Page().GetRoot().GetChild(0);
    EXPECT_EQ(static_cast<const CZM_TalvoObjectGlyph*>(text.GetChild(0))->GetCode(), code);
    EXPECT_EQ(FontOfFirstGlyph(text), "Marlo Alpha Regular");
    // A point past the last column or below the last character types nothing.
    EXPECT_EQ(Glyphs().HitTest(Glyphs().GetColumns() * cell + 1, 1), -1);
    // This y is far below the last row. The press is reported as not handled, and the page still
    // has its one text.
    EXPECT_FALSE(Glyphs().OnMouseDown(1, 100000));
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 1);
}

TEST_F(FontsPane, CharactersKeepTheirFontsSizesAndShareOneBaseline)
{
    pane_->GetFontsTree().ChooseRow(0);
    const int cell = Glyphs().GetCellSize();
    CZM_DrawContext& surface = Glyphs().GetSurface();
    ASSERT_TRUE(surface.IsValid());
    // Finishes any pending drawing, so that the pixels read below are complete.
    surface.Flush();
    // Cells are laid out in logical units and the pixel buffer holds device pixels, so every cell
    // edge is multiplied by this before it is used as a pixel position.
    const double scale = surface.GetDeviceScale();
    // The rows of dark pixels in the cell of the character: its ink, device pixels.
    const auto inkRows = [&](std::uint16_t code) -> std::pair<int, int> {
        // Cells fill row by row: the column is the remainder and the row the quotient of index by
        // the number of columns. With 10 columns, index 23 is in column 3 of row 2. Each cell's
        // middle is asked for its glyph until the code matches.
        for (int index = 0; index < Glyphs().GetCount(); ++index) {
            const int left = (index % Glyphs().GetColumns()) * cell;
            const int top = (index / Glyphs().GetColumns()) * cell;
            const CZM_TalvoObjectGlyph* glyph = Glyphs().GlyphAt(left + cell / 2, top + cell / 2);
            if (glyph == nullptr || glyph->GetCode() != code)
                continue;
            const std::span<std::uint8_t> pixels = surface.GetPixels();
            int first = -1;
            int last = -1;
            for (int y = static_cast<int>(top * scale); y < static_cast<int>((top + cell) * scale); ++y) {
                // Leaves out 8 units at the left and right, so that nothing drawn along the sides
                // of the cell counts as ink.
                for (int x = static_cast<int>((left + 8) * scale);
                     x < static_cast<int>((left + cell - 8) * scale); ++x) {
                    // Byte 1 of a four-byte pixel is its green part, and a value under 64 counts
                    // as dark. One dark pixel is enough for a row: first keeps the topmost such
                    // row, last moves down to the lowest, and the break goes on to the next row.
                    if (pixels[static_cast<std::size_t>(y) * surface.GetStride() + x * 4u + 1] < 64) {
                        first = first < 0 ? y : first;
                        last = y;
                        break;
                    }
                }
            }
            return {first, last};
        }
        // The character is not in the grid. A cell without ink gives the same {-1, -1}, so the
        // checks for 0 or more catch both.
        return {-1, -1};
    };
    // In the test font "B" is 700 units tall and "a" 400, both standing on the baseline.
    const auto [bTop, bBottom] = inkRows(u'B');
    const auto [aTop, aBottom] = inkRows(u'a');
    ASSERT_GE(bTop, 0);
    ASSERT_GE(aTop, 0);
    // A common baseline means that the lowest ink rows agree, with 1.5 device pixels allowed for
    // rounding and smoothing.
    EXPECT_NEAR(aBottom, bBottom, 1.5);
    // 400 / 700 is about 0.571, so ratios from about 0.511 to 0.631 pass. If each character were
    // stretched to fill its cell, the ratio would be near 1 and fail.
    EXPECT_NEAR(static_cast<double>(aBottom - aTop) / (bBottom - bTop), 4.0 / 7.0, 0.06);
}

TEST_F(FontsPane, TheRowsFollowAReloadOfTheFontsAndKeepTheShownFont)
{
    pane_->GetFontsTree().ChooseRow(1);
    // "Marlo Aardvark" sorts before Alpha and pushes Beta from row 1 to row 2. A pane that
    // remembered only the row number would now show Alpha.
    fonts_.push_back(MakeTestFont(temp_.path(), "gamma.ttf", "Marlo Aardvark"));
    host_->workspace.GetFontLists().LoadFrom(fonts_);
    host_->workspace.GetFontLists().Reload();
    ASSERT_EQ(List().GetRowCount(), 3);
    EXPECT_EQ(List().GetEntryForRow(0)->GetTitle(), "Marlo Aardvark Regular");
    ASSERT_NE(pane_->GetSelectedFont(), nullptr);
    EXPECT_EQ(pane_->GetSelectedFont()->GetName().str(), "Marlo Beta Regular");
    EXPECT_EQ(Glyphs().GetFontEntry(), List().GetEntryForRow(2));
}

TEST_F(FontsPane, TheFolderButtonsAskForAFolderAndReloadKeepsTheShownFont)
{
    CZM_TalvoMyLibraryTreeView_Fonts& tree = pane_->GetFontsTree();
    tree.ChooseRow(1);
    std::vector<std::string> alerts;
    // Prepares one answer to the next alert: it gathers the text of all labels and presses OK. It
    // has to be called before each command, because the alert is open while OnCommand runs.
    const auto collect = [&alerts] {
        CZM_DialogDriver::WhenModalOpens([&alerts](CZM_DialogDriver& alert) {
            std::string text;
            for (const QLabel* label : alert.Window()->findChildren<QLabel*>())
                text += label->text().toStdString();
            alerts.push_back(text);
            alert.Click(CommonCommand::Ok);
        });
    };
    for (const std::uint32_t command :
         {CZM_TalvoMyLibraryTreeView::kAddFiles, CZM_TalvoMyLibraryTreeView::kAddFolder,
          CZM_TalvoMyLibraryTreeView::kDeleteFolder}) {
        alerts.clear();
        collect();
        EXPECT_TRUE(tree.OnCommand(command)) << command;
        // Exactly one alert for each command; stopping here also protects the access to alerts[0]
        // below.
        ASSERT_EQ(alerts.size(), 1u) << command;
        EXPECT_NE(alerts[0].find("Choose a folder first"), std::string::npos) << alerts[0];
    }
    // The commands ended at the alert, and none of them asked the host to add fonts.
    EXPECT_EQ(host_->addFontRequests, 0);

    alerts.clear();
    fonts_.push_back(MakeTestFont(temp_.path(), "gamma.ttf", "Marlo Aardvark"));
    host_->workspace.GetFontLists().LoadFrom(fonts_);
    // The reload goes through the pane's own command here. As the new font sorts first, Beta must
    // be found again in row 2.
    EXPECT_TRUE(tree.OnCommand(CZM_TalvoMyLibraryTreeView::kReload));
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(List().GetRowCount(), 3);
    ASSERT_NE(pane_->GetSelectedFont(), nullptr);
    EXPECT_EQ(pane_->GetSelectedFont()->GetName().str(), "Marlo Beta Regular");
    EXPECT_EQ(Glyphs().GetFontEntry(), List().GetEntryForRow(2)) << "the grid shows the new row's entry";
    EXPECT_FALSE(tree.OnCommand(0x6C76466C)) << "a code the pane does not know";
}

TEST_F(FontsPane, TheFontTreeShowsFontsByShortTitleWithTheFontIconAndTakesNoDrags)
{
    // Declared before the tree control, so the control is destroyed before the widget it is bound
    // to. The font is likewise declared before the entry that is given its address.
    QTreeWidget widget;
    CZM_TalvoControlMyLibraryTree_Fonts tree(pane_->GetFontsTree());
    ASSERT_TRUE(tree.SetControlRef(&widget));
    ASSERT_TRUE(tree.OnAttach());
    CZM_TalvoFont font;
    // 70 letters and an accented one are longer than the tree shows: the item's text stops after
    // 63, so the accented letter falls away with the last 7 of the others.
    font.SetName(std::string(70, 'x') + "\u00e9");
    CZM_TalvoFileEntryFolderFont entry;
    ASSERT_TRUE(entry.SetFont(&font));
    // A null parent puts the item at the top level, which is why the widget then counts one
    // top-level item.
    ZM_TVITEM* item = tree.InsertFontEntry(entry, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(widget.topLevelItemCount(), 1);
    EXPECT_EQ(widget.topLevelItem(0)->text(0).toStdString(), std::string(63, 'x'));
    EXPECT_FALSE(widget.topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(tree.GetEntry(item), &entry);
    EXPECT_FALSE(tree.CanAcceptDrag({item->id}, item->id));
    // Anything but a font is an ordinary folder item.
    CZM_TalvoFileEntryFolder folder("Script fonts");
    (void)tree.InsertFontEntry(folder, nullptr);
    // This title has 12 characters and appears whole, as the second top-level item.
    EXPECT_EQ(widget.topLevelItem(1)->text(0).toStdString(), "Script fonts");
}

}  // namespace
}  // namespace marlo::test
