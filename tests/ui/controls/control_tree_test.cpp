/*
 * Checks a tree control that keeps its own item records beside the rows of a QTreeWidget. Callers
 * hold ZM_TVITEM pointers or numeric ids, while the tests also read the widget to see that rows
 * and records stay in step. Changes go through the control; selections made on the widget come
 * back through OnItemSelected. The fixture first binds the widget and then calls OnAttach, before
 * anything is inserted.
 */
#include "ui/controls/control_tree.h"
#include "ui/dialogs/dialog.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class RecordingTree : public CZM_ControlTree {
public:
    std::vector<std::string> selected;
    void OnItemSelected(ZM_TVITEM* item) override { selected.push_back(item->text); }
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateWindow(0, 0, 300, 300, WindowFlag::ShowNow, nullptr));
        widget = new QTreeWidget(window.GetWindowRef());
        widget->setGeometry(0, 0, 300, 300);
        widget->show();
        ASSERT_TRUE(tree.SetControlRef(widget));
        ASSERT_TRUE(tree.OnAttach());
    }
    ZM_TVITEM* Insert(ZM_TVITEM* parent, const char* text, std::intptr_t param = 0)
    {
        ZM_TVITEM item;
        // The mask names the fields that are filled in. The item is a local, so the returned
        // pointer is to the tree's own record, not to this one.
        item.mask = ZM_TVITEM::kText | ZM_TVITEM::kParam;
        item.text = text;
        item.param = param;
        return tree.InsertItem({parent, nullptr, &item});
    }

    CZM_Dialog window;
    QTreeWidget* widget = nullptr;
    RecordingTree tree;
};

TEST_F(TreeTest, ItemsKeepTheirIdsOrderAndOwnTexts)
{
    std::string text = "Designs";
    ZM_TVITEM* designs = Insert(nullptr, text.c_str(), 42);
    text = "changed";  // the tree keeps its own copy
    // The 2 is not the address of a record; the row still lands at the top level, as the sibling
    // check below shows.
    ZM_TVITEM* fonts = Insert(reinterpret_cast<ZM_TVITEM*>(2), "Fonts");
    ZM_TVITEM* hearts = Insert(designs, "Hearts");
    ZM_TVITEM* stars = Insert(designs, "Stars");
    // Ids count up from 1 in order of insertion, not of position: Designs 1, Fonts 2, Hearts 3,
    // Stars 4.
    EXPECT_EQ(designs->id, 1);
    EXPECT_EQ(stars->id, 4);
    EXPECT_STREQ(designs->text, "Designs");
    EXPECT_EQ(tree.GetChild(nullptr), designs);
    EXPECT_EQ(tree.GetNextSibling(designs), fonts);
    EXPECT_EQ(tree.GetChild(designs), hearts);
    EXPECT_EQ(tree.GetNextSibling(stars), nullptr);
    EXPECT_EQ(tree.FindItem(3), hearts);

    ZM_TVITEM query;
    query.handle = designs;
    query.mask = ZM_TVITEM::kText | ZM_TVITEM::kParam;
    ASSERT_TRUE(tree.GetItem(query));
    EXPECT_EQ(query.idOut, 1);
    EXPECT_EQ(query.param, 42);

    ZM_TVITEM rename;
    rename.handle = hearts;
    rename.mask = ZM_TVITEM::kText;
    rename.text = "Love";
    EXPECT_TRUE(tree.SetItem(rename));
    EXPECT_EQ(widget->topLevelItem(0)->child(0)->text(0), "Love");

    EXPECT_TRUE(tree.DeleteItem(designs));
    // The lookup goes by id because the record behind `hearts` was removed along with its parent.
    EXPECT_EQ(tree.FindItem(3), nullptr) << "the subtree goes with it";
    query.handle = fonts;
    EXPECT_TRUE(tree.GetItem(query));
    // Ids 1, 3 and 4 are free again by now, yet the count goes on from 4. Only DeleteAllItems
    // starts it over at 1.
    EXPECT_EQ(Insert(nullptr, "Next")->id, 5) << "ids are not reused";
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(Insert(nullptr, "Again")->id, 1);
}

TEST_F(TreeTest, SortingOrdersEveryLevelByTextWithoutRegardToCase)
{
    ZM_TVITEM* library = Insert(nullptr, "my Library");
    Insert(nullptr, "Favorites");
    // Mixed case on purpose: a comparison by character codes would put Moon and Zebra before
    // apple.
    for (const char* name : {"Zebra", "apple", "Moon", "banana"})
        Insert(library, name);
    ASSERT_TRUE(tree.SortItems());
    std::vector<std::string> top;
    for (int i = 0; i < widget->topLevelItemCount(); ++i)
        top.push_back(widget->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(top, (std::vector<std::string> {"Favorites", "my Library"}));
    std::vector<std::string> shown;
    // Row 1 is "my Library" only after the sort; it was inserted first.
    QTreeWidgetItem* row = widget->topLevelItem(1);
    for (int i = 0; i < row->childCount(); ++i)
        shown.push_back(row->child(i)->text(0).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string> {"apple", "banana", "Moon", "Zebra"}));
}

TEST_F(TreeTest, SelectingOpensTheAncestorsAndUserSelectionsReachTheOwner)
{
    ZM_TVITEM* top = Insert(nullptr, "Top");
    ZM_TVITEM* middle = Insert(top, "Middle");
    ZM_TVITEM* leaf = Insert(middle, "Leaf");
    EXPECT_TRUE(tree.SelectItem(leaf));
    EXPECT_TRUE(widget->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(widget->topLevelItem(0)->child(0)->isExpanded());
    EXPECT_EQ(tree.GetSelectedItem(), leaf);
    EXPECT_TRUE(tree.selected.empty()) << "the program's own selection tells nobody";

    // Changing the widget directly, past the control, takes the same path as a user's choice, so
    // the owner hears of it.
    widget->setCurrentItem(widget->topLevelItem(0));  // the user clicks the top row
    EXPECT_EQ(tree.selected, (std::vector<std::string> {"Top"}));
    EXPECT_EQ(tree.GetSelectedItem(), top);
    tree.SuppressSelection(true);
    widget->setCurrentItem(widget->topLevelItem(0)->child(0));
    EXPECT_EQ(tree.selected.size(), 1u);
    // Suppressing holds back only the call to the owner; the last selected id still follows the
    // row.
    EXPECT_EQ(tree.LastSelectedId(), middle->id);

    // Null selects nothing and returns false, but it does clear the current selection.
    EXPECT_FALSE(tree.SelectItem(nullptr));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(TreeTest, DroppedRowsMoveTheirRecordsButNeverIntoThemselves)
{
    ZM_TVITEM* a = Insert(nullptr, "A");
    ZM_TVITEM* b = Insert(nullptr, "B");
    ZM_TVITEM* child = Insert(a, "Child");
    // Despite its name this call carries out the move as well: the child's record and its row are
    // under B afterwards.
    EXPECT_TRUE(tree.CanAcceptDrag({child->id}, b->id));
    EXPECT_EQ(child->parent, b);
    EXPECT_EQ(tree.GetChild(a), nullptr);
    EXPECT_EQ(widget->topLevelItem(1)->child(0)->text(0), "Child");
    // B is the child's parent at this point, so the move would close a loop and cut both off from
    // the root.
    EXPECT_FALSE(tree.MoveItem(b, child)) << "a parent never moves below its child";
    // Target id 0 means the top level. It can't be mistaken for an item, as ids start at 1.
    EXPECT_TRUE(tree.CanAcceptDrag({child->id}, 0));
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(widget->topLevelItemCount(), 3);
    EXPECT_TRUE(tree.OnDragCursor(0x800));
    EXPECT_EQ(widget->cursor().shape(), Qt::DragCopyCursor);
}

}  // namespace
