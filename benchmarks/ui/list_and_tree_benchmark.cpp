// Filling the list view and the tree: both keep every row of their own, so a full list (a font list,
// a library folder) must fill in time that grows with its length only.
#include "support/offscreen_application.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_tree.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Each iteration makes a new widget and control, so it starts from an empty list; building and
// destroying both falls within the timed part, as do the rows.
void ListViewAddRows(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    const int rows = int(state.range(0));
    const std::string text = "Liberation Sans Narrow";
    for (auto _ : state) {
        QTreeWidget widget;
        CZM_ControlListView list;
        list.SetControlRef(&widget);
        list.OnAttach();
        ZM_LVCOLUMN column;
        column.mask = ZM_LVCOLUMN::kTitle;
        list.InsertColumn(0, column);
        for (int i = 0; i < rows; ++i) {
            ZM_LVITEM item;
            item.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
            item.text = text.c_str();
            item.param = i;
            item.row = -1;
            list.AddRow(item);
        }
        benchmark::DoNotOptimize(list.GetRowCount());
    }
    // The row count goes to Complexity(), which fits a growth curve through the runs of 1,000 and
    // 10,000 rows.
    state.SetComplexityN(rows);
}
BENCHMARK(ListViewAddRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void TreeInsertAndFind(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    const int items = int(state.range(0));
    for (auto _ : state) {
        QTreeWidget widget;
        CZM_ControlTree tree;
        tree.SetControlRef(&widget);
        tree.OnAttach();
        ZM_TVITEM* folder = nullptr;
        for (int i = 0; i < items; ++i) {
            ZM_TVITEM item;
            item.mask = ZM_TVITEM::kText;
            item.text = "Design";
            // Items 0, 100, 200 and so on pass a null folder, and the 99 after each pass the one
            // just made: 1,000 items give 10 folders of 99.
            ZM_TVITEM* made = tree.InsertItem({i % 100 == 0 ? nullptr : folder, nullptr, &item});
            if (i % 100 == 0) {
                folder = made;
            }
        }
        // There are as many lookups as items, so a search that walked the whole tree would make
        // the run grow with the square of the count.
        for (int id = 1; id <= items; ++id) {
            benchmark::DoNotOptimize(tree.FindItem(id));
        }
    }
    state.SetComplexityN(items);
}
BENCHMARK(TreeInsertAndFind)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
