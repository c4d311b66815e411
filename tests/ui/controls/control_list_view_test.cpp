/*
 * Checks a list control bound to a Qt tree widget, with a title column and a check box column made
 * for each test. Rows and cells go in through item records whose mask says which parts count, and
 * they are read back both through the control and from the tree. Changes made on the tree stand
 * for the user's actions, so the tests can compare which events those fire with the silence of
 * changes made by the program.
 */
#include "ui/controls/control_list_view.h"
#include "ui/dialogs/dialog.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateWindow(0, 0, 400, 300, WindowFlag::ShowNow, nullptr));
        tree = new QTreeWidget(window.GetWindowRef());
        tree->setGeometry(0, 0, 400, 300);
        tree->show();
        // The widget is bound first, then OnAttach runs, and only then are columns inserted.
        ASSERT_TRUE(list.SetControlRef(tree));
        ASSERT_TRUE(list.OnAttach());
        ZM_LVCOLUMN name;
        name.mask = ZM_LVCOLUMN::kTitle;
        name.title = CZM_String("Name");
        ZM_LVCOLUMN done;
        done.mask = ZM_LVCOLUMN::kCheckBox;
        EXPECT_EQ(list.InsertColumn(0, name), 0);
        // Only one column exists, so the request for position 5 is brought back to the next free
        // index, 1.
        EXPECT_EQ(list.InsertColumn(5, done), 1);
    }
    void Add(const char* text, int row)
    {
        ZM_LVITEM item;
        item.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
        item.text = text;
        // The parameter is the code of the first letter, so a row can be recognised by it apart
        // from its text.
        item.param = int(text[0]);
        item.row = row;
        list.AddRow(item);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetRowCount(); ++row) {
            texts.push_back(tree->topLevelItem(row)->text(0).toStdString());
        }
        return texts;
    }

    CZM_Dialog window;
    QTreeWidget* tree = nullptr;
    CZM_ControlListView list;
};

TEST_F(ListViewTest, RowsGoWhereTheirRowSaysAndNegativeOrLargeRowsAppend)
{
    // Step by step: b, then b c, then a b c, because row 0 pushes the others down, then a b c d,
    // because 99 lies past the end.
    Add("b", 0);
    Add("c", -1);
    Add("a", 0);
    Add("d", 99);
    EXPECT_EQ(Texts(), (std::vector<std::string> {"a", "b", "c", "d"}));
    ZM_LVITEM read;
    read.row = 2;
    read.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
    ASSERT_TRUE(list.GetItem(read));
    EXPECT_STREQ(read.text, "c");
    EXPECT_EQ(read.param, 'c');
    // Four rows have the indexes 0 to 3, so 4 is the first one refused.
    read.row = 4;
    EXPECT_FALSE(list.GetItem(read));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetRowCount(), 0);
}

TEST_F(ListViewTest, CellMasksDecideWhatShowsAndPropertyIdsNameColumns)
{
    Add("kept", 0);
    ZM_LVITEM update;
    update.row = 0;
    update.column = CZM_ControlListView::kFirstColumnProperty;
    update.mask = ZM_LVITEM::kParam;
    update.param = 7;
    // The new mask replaces the cell's old one, so the text is no longer among the parts shown,
    // but its stored value is not erased.
    ASSERT_TRUE(list.SetItem(update));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "") << "the text no longer shows";
    ZM_LVITEM read;
    read.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
    ASSERT_TRUE(list.GetItem(read));
    EXPECT_STREQ(read.text, "kept") << "but stays stored";
    EXPECT_EQ(read.param, 7);
    // A number that is neither one of the two column indexes nor a property id is refused.
    update.column = 5;
    EXPECT_FALSE(list.SetItem(update));
}

TEST_F(ListViewTest, UserChecksAreStoredQuietlyAndInsertedColumnsKeepTheKindsAfterThem)
{
    Add("a", 0);
    ZM_LVITEM check;
    check.row = 0;
    check.column = 1;
    check.mask = ZM_LVITEM::kCheck;
    check.checkState = 0;
    ASSERT_TRUE(list.SetItem(check));
    int events = 0;
    list.SelectionChangedEvent().Subscribe([&](CZM_ControlListView*) { ++events; });
    tree->topLevelItem(0)->setCheckState(1, Qt::Checked);  // what a click on the box does
    ZM_LVITEM read;
    read.column = 1;
    read.mask = ZM_LVITEM::kCheck;
    ASSERT_TRUE(list.GetItem(read));
    EXPECT_EQ(read.checkState, 1);
    EXPECT_EQ(events, 0);

    ZM_LVCOLUMN progress;
    progress.mask = ZM_LVCOLUMN::kProgress;
    list.InsertColumn(2, progress);
    ZM_LVCOLUMN first;
    first.mask = ZM_LVCOLUMN::kTitle;
    // A column put in front moves the check boxes from 1 to 2 and the progress column from 2 to 3;
    // the kinds and the stored cells must move together.
    list.InsertColumn(0, first);
    EXPECT_EQ(list.KindOfColumn(2), CZM_ControlListView::ColumnKind::CheckBox);
    EXPECT_EQ(list.KindOfColumn(3), CZM_ControlListView::ColumnKind::Progress);
    read.column = 2;
    ASSERT_TRUE(list.GetItem(read));
    EXPECT_EQ(read.checkState, 1) << "the cells moved with their column";
}

TEST_F(ListViewTest, UserSelectionFiresItsEventsProgramSelectionNone)
{
    for (const char* text : {"a", "b", "c"}) {
        Add(text, -1);
    }
    std::vector<std::string> events;
    list.SelectedEvent().Subscribe([&](ZM_LVITEM* item) {
        events.push_back(item != nullptr ? "+" + std::to_string(item->row) : "null");
    });
    list.DeselectedEvent().Subscribe(
        [&](ZM_LVITEM* item) { events.push_back("-" + std::to_string(item->row)); });
    list.SelectionChangedEvent().Subscribe([&](CZM_ControlListView*) { events.push_back("changed"); });

    EXPECT_TRUE(list.SetSelection(1, true));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list.GetSelectedRow(), 1);

    tree->setCurrentItem(tree->topLevelItem(2));  // a click on the third row
    // The row that loses the selection is reported first, then the new one, then one general
    // change.
    EXPECT_EQ(events, (std::vector<std::string> {"-1", "+2", "changed"}));
    tree->topLevelItem(0)->setSelected(true);
    // A null array only asks for the count, so a caller can size its array first. The rows come in
    // list order, not in the order they were selected.
    EXPECT_EQ(list.GetSelectedRows(nullptr), 2);
    int rows[2] = {};
    list.GetSelectedRows(rows);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 2);

    ZM_LVITEM sentinel;
    // Starting from the sentinel's address tells an event fired with null apart from no event at
    // all. Row 9 does not exist, so subscribers must be ready for a null item.
    ZM_LVITEM* fired = &sentinel;
    list.SelectedEvent().Subscribe([&](ZM_LVITEM* item) { fired = item; });
    list.NotifyRowSelected(9);
    EXPECT_EQ(fired, nullptr);
}

}  // namespace
