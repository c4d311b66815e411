/*
 * Drives the publish editor through its own buttons, fields and list, and checks what reaches the
 * items of its publish set. The fixture shows an editor over a fake workspace, with scripted
 * answers in place of file dialogs, and each test adds designs, selects rows and works controls
 * found by four-letter signatures. What is typed in a pane is mostly held there until it is
 * committed, usually by selecting other rows, so many tests move the selection before they look at
 * an item. Alerts and name windows are modal: the script that answers one has to be set before the
 * click that opens it.
 */
#include "online/dialogs/publish_editor.h"

#include "../publish_fixture.h"
#include "document/page.h"
#include "library/entries/design_entries.h"
#include "objects/groups/object_group.h"
#include "online/dialogs/extras_pane.h"
#include "online/dialogs/publish_images_pane.h"
#include "online/dialogs/publish_info_pane.h"
#include "online/dialogs/publish_instructions_pane.h"
#include "online/publish/publish_item.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace marlo::test;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSku = FourCharCode("eSku");
// A signature need not be unique in the window: the Extras pane has a title field with this one
// too.
constexpr std::uint32_t kTitle = FourCharCode("eTit");
constexpr std::uint32_t kCutType = FourCharCode("mCut");
constexpr std::uint32_t kPrice = FourCharCode("mPrc");
constexpr std::uint32_t kSource = FourCharCode("sSrc");

/// Answers the file dialogs and counts how often each was asked.
class ScriptedChooser : public CZM_PublishFileChooser {
public:
    std::vector<CZM_FilePath> ChooseDesignFiles(QWidget*) override { return designFiles; }
    CZM_FilePath ChooseReplacementFile(QWidget*) override { return replacement; }
    CZM_FilePath ChooseSetFileToOpen(QWidget*) override { return openFile; }
    CZM_FilePath ChooseSetFileToSave(QWidget*, const std::string& proposedName) override
    {
        // One entry is kept for each time a file to save to is asked for, so the size of the list
        // tells how often that happened.
        proposedNames.push_back(proposedName);
        return saveFile;
    }
    CZM_FilePath ChooseTestFolder(QWidget*) override { return testFolder; }
    std::vector<CZM_FilePath> ChooseHelpFiles(QWidget*) override { return helpFiles; }
    CZM_FilePath ChoosePreviewPicture(QWidget*) override { return picture; }
    std::vector<CZM_FilePath> ChooseExtraFiles(QWidget*) override { return extraFiles; }

    // A test fills these in before the click that asks for them; one left alone answers with an
    // empty list or path.
    std::vector<CZM_FilePath> designFiles, helpFiles, extraFiles;
    CZM_FilePath replacement, openFile, saveFile, testFolder, picture;
    std::vector<std::string> proposedNames;
};

// GoogleTest builds a new fixture for each test, so no items, selection or files carry over from
// one test to the next.
class PublishEditor : public ::testing::Test {
protected:
    PublishEditor()
    {
        editor_.SetFileChooser(&chooser_);
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(editor_.Present());
    }

    /// Selects the rows as a user's click and shift-click would.
    void SelectRows(std::initializer_list<int> rows)
    {
        auto* tree = qobject_cast<QTreeWidget*>(editor_.GetList().GetWidget());
        ASSERT_NE(tree, nullptr);
        // The rows are gathered first and applied in one step. Selecting them one at a time with
        // ClearAndSelect would leave only the last, and each step would be a selection change of
        // its own, on which the editor commits its fields. An empty list of rows clears the
        // selection.
        QItemSelection selection;
        for (const int row : rows) {
            const QModelIndex index = tree->model()->index(row, 0);
            selection.select(index, index);
        }
        // Each index names column 0 only; the Rows flag widens it to the whole row.
        tree->selectionModel()->select(selection,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Counts in the set's order and expects an index the set has, since the pointer is used
    // unchecked. In a collection index 0 is the collection itself, so the designs start at 1.
    CZM_TalvoPublishItem& Item(int index) { return *editor_.GetSet().GetItem(index); }
    std::string Cell(int row, int column)
    {
        // Reads what the list shows, not what the item holds, so a test can tell whether an edit
        // also reached the list. The row must exist: topLevelItem gives null for one that does
        // not.
        auto* tree = qobject_cast<QTreeWidget*>(editor_.GetList().GetWidget());
        return tree->topLevelItem(row)->text(column).toStdString();
    }
    void AddSquares(int count)
    {
        std::vector<CZM_FilePath> files;
        for (int i = 0; i < count; ++i)
            files.push_back(WriteRectangleSvg(temp_ / ("design" + std::to_string(i) + ".svg")));
        // Goes in by path, without the chooser. The check below compares with the size of the
        // whole set, so this is for an editor that is still empty.
        editor_.AddFilePaths(files);
        ASSERT_EQ(editor_.GetSet().GetItemCount(), count);
    }
    /// Answers the next alert with OK and keeps its text.
    void AnswerNextAlert(std::string& text)
    {
        // The script runs when the alert opens, after this method has returned, so `text` has to
        // live until then. The texts of all labels are appended one after another: pass an empty
        // string, and look for a part of the message instead of comparing the whole.
        CZM_DialogDriver::WhenModalOpens([&text](CZM_DialogDriver& alert) {
            for (const QLabel* label : alert.Window()->findChildren<QLabel*>())
                text += label->text().toStdString();
            alert.Click(CommonCommand::Ok);
        });
    }
    CZM_DialogDriver Driver() { return CZM_DialogDriver(editor_); }
    /// Clicks a button of a pane whose signature the editor's own buttons share.
    static bool ClickInPane(const CZM_Dialog& pane, std::uint32_t signature)
    {
        // Searches below this pane alone. "bRma", for example, removes all designs when the
        // editor's driver clicks it, but only the web files when clicked in the Instructions pane.
        // True means a button was found: click() does nothing on a disabled one, so tests check
        // the effect as well.
        for (QAbstractButton* button : pane.GetPaneView()->findChildren<QAbstractButton*>()) {
            if (button->property("sig").toString().toStdString() == FourCharText(signature)) {
                button->click();
                return true;
            }
        }
        return false;
    }

    TempDir temp_;
    CZM_FakeWorkspace workspace_;
    ScriptedChooser chooser_;
    // Declared last and so destroyed first, while the workspace and the chooser it was given still
    // exist.
    CZM_TalvoPublishDialog editor_ {workspace_};
};

TEST(PublishEditorText, CellsOfTheList)
{
    // Prices are whole cents: 250 reads "2.50". Zero and -1 differ, the first being a free design
    // and the second one with no price yet, which leaves the cell empty.
    EXPECT_EQ(CZM_TalvoPublishDialog::PriceText(-1), "");
    EXPECT_EQ(CZM_TalvoPublishDialog::PriceText(0), "Free");
    EXPECT_EQ(CZM_TalvoPublishDialog::PriceText(250), "2.50");
    EXPECT_EQ(CZM_TalvoPublishDialog::PriceText(1099), "10.99");
    EXPECT_EQ(CZM_TalvoPublishDialog::CutTypeWord(4), "Doodle");
    EXPECT_EQ(CZM_TalvoPublishDialog::CutTypeWord(5), "Canvas");
    EXPECT_EQ(CZM_TalvoPublishDialog::CutTypeWord(9), "Unknown");
    // PriceEntry finds the row of the price list for an amount. Row 0 stands for no price and is
    // also the answer for amounts that are not in the list, so "Free" starts at row 1.
    EXPECT_EQ(CZM_TalvoPublishInfoPane::PriceEntry(150), 0);  // not a price the store offers
    EXPECT_EQ(CZM_TalvoPublishInfoPane::PriceEntry(-1), 0);
    EXPECT_EQ(CZM_TalvoPublishInfoPane::PriceEntry(0), 1);
    EXPECT_EQ(CZM_TalvoPublishInfoPane::PriceEntry(2099), 24);
    // The way back from a row to an amount: row 0 gives -1, and row 25, one past the row of 2099,
    // gives 0.
    EXPECT_EQ(CZM_TalvoPublishInfoPane::PriceOfEntry(0), -1);
    EXPECT_EQ(CZM_TalvoPublishInfoPane::PriceOfEntry(25), 0);
}

TEST_F(PublishEditor, AddsReadableFilesSelectsThemAllAndListsACollection)
{
    std::vector<CZM_FilePath> files
        = {WriteRectangleSvg(temp_ / "b.svg"), WriteColourPng(temp_ / "a.png", 8, 8, 0xFF),
           CopyFontFile(temp_ / "c.ttf")};
    // The extension is right but the content is not, so the file has to be turned down by reading
    // it, not by its name.
    ASSERT_TRUE(WriteFileBytes(temp_ / "d.svg", "not a drawing"));
    files.emplace_back(temp_ / "d.svg");
    chooser_.designFiles = files;
    ASSERT_TRUE(Driver().Click(FourCharCode("bAdf")));

    ASSERT_EQ(editor_.GetSet().GetItemCount(), 3);  // the unreadable file is skipped
    // What was just added is selected as a whole, in the editor's own selection and in the list
    // alike.
    EXPECT_EQ(editor_.GetSelection().GetCount(), 3);
    EXPECT_EQ(editor_.GetList().GetSelectedRows(nullptr), 3);
    // Sorted by path: the picture, the drawing, the font.
    EXPECT_TRUE(Item(0).IsImageSource());
    EXPECT_TRUE(Item(2).IsFontSource());
    EXPECT_EQ(Driver().Text(kSource), "<Multiple Items>");

    Item(0).SetTitle("A");
    Item(1).SetTitle("B");
    // A collection gets an item of its own at index 0, so the three designs make four rows. The
    // designs move down by one and are shown indented and numbered: "A" from row 0 becomes "\t1.
    // A" in row 1.
    ASSERT_TRUE(Driver().Choose(FourCharCode("mOut"), CZM_TalvoPublishDialog::kCollectionEntry));
    ASSERT_EQ(editor_.GetList().GetRowCount(), 4);
    EXPECT_TRUE(editor_.GetSet().GetItem(0)->IsCollection());
    EXPECT_EQ(Cell(1, 0), "\t1. A");
    EXPECT_EQ(Cell(2, 0), "\t2. B");
    EXPECT_EQ(editor_.GetSelection().GetFirst(), editor_.GetSet().GetItem(0));

    // Going back takes the collection's item away again, which leaves three rows with plain
    // titles, the first of them selected.
    ASSERT_TRUE(Driver().Choose(FourCharCode("mOut"), CZM_TalvoPublishDialog::kIndividualEntry));
    EXPECT_EQ(editor_.GetList().GetRowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "A");
    EXPECT_EQ(editor_.GetList().GetSelectedRow(), 0);
}

TEST_F(PublishEditor, AddsTheCanvasSelectionAsOneConvertedGroup)
{
    CZM_TalvoPage& page = *workspace_.GetCurrentPage();
    std::string alert;
    // The first click comes with nothing selected on the canvas: it has to explain itself in an
    // alert and add no item.
    AnswerNextAlert(alert);
    ASSERT_TRUE(Driver().Click(FourCharCode("bAds")));
    EXPECT_NE(alert.find("Select the objects"), std::string::npos);
    EXPECT_EQ(editor_.GetSet().GetItemCount(), 0);

    for (const char* name : {"first", "second", "third"}) {
        // The raw pointer is kept because the page takes ownership in AddLayer, while the
        // selection still needs to be told which object to add.
        CZM_TalvoObject* shape = Square(96, name).release();
        page.AddLayer(std::unique_ptr<CZM_TalvoObject>(shape), CZM_LayerFlags::None, nullptr);
        page.GetSelection().Add(shape, false, false);
    }
    ASSERT_TRUE(Driver().Click(FourCharCode("bAds")));
    ASSERT_EQ(editor_.GetSet().GetItemCount(), 1);
    // Three selected objects become one item holding one group, with the children in the order
    // they were selected. The page still has its own three afterwards, so the group is made of
    // copies.
    const CZM_TalvoObject* group = Item(0).GetObject();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "<Group>");
    ASSERT_EQ(group->GetChildCount(), 3);
    EXPECT_EQ(group->GetChild(0)->GetName(), "first");
    EXPECT_EQ(group->GetChild(2)->GetName(), "third");
    EXPECT_EQ(page.GetRoot().GetChildCount(), 3);  // the canvas keeps its objects
    EXPECT_EQ(Driver().Text(kSource), "<selection>");
    EXPECT_EQ(editor_.GetList().GetSelectedRow(), 0);
}

TEST_F(PublishEditor, EditingSeveralItemsChangesOnlyWhatWasEdited)
{
    // The two items are given different values behind the pane's back, so that anything the pane
    // writes to both by mistake shows up.
    AddSquares(2);
    Item(0).SetSku("SKU-A");
    Item(1).SetSku("SKU-B");
    Item(0).SetKeyword(0, "cat");
    Item(1).SetKeyword(0, "dog");
    Item(0).SetDescription("first\nline");
    Item(1).SetCutType(CZM_PublishCutType::Draw);
    Item(0).SetPrice(49);
    Item(1).SetPrice(99);

    SelectRows({0, 1});
    // Where the selected items differ the field is blank, and a title cannot be edited for several
    // items at once. The blank must count as "not edited": written back, it would wipe out both
    // SKUs.
    EXPECT_EQ(Driver().Text(kSku), "");
    EXPECT_EQ(Driver().Text(kTitle), "");
    EXPECT_FALSE(Driver().IsEnabled(kTitle));
    // Only the price is changed; moving on must leave everything else as each item had it.
    ASSERT_TRUE(Driver().Choose(kPrice, 5));
    // Moving to one row commits the pane to the rows selected before, so both items get entry 5 of
    // the price list, 199 cents, and the list shows it as "1.99".
    SelectRows({1});
    EXPECT_EQ(Item(0).GetPrice(), 199);
    EXPECT_EQ(Item(1).GetPrice(), 199);
    EXPECT_EQ(Item(0).GetSku(), "SKU-A");
    EXPECT_EQ(Item(1).GetSku(), "SKU-B");
    EXPECT_EQ(Item(1).GetKeyword(0), "dog");
    EXPECT_EQ(Item(0).GetDescription(), "first\nline");
    EXPECT_EQ(Item(0).GetCutType(), CZM_PublishCutType::Cut);
    EXPECT_EQ(Item(1).GetCutType(), CZM_PublishCutType::Draw);
    EXPECT_EQ(Cell(0, 3), "1.99");

    // A field the user did type in goes to every selected item.
    SelectRows({0, 1});
    // The same field was blank for the differing SKUs above. Now that it has been typed in, it
    // replaces both values, while the keywords, untouched, still differ.
    ASSERT_TRUE(Driver().Type(kSku, "SHARED"));
    SelectRows({0});
    EXPECT_EQ(Item(0).GetSku(), "SHARED");
    EXPECT_EQ(Item(1).GetSku(), "SHARED");
    EXPECT_EQ(Item(1).GetKeyword(0), "dog");
}

// Each field and button of the Info tab, used on the first of two items, changes that item once the
// selection moves on, and the second item keeps its own values.
TEST_F(PublishEditor, EachInfoControlChangesItsOwnValueOfTheChosenItem)
{
    // `use` works the control, `value` reads the one property it should change, and `expected` is
    // that property of the first item after the commit.
    struct Case {
        const char* name;
        std::function<void()> use;
        std::function<std::string(const CZM_TalvoPublishItem&)> value;
        const char* expected;
    };
    // Makes a reader for one keyword. The fields count from 1 and the item from 0, so "eKy1" goes
    // with keyword(0) and "eKy4" with keyword(3).
    const auto keyword = [](int index) {
        return [index](const CZM_TalvoPublishItem& item) { return std::string(item.GetKeyword(index)); };
    };
    CZM_TalvoPage& page = *workspace_.GetCurrentPage();
    const Case cases[] = {
        {"keyword 1", [this] { ASSERT_TRUE(Driver().Type(FourCharCode("eKy1"), "owl")); }, keyword(0), "owl"},
        {"keyword 2", [this] { ASSERT_TRUE(Driver().Type(FourCharCode("eKy2"), "bird")); }, keyword(1),
         "bird"},
        {"keyword 3", [this] { ASSERT_TRUE(Driver().Type(FourCharCode("eKy3"), "night")); }, keyword(2),
         "night"},
        {"keyword 4", [this] { ASSERT_TRUE(Driver().Type(FourCharCode("eKy4"), "tree")); }, keyword(3),
         "tree"},
        {"description", [this] { ASSERT_TRUE(Driver().Type(FourCharCode("eDes"), "Two layers")); },
         [](const CZM_TalvoPublishItem& item) { return std::string(item.GetDescription()); }, "Two layers"},
        {"category", [this] { ASSERT_TRUE(Driver().Choose(FourCharCode("mCat"), 1)); },
         [this](const CZM_TalvoPublishItem& item) {
             // Compared with the text the list itself shows in row 1, so the test does not depend
             // on what the categories are called.
             auto* list = qobject_cast<QComboBox*>(Driver().Find(FourCharCode("mCat")));
             return std::string(item.GetCategory()) == list->itemText(1).toStdString() ? "the first listed"
                                                                                       : "another";
         },
         "the first listed"},
        {"lock", [this] { ASSERT_TRUE(Driver().Click(FourCharCode("bLck"))); },
         [](const CZM_TalvoPublishItem& item) { return item.IsLocked() ? "locked" : "open"; }, "locked"},
        {"replace from a file",
         [this] {
             // The source label changes with the click, before any commit; the item is looked at
             // later, like the others.
             chooser_.replacement = WriteRectangleSvg(temp_ / "swap.svg");
             ASSERT_TRUE(Driver().Click(FourCharCode("bRep")));
             EXPECT_EQ(Driver().Text(kSource), "swap.svg");
         },
         [](const CZM_TalvoPublishItem& item) {
             // Only the file name is compared, as the temporary folder differs from run to run.
             return item.GetSourcePath().GetFsPath().filename().string();
         },
         "swap.svg"},
        {"replace from the canvas",
         [this, &page] {
             CZM_TalvoObject* shape = Square(48, "drawn").release();
             page.AddLayer(std::unique_ptr<CZM_TalvoObject>(shape), CZM_LayerFlags::None, nullptr);
             page.GetSelection().Add(shape, false, false);
             ASSERT_TRUE(Driver().Click(FourCharCode("bRps")));
             EXPECT_EQ(Driver().Text(kSource), "<selection>");
         },
         [](const CZM_TalvoPublishItem& item) {
             return item.GetSourceKind() == CZM_PublishSource::Object ? "canvas" : "file";
         },
         "canvas"},
    };
    AddSquares(2);
    // The cases share the two items, and what one case sets is still there for the next: the
    // canvas case, for instance, starts from an item whose source is swap.svg.
    for (const Case& c : cases) {
        SelectRows({1});
        // Row 1 is selected before its value is read, so anything still pending from the case
        // before has been committed by then.
        const std::string kept = c.value(Item(1));
        SelectRows({0});
        c.use();
        // Read while the edit is still open in the pane. Together with the reading after the
        // selection has moved, it tells an edit that leaks into the second item at once from one
        // that leaks when it is committed.
        const std::string before = c.value(Item(1));
        SelectRows({1});
        EXPECT_EQ(c.value(Item(0)), c.expected) << c.name;
        EXPECT_EQ(c.value(Item(1)), kept) << c.name;
        EXPECT_EQ(before, kept) << c.name;
    }
}

TEST_F(PublishEditor, TitlesAreCheckedAndRefusedCutTypesSnapBack)
{
    AddSquares(1);
    SelectRows({0});
    Item(0).SetTitle("Kept");
    // The title was set on the item directly; refreshing lets the window catch up before anything
    // is typed.
    editor_.RefreshAll();

    // A title of 31 characters is refused, and so is an empty one. Both refusals are read from the
    // return value, no alert is scripted for them, and the item keeps "Kept" throughout.
    ASSERT_TRUE(Driver().Type(kTitle, std::string(31, 'x')));
    EXPECT_FALSE(editor_.GetInfoPane().ApplyToSelection(false));
    ASSERT_TRUE(Driver().Type(kTitle, ""));
    EXPECT_FALSE(editor_.GetInfoPane().ApplyToSelection(false));
    EXPECT_EQ(Item(0).GetTitle(), "Kept");
    ASSERT_TRUE(Driver().Type(kTitle, "Thirty bytes: ok"));
    EXPECT_TRUE(editor_.GetInfoPane().ApplyToSelection(false));
    EXPECT_EQ(Item(0).GetTitle(), "Thirty bytes: ok");
    // Leaving the field shows the new title in the list.
    ASSERT_TRUE(Driver().Type(kTitle, "Owl"));
    // Leaving the field with Tab commits the title without a change of selection.
    ASSERT_TRUE(Driver().PressKey(Qt::Key_Tab));
    EXPECT_EQ(Item(0).GetTitle(), "Owl");
    EXPECT_EQ(Cell(0, 0), "Owl");

    // A drawing cannot be sold as a font: the list returns to what the item kept.
    ASSERT_TRUE(Driver().Choose(kCutType, static_cast<int>(CZM_PublishCutType::Font)));
    EXPECT_EQ(Item(0).GetCutType(), CZM_PublishCutType::Cut);
    EXPECT_EQ(Driver().Text(kCutType), "Regular Cut");
}

TEST_F(PublishEditor, RemovesAfterAskingAndKeepsTheFirstSelected)
{
    AddSquares(4);
    SelectRows({1, 2});
    std::string question;
    AnswerNextAlert(question);
    ASSERT_TRUE(Driver().Click(FourCharCode("bRem")));
    // The question names how many designs would go, here the two selected ones of four.
    EXPECT_NE(question.find("Remove 2 Files"), std::string::npos);
    ASSERT_EQ(editor_.GetSet().GetItemCount(), 2);
    // Former rows 0 and 3 are left, and the first of them is selected, so the panes have an item
    // to show.
    EXPECT_EQ(editor_.GetSelection().GetFirst(), editor_.GetSet().GetItem(0));
    EXPECT_EQ(editor_.GetList().GetSelectedRow(), 0);

    std::string all;
    AnswerNextAlert(all);
    ASSERT_TRUE(Driver().Click(FourCharCode("bRma")));
    EXPECT_EQ(editor_.GetSet().GetItemCount(), 0);
    // With the set empty there is nothing to remove, so both buttons are off.
    EXPECT_FALSE(Driver().IsEnabled(FourCharCode("bRem")));
    EXPECT_FALSE(Driver().IsEnabled(FourCharCode("bRma")));
}

TEST_F(PublishEditor, SavesAndReopensTheSetWithoutLoss)
{
    AddSquares(2);
    Item(0).SetTitle("Owl");
    Item(0).SetDescription("Two\nlines");
    Item(0).SetKeyword(3, "bird");
    Item(1).SetTitle("Fox");
    // Zero is chosen on purpose: a free design must not come back as one without a price, which is
    // -1.
    Item(1).SetPrice(0);
    chooser_.saveFile = CZM_FilePath(temp_ / "set.talvoproj");
    ASSERT_TRUE(editor_.SavePublishSet());
    // A set that has never been saved has no file name, so the chooser is asked and offered
    // "Untitled.talvoproj". After that the editor remembers the file.
    EXPECT_EQ(chooser_.proposedNames, std::vector<std::string> {"Untitled.talvoproj"});
    // The second save goes to the same file without asking.
    ASSERT_TRUE(editor_.SavePublishSet());
    EXPECT_EQ(chooser_.proposedNames.size(), 1U);

    // A second editor over its own workspace reads the file, so nothing checked below can come
    // from the memory of the first.
    CZM_FakeWorkspace other;
    CZM_TalvoPublishDialog reopened(other);
    ASSERT_TRUE(reopened.Present());
    ASSERT_TRUE(reopened.LoadPublishSet(chooser_.saveFile));
    ASSERT_EQ(reopened.GetSet().GetItemCount(), 2);
    const CZM_TalvoPublishItem& owl = *reopened.GetSet().GetItem(0);
    EXPECT_EQ(owl.GetTitle(), "Owl");
    // The line break in the description has to survive the trip through the file.
    EXPECT_EQ(owl.GetDescription(), "Two\nlines");
    EXPECT_EQ(owl.GetKeyword(3), "bird");
    EXPECT_EQ(reopened.GetSet().GetItem(1)->GetPrice(), 0);

    // A file that cannot be read costs nothing: the open set stays.
    ASSERT_TRUE(WriteFileBytes(temp_ / "broken.talvoproj", "<xml><talvo_publish"));
    std::string alert;
    AnswerNextAlert(alert);
    EXPECT_FALSE(reopened.LoadPublishSet(CZM_FilePath(temp_ / "broken.talvoproj")));
    EXPECT_FALSE(alert.empty());
    EXPECT_EQ(reopened.GetSet().GetItemCount(), 2);
}

TEST_F(PublishEditor, TestPublishWritesDesignFilesTheLibraryOpens)
{
    AddSquares(1);
    SelectRows({0});
    // These edits are not followed by a change of selection, so the Test button has to commit them
    // itself; otherwise the file would not carry the title "Square".
    ASSERT_TRUE(Driver().Type(kTitle, "Square"));
    ASSERT_TRUE(Driver().Choose(FourCharCode("mCat"), 1));
    ASSERT_TRUE(Driver().Choose(kPrice, 3));
    const fs::path out = temp_ / "out";
    fs::create_directory(out);
    // No account is set here, and the button writes into the folder the chooser names.
    chooser_.testFolder = CZM_FilePath(out);
    ASSERT_TRUE(Driver().Click(FourCharCode("bTst")));

    std::vector<fs::path> designs;
    // The design is found by its extension, since its file name is not what this test is about;
    // there has to be exactly one.
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".talvo")
            designs.push_back(entry.path());
    ASSERT_EQ(designs.size(), 1U);
    CZM_TalvoFileEntryTalvo entry;
    // Read back in two steps, as the library's entry does it: loading the file gives the title,
    // and LoadContent then brings in the objects.
    ASSERT_TRUE(entry.LoadFromFile(designs.front()));
    EXPECT_EQ(entry.GetTitle(), "Square");
    ASSERT_TRUE(entry.LoadContent());
    ASSERT_NE(entry.GetContent(), nullptr);
    EXPECT_GT(entry.GetContent()->GetChildCount(), 0);
}

TEST_F(PublishEditor, InstructionsAreKeptWhenTheSelectionMovesOn)
{
    AddSquares(2);
    SelectRows({0});
    ASSERT_TRUE(Driver().Choose(FourCharCode("mHlp"), static_cast<int>(CZM_PublishHelpType::Text)));
    ASSERT_TRUE(Driver().Type(FourCharCode("eHlp"), "Weed the inside first."));
    EXPECT_EQ(Item(0).GetHelpType(), CZM_PublishHelpType::None);  // taken only when committed
    // Selecting the other row commits the type and the text to the first item; the second must not
    // pick them up.
    SelectRows({1});
    EXPECT_EQ(Item(0).GetHelpType(), CZM_PublishHelpType::Text);
    EXPECT_EQ(Item(0).GetHelpText(), "Weed the inside first.");
    EXPECT_EQ(Item(1).GetHelpType(), CZM_PublishHelpType::None);

    // Web files: two chosen at once are added in sorted order; removing the last empties the list.
    ASSERT_TRUE(Driver().Choose(FourCharCode("mHlp"), static_cast<int>(CZM_PublishHelpType::Html)));
    ASSERT_TRUE(WriteFileBytes(temp_ / "style.css", "p {}"));
    ASSERT_TRUE(WriteFileBytes(temp_ / "index.html", "<p>Hi</p>"));
    // Handed over in the wrong order, so that finding index.html first shows the sorting. Web
    // files go to the item on the click itself, without waiting for a commit.
    chooser_.helpFiles = {CZM_FilePath(temp_ / "style.css"), CZM_FilePath(temp_ / "index.html")};
    ASSERT_TRUE(Driver().Click(FourCharCode("bAdd")));
    ASSERT_EQ(Item(1).GetHelpFiles().size(), 2U);
    EXPECT_EQ(Item(1).GetHelpFiles()[0]->GetFileName(), "index.html");
    // The editor's own Remove All has the same signature. Both designs still being in the set
    // afterwards shows that the pane's button was the one clicked.
    ASSERT_TRUE(ClickInPane(editor_.GetInstructionsPane(), FourCharCode("bRma")));
    EXPECT_TRUE(Item(1).GetHelpFiles().empty());
    EXPECT_EQ(editor_.GetSet().GetItemCount(), 2);
    EXPECT_FALSE(editor_.GetInstructionsPane().GetPaneView()->findChild<QWidget*>("removeAll")->isEnabled());

    // With no instructions there is nothing to preview.
    ASSERT_TRUE(Driver().Choose(FourCharCode("mHlp"), static_cast<int>(CZM_PublishHelpType::None)));
    std::string alert;
    AnswerNextAlert(alert);
    // Sent straight to the pane. True means the command was handled, which it is even though all
    // it does here is show the alert.
    EXPECT_TRUE(editor_.GetInstructionsPane().OnCommand(FourCharCode("bHlp")));
    EXPECT_NE(alert.find("no instructions"), std::string::npos);
}

// Previewing a text shows it in the help viewer; Remove takes the chosen web file away and chooses
// the one before, and is off once nothing is chosen.
TEST_F(PublishEditor, InstructionsPreviewInTheViewerAndRemoveTakesTheChosenFile)
{
    AddSquares(1);
    SelectRows({0});
    CZM_TalvoPublishInstructionsPane& pane = editor_.GetInstructionsPane();
    ASSERT_TRUE(Driver().Choose(FourCharCode("mHlp"), static_cast<int>(CZM_PublishHelpType::Text)));
    // Typed with angle brackets because the viewer shows a web page: they have to be escaped in
    // the file, or "<the>" would vanish as an unknown tag.
    ASSERT_TRUE(Driver().Type(FourCharCode("eHlp"), "Weed <the> inside first."));
    // The text has not been committed by a change of selection, yet the preview has to show it.
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bHlp")));
    ASSERT_TRUE(editor_.GetHelpViewer().IsVisible());
    const fs::path shown = editor_.GetHelpViewer().GetShownFile().GetFsPath();
    // Compares the folders on disk, as one folder can be spelled as a path in more than one way.
    EXPECT_TRUE(fs::equivalent(shown.parent_path(), editor_.GetHelpFolder().GetFsPath())) << shown;
    EXPECT_NE(ReadFileBytes(shown).find("Weed &lt;the&gt; inside first."), std::string::npos);

    ASSERT_TRUE(Driver().Choose(FourCharCode("mHlp"), static_cast<int>(CZM_PublishHelpType::Html)));
    for (const char* name : {"a.html", "b.css", "c.png"})
        ASSERT_TRUE(WriteFileBytes(temp_ / name, "x"));
    chooser_.helpFiles
        = {CZM_FilePath(temp_ / "c.png"), CZM_FilePath(temp_ / "a.html"), CZM_FilePath(temp_ / "b.css")};
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bAdd")));
    auto* files = qobject_cast<QTreeWidget*>(pane.GetPaneView()->findChild<QWidget*>("files"));
    QWidget* remove = pane.GetPaneView()->findChild<QWidget*>("remove");
    // Adding files chooses none of them, so Remove stays off until a row is picked.
    EXPECT_FALSE(remove->isEnabled());
    files->setCurrentItem(files->topLevelItem(1));
    ASSERT_TRUE(remove->isEnabled());
    // Each name is followed by a space, the last one too, so three files read "a.html b.css c.png
    // ".
    const auto names = [this] {
        std::string text;
        for (const auto& file : Item(0).GetHelpFiles())
            text += file->GetFileName() + " ";
        return text;
    };
    ASSERT_EQ(names(), "a.html b.css c.png ");
    // Row 1, "b.css", goes and row 0 becomes the chosen one. The next click removes "a.html" from
    // row 0, which has no row before it, so nothing is chosen and the button goes off.
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bRem")));
    EXPECT_EQ(names(), "a.html c.png ");
    EXPECT_EQ(files->selectedItems(), QList<QTreeWidgetItem*> {files->topLevelItem(0)});
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bRem")));
    EXPECT_EQ(names(), "c.png ");
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(PublishEditor, PicturesGoToTheFrontUpToFourAndVideoLinksAreChecked)
{
    AddSquares(1);
    SelectRows({0});
    CZM_TalvoPublishImagesPane& pane = editor_.GetImagesPane();
    CZM_TalvoPublishItem& item = Item(0);
    ASSERT_EQ(item.GetPreviewImageCount(), 1);  // the generated one
    // Each picture goes in front of the others, so after three rounds the order is p2, p1, p0 and
    // the generated one, which makes four.
    for (int i = 0; i < 3; ++i) {
        chooser_.picture = WriteColourPng(temp_ / ("p" + std::to_string(i) + ".png"), 8, 8, 0x00FF00);
        ASSERT_TRUE(ClickInPane(pane, FourCharCode("bAdd")));
        // The new picture is the first one, and the one shown.
        EXPECT_EQ(item.GetPreviewImage(0)->name.str(), "p" + std::to_string(i) + ".png");
        EXPECT_EQ(pane.GetCurrentPicture(), item.GetPreviewImage(0));
    }
    ASSERT_EQ(item.GetPreviewImageCount(), 4);
    QWidget* add = pane.GetPaneView()->findChild<QWidget*>("add");
    // Four is the most an item takes: Add is off, and the list's picture column shows the same
    // number.
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(Cell(0, 4), "4");

    // The required picture moves but stays.
    ASSERT_TRUE(pane.SelectPreview(3));
    EXPECT_TRUE(pane.GetCurrentPicture()->required);
    EXPECT_FALSE(pane.GetPaneView()->findChild<QWidget*>("remove")->isEnabled());
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bRma")));
    ASSERT_EQ(item.GetPreviewImageCount(), 1);
    EXPECT_TRUE(add->isEnabled());

    // A video needs an address that suits its kind before the selection can move on.
    chooser_.picture = WriteColourPng(temp_ / "v.png", 8, 8, 0x0000FF);
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bAdd")));
    ASSERT_TRUE(Driver().Choose(FourCharCode("mClk"), static_cast<int>(CZM_PublishClickType::Video)));
    ASSERT_TRUE(Driver().Choose(FourCharCode("mVid"), static_cast<int>(CZM_PublishVideoType::Direct)));
    // Choosing the kind of video fills in the start of an address. The bare start does not count
    // as an address, so the commit is refused.
    EXPECT_EQ(Driver().Text(FourCharCode("eUrl")), "http://");
    std::string alert;
    AnswerNextAlert(alert);
    // Asked to report, the commit shows the reason in an alert and returns false, which is what
    // keeps the selection from moving on.
    EXPECT_FALSE(pane.CommitPreview(true));
    EXPECT_FALSE(alert.empty());
    // The spaces around the address are cut off, and the ending is accepted in capitals and stored
    // as typed.
    ASSERT_TRUE(Driver().Type(FourCharCode("eUrl"), " https://example.com/clip.MP4 "));
    ASSERT_TRUE(pane.CommitPreview(false));
    EXPECT_EQ(item.GetPreviewImage(0)->clickAddress, "https://example.com/clip.MP4");
    EXPECT_EQ(item.GetPreviewImage(0)->videoType, CZM_PublishVideoType::Direct);
    // Another kind brings its own start of an address, which replaces the one typed for the kind
    // before.
    ASSERT_TRUE(Driver().Choose(FourCharCode("mVid"), static_cast<int>(CZM_PublishVideoType::YouTube)));
    EXPECT_EQ(Driver().Text(FourCharCode("eUrl")), "http://www.youtube.com/embed/");
}

// Up, Down and Remove work on the chosen picture of four and choose it, or the one before, again
// (none after the first); a direct video keeps the width and height typed for it.
TEST_F(PublishEditor, PicturesMoveUpAndDownAndAreRemovedAndVideosKeepTheirSize)
{
    AddSquares(1);
    SelectRows({0});
    CZM_TalvoPublishImagesPane& pane = editor_.GetImagesPane();
    CZM_TalvoPublishItem& item = Item(0);
    // Added in reverse, because each new picture goes to the front: c, then b, then a gives a, b,
    // c.
    for (const char* name : {"c", "b", "a"}) {
        chooser_.picture = WriteColourPng(temp_ / (std::string(name) + ".png"), 8, 8, 0x00FF00);
        ASSERT_TRUE(ClickInPane(pane, FourCharCode("bAdd")));
    }
    ASSERT_EQ(item.GetPreviewImageCount(), 4);  // a, b, c and the generated one
    // The name of the generated picture is read, not assumed, and written as 'g' in the order
    // below, so its real first letter cannot be mistaken for one of the others.
    const std::string generated = item.GetPreviewImage(3)->name.str();
    auto* list = qobject_cast<QTreeWidget*>(pane.GetPaneView()->findChild<QWidget*>("pictures"));
    /// The pictures' first letters in order, and the chosen row.
    const auto order = [&] {
        std::string text;
        for (int i = 0; i < item.GetPreviewImageCount(); ++i)
            text += item.GetPreviewImage(i)->name.str() == generated ? 'g'
                                                                     : item.GetPreviewImage(i)->name.str()[0];
        const QList<QTreeWidgetItem*> chosen = list->selectedItems();
        return text + " " + (chosen.size() == 1 ? std::to_string(list->indexOfTopLevelItem(chosen[0])) : "-");
    };
    struct Case {
        const char* button;
        int row;  // chosen first
        const char* after;
    };
    // The cases run on from each other, starting at "abcg". Up on row 1 gives "bacg" with b still
    // chosen in row 0, and Down on row 0 undoes it. Removing row 2 leaves "abg" with row 1 chosen;
    // removing row 0 then leaves "bg" with none chosen, shown as "-".
    const Case cases[] = {
        {"bUpp", 1, "bacg 0"}, {"bDwn", 0, "abcg 1"}, {"bDwn", 3, "abcg 3"},  // the last stays
        {"bRem", 2, "abg 1"},  {"bRem", 0, "bg -"},
    };
    for (const Case& c : cases) {
        list->setCurrentItem(list->topLevelItem(c.row));
        ASSERT_TRUE(ClickInPane(pane, FourCharCodeFromText(c.button))) << c.button << c.row;
        EXPECT_EQ(order(), c.after) << c.button << c.row;
    }

    // What is left is b and the generated picture, so the video is attached to b.
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_TRUE(Driver().Choose(FourCharCode("mClk"), static_cast<int>(CZM_PublishClickType::Video)));
    ASSERT_TRUE(Driver().Choose(FourCharCode("mVid"), static_cast<int>(CZM_PublishVideoType::Direct)));
    ASSERT_TRUE(Driver().Type(FourCharCode("eUrl"), "https://example.com/clip.mp4"));
    ASSERT_TRUE(Driver().Type(FourCharCode("eVdw"), "640"));
    ASSERT_TRUE(Driver().Type(FourCharCode("eVdh"), "360"));
    ASSERT_TRUE(pane.CommitPreview(false));
    EXPECT_EQ(item.GetPreviewImage(0)->videoWidth, 640);
    EXPECT_EQ(item.GetPreviewImage(0)->videoHeight, 360);
}

TEST_F(PublishEditor, ExtrasGetCategoriesOnceAndDesignsFromTheCanvas)
{
    AddSquares(1);
    SelectRows({0});
    CZM_TalvoPublishExtrasPane& pane = editor_.GetExtrasPane();
    ASSERT_EQ(pane.GetCurrentItem(), &Item(0));
    // "Borders" from the presets, then the same name typed by hand: one category.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        // Entry 2 is a preset and locks the name field; entry 0 stands for a name of one's own and
        // opens it again.
        d.Choose(FourCharCode("mNam"), 2);
        EXPECT_FALSE(d.IsEnabled(FourCharCode("eNam")));
        d.Choose(FourCharCode("mNam"), 0);  // back to a name of one's own, the preset's text kept
        EXPECT_TRUE(d.IsEnabled(FourCharCode("eNam")));
        EXPECT_EQ(d.Text(FourCharCode("eNam")), "Borders");
        d.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bEad")));
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        // Differs from the existing category only in its capital letter, so names are compared
        // without regard to case and no second category appears.
        d.Type(FourCharCode("eNam"), "borders");
        d.Click(CommonCommand::Ok);
    });
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bEad")));
    ASSERT_EQ(Item(0).GetExtraCategoryCount(), 1);

    auto* categories = qobject_cast<QTreeWidget*>(pane.GetPaneView()->findChild<QWidget*>("categories"));
    // The designs of the Extras tab belong to a category, so one has to be chosen before any can
    // be added.
    categories->setCurrentItem(categories->topLevelItem(0));
    ASSERT_EQ(pane.GetCurrentCategory(), Item(0).GetExtraCategory(0));

    CZM_TalvoPage& page = *workspace_.GetCurrentPage();
    for (const char* name : {"top", "bottom"}) {
        CZM_TalvoObject* shape = Square(48, name).release();
        page.AddLayer(std::unique_ptr<CZM_TalvoObject>(shape), CZM_LayerFlags::None, nullptr);
        page.GetSelection().Add(shape, false, false);
    }
    ASSERT_TRUE(ClickInPane(pane, FourCharCode("bAds")));
    // As with the editor's own button, everything selected becomes one entry holding a group, not
    // one entry per object.
    ASSERT_EQ(pane.GetCurrentCategory()->GetDataItemCount(), 1);
    const CZM_TalvoPublishDataItem* extra = pane.GetCurrentDataItem();
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(extra->GetObject(), nullptr);
    EXPECT_EQ(extra->GetObject()->GetName(), "<Group>");
    ASSERT_EQ(extra->GetObject()->GetChildCount(), 2);
    EXPECT_EQ(extra->GetObject()->GetChild(0)->GetName(), "top");  // in the order they were selected

    // Tab stores the title.
    // The Info pane has a title field too, so this one is filled directly.
    auto* title = pane.GetPaneView()->findChild<QLineEdit*>("title");
    title->setText("Corner");
    // Setting the text moves no focus, so the pane is told by hand what leaving the field would
    // have told it.
    pane.OnFocusChange(0, FourCharCode("eTit"));
    EXPECT_EQ(extra->title, "Corner");

    // Designs made from pictures carry no extras.
    chooser_.designFiles = {WriteColourPng(temp_ / "z.png", 4, 4, 0)};
    // The picture is added behind the drawing and becomes row 1. With it selected the pane has no
    // item to work on, and adding a category is off.
    ASSERT_TRUE(Driver().Click(FourCharCode("bAdf")));
    SelectRows({1});
    EXPECT_EQ(pane.GetCurrentItem(), nullptr);
    EXPECT_FALSE(pane.GetPaneView()->findChild<QWidget*>("addCategory")->isEnabled());
}

// The Extras tab's buttons on an item with the categories "Pieces" (two designs) and "Borders",
// "Pieces" chosen: each does its own edit, a question answered No and a cancelled or empty name
// change nothing.
TEST_F(PublishEditor, EachExtrasButtonEditsTheCategoriesOrTheirDesigns)
{
    AddSquares(1);
    SelectRows({0});
    CZM_TalvoPublishExtrasPane& pane = editor_.GetExtrasPane();
    auto* categories = qobject_cast<QTreeWidget*>(pane.GetPaneView()->findChild<QWidget*>("categories"));
    auto* designs = qobject_cast<QTreeWidget*>(pane.GetPaneView()->findChild<QWidget*>("designs"));
    const CZM_FilePath one = WriteRectangleSvg(temp_ / "one.svg");
    const CZM_FilePath two = WriteRectangleSvg(temp_ / "two.svg");
    /// The categories and the number of designs of each, as "Pieces:2 Borders:0 ".
    const auto shown = [this] {
        std::string text;
        for (int i = 0; i < Item(0).GetExtraCategoryCount(); ++i) {
            const CZM_TalvoPublishExtraCategory& category = *Item(0).GetExtraCategory(i);
            text += std::string(category.name) + ":" + std::to_string(category.GetDataItemCount()) + " ";
        }
        return text;
    };
    /// Works the name window: types the name, then OK, or Cancel when `name` is null.
    const auto naming = [](const char* name, std::string* offered = nullptr) {
        // Only sets the script; the window opens with the click that follows. Both pointers are
        // kept until then, so they have to point to something that lives that long. `offered`
        // receives the name the window showed before anything was typed.
        CZM_DialogDriver::WhenModalOpens([name, offered](CZM_DialogDriver& d) {
            if (offered != nullptr)
                *offered = d.Text(FourCharCode("eNam"));
            if (name == nullptr) {
                EXPECT_TRUE(d.Click(CommonCommand::Cancel));
                return;
            }
            EXPECT_TRUE(d.Type(FourCharCode("eNam"), name));
            EXPECT_TRUE(d.Click(CommonCommand::Ok));
            // The window is modal and stays open after the refused OK, so it has to be cancelled
            // or the click that opened it would not come back.
            if (*name == '\0') {  // refused without a word: the window stays for another try
                EXPECT_TRUE(d.Window()->isVisible());
                EXPECT_TRUE(d.Click(CommonCommand::Cancel));
            }
        });
    };
    const auto answer = [](bool yes) {
        // OK stands for Yes and Cancel for No in these questions.
        CZM_DialogDriver::WhenModalOpens(
            [yes](CZM_DialogDriver& alert) { alert.Click(yes ? CommonCommand::Ok : CommonCommand::Cancel); });
    };
    struct Case {
        const char* name;
        std::function<void()> use;
        const char* after;
        bool designControls;  // the design buttons and list usable afterwards
    };
    std::string offered;
    // Paired by position with `buttons` below: entry i is worked with buttons[i], so a new case
    // needs its button at the same place there. `use` only sets the script for the window the
    // button opens.
    const Case cases[] = {
        {"rename", [&] { naming("Parts", &offered); }, "Parts:2 Borders:0 ", true},
        {"rename cancelled", [&] { naming(nullptr); }, "Pieces:2 Borders:0 ", true},
        {"add with an empty name", [&] { naming(""); }, "Pieces:2 Borders:0 ", true},
        {"add", [&] { naming("Corners"); }, "Pieces:2 Borders:0 Corners:0 ", false},
        {"remove", [&] { answer(true); }, "Borders:0 ", false},
        {"remove answered No", [&] { answer(false); }, "Pieces:2 Borders:0 ", true},
        {"remove all", [&] { answer(true); }, "", false},
        {"remove a design", [&] { answer(true); }, "Pieces:1 Borders:0 ", true},
        {"remove all designs", [&] { answer(true); }, "Pieces:0 Borders:0 ", true},
    };
    const std::uint32_t buttons[] = {FourCharCode("bEed"), FourCharCode("bEed"), FourCharCode("bEad"),
                                     FourCharCode("bEad"), FourCharCode("bErm"), FourCharCode("bErm"),
                                     FourCharCode("bEra"), FourCharCode("bRem"), FourCharCode("bRma")};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case starts from the same state. The categories are rebuilt on the item itself,
        // which the pane does not notice, so the row is deselected and selected again to make it
        // load them.
        Item(0).ClearExtraCategories();
        (void)Item(0).AddExtraCategory("Pieces");
        (void)Item(0).AddExtraCategory("Borders");
        SelectRows({});
        SelectRows({0});
        categories->setCurrentItem(categories->topLevelItem(0));
        chooser_.extraFiles = {two, one};
        // Puts both files into "Pieces", the category chosen just before, which gives the
        // "Pieces:2 Borders:0 " that the cases start from.
        ASSERT_TRUE(ClickInPane(pane, FourCharCode("bAdf"))) << c.name;
        // Chosen so that removing one design has a target; the other cases do not need it.
        designs->setCurrentItem(designs->topLevelItem(0));
        ASSERT_EQ(shown(), "Pieces:2 Borders:0 ") << c.name;
        c.use();
        ASSERT_TRUE(ClickInPane(pane, buttons[i])) << c.name;
        EXPECT_EQ(shown(), c.after) << c.name;
        EXPECT_EQ(designs->isEnabled(), c.designControls) << c.name;
        // The pane's list has to keep step with the item, also after a cancelled or refused edit.
        EXPECT_EQ(categories->topLevelItemCount(), Item(0).GetExtraCategoryCount()) << c.name;
    }
    // Filled through the pointer by the first case alone, and not touched by the later ones.
    EXPECT_EQ(offered, "Pieces");  // renaming offers the old name
}

TEST_F(PublishEditor, AClosedEditorComesBackWithItsSet)
{
    AddSquares(1);
    // Closing only hides the window: the set lives on in the dialog object, and presenting it
    // again shows the same row.
    ASSERT_TRUE(editor_.Close());
    EXPECT_FALSE(editor_.IsVisible());
    ASSERT_TRUE(editor_.Present());
    EXPECT_TRUE(editor_.IsVisible());
    EXPECT_EQ(editor_.GetList().GetRowCount(), 1);
}

}  // namespace
