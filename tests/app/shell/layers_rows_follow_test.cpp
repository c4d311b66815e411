// The layers list of the main window after edits made as a user makes them (menus, keys, rows
// dragged in the list): it shows exactly the rows a list read afresh from the page shows, and a
// move or a colour picked in the list is one step that gives the saved project back both ways.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "document/tool_data.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::FirstDifference;
using marlo::test::RectInches;

constexpr int kRow = CZM_TalvoControlLayersUI::kRowHeight;
constexpr int kNameX = 200;  // on a row's name, clear of the eye, lock, swatch and expander
constexpr int kTopLevelX = 90;  // a drop between rows this far left goes to the top level
constexpr int kSwatchX = 48;
constexpr int kExpanderX = 98;  // the expander of a top-level row

std::unique_ptr<CZM_TalvoObject> Square(const char* name, double left, double top)
{
    auto square = RectInches(left, top, left + 1, top + 1);
    square->SetName(name);
    return square;
}

/// Back to front: a folder F (open) of a and b, a group G (open) of g1 and g2, and two squares
/// that overlap, s1 and s2. The list shows s2 s1 G g2 g1 F b a.
struct RowsWindow : EditingWindow {
    RowsWindow()
    {
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        folder->SetName("F");
        folder->AddChild(Square("a", 4, 1));
        folder->AddChild(Square("b", 4, 3));
        folder->SetExpanded(true);
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->SetName("G");
        group->AddChild(Square("g1", 6, 1));
        group->AddChild(Square("g2", 6, 3));
        group->SetExpanded(true);
        EXPECT_TRUE(Page().AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr));
        EXPECT_TRUE(Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        const char* names[] = {"s1", "s2"};
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(
                Page().AddLayer(Square(names[i], 1 + 0.5 * i, 1 + 0.5 * i), CZM_LayerFlags::None, nullptr));
        }
        Page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        window.RefreshProperties(false);
        QApplication::processEvents();
        EXPECT_EQ(Names(List()), "s2 s1 G g2 g1 F b a");
        // Every row shows, so that each can be clicked.
        EXPECT_GE(List().GetWidget()->height(), 7 * kRow + kRow / 2 + 1);
    }
    CZM_TalvoControlLayers& List() { return *window.GetLayersControl()->GetLayersList(); }
    static std::string Names(CZM_TalvoControlLayersUI& list)
    {
        std::string out;
        for (int row = 0; row < list.GetRowCount(); ++row) {
            out += (row == 0 ? "" : " ") + std::string(std::string_view(list.GetRowAt(row)->GetName()));
        }
        return out;
    }
    int RowOf(const char* name)
    {
        for (int row = 0; row < List().GetRowCount(); ++row) {
            if (std::string_view(List().GetRowAt(row)->GetName()) == name) {
                return row;
            }
        }
        ADD_FAILURE() << name << " has no row";
        return 0;
    }
    QPoint RowPoint(int row, int x = kNameX) { return {x, row * kRow + kRow / 2}; }
    void ClickRow(const char* name, int x = kNameX, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(List().GetWidget(), Qt::LeftButton, modifiers, RowPoint(RowOf(name), x));
        QApplication::processEvents();
    }
    /// Selects the rows by clicks in the list, the first alone and the others with Shift.
    void SelectRows(const std::vector<const char*>& names)
    {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (const char* name : names) {
            ClickRow(name, kNameX, modifiers);
            modifiers = Qt::ShiftModifier;
        }
        ASSERT_EQ(Page().GetSelection().GetCount(), int(names.size()));
    }
    /// Presses on the row's name, drags to (toX, toY) of the list and releases there.
    void DragRow(const char* name, int toY, int toX)
    {
        QWidget* view = List().GetWidget();
        const QPoint from = RowPoint(RowOf(name));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view, from + QPoint(0, toY > from.y() ? 8 : -8));
        QTest::mouseMove(view, QPoint(toX, toY));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(toX, toY));
        QApplication::processEvents();
    }
    void Menu(std::uint32_t command)
    {
        EXPECT_TRUE(Choose(command)) << "menu command " << command;
        QApplication::processEvents();
    }
};

/// Each row as the list shows it: name, depth, open or closed, hidden, locked, selected.
std::string Rows(CZM_TalvoControlLayersUI& list, const CZM_TalvoPage& page)
{
    std::string out;
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const CZM_TalvoObject& object = *list.GetRowAt(row);
        out += std::string(std::string_view(object.GetName())) + "@" + std::to_string(list.DepthOf(object));
        if (object.IsContainerKind()) {
            out += object.IsExpanded() ? " open" : " closed";
        }
        out += object.IsVisible() ? "" : " hidden";
        out += object.IsLocked() ? " locked" : "";
        out += page.GetSelection().Contains(&object) ? " selected" : "";
        out += "\n";
    }
    return out;
}

/// The window's list shows the rows, and the very objects, of a list that reads the page afresh.
void ExpectRowsOfAFreshList(RowsWindow& w, const std::string& step)
{
    CZM_TalvoControlLayersUI fresh(w.window);
    const std::string expected = Rows(fresh, w.Page());
    ASSERT_EQ(Rows(w.List(), w.Page()), expected) << step;
    for (int row = 0; row < fresh.GetRowCount(); ++row) {
        ASSERT_EQ(w.List().GetRowAt(row), fresh.GetRowAt(row)) << step << ", row " << row;
    }
}

TEST(LayersRowsFollowTest, AfterEveryEditUndoAndRedoTheListShowsWhatAFreshListShows)
{
    struct Case {
        const char* name;
        std::function<void(RowsWindow&)> select;
        std::function<void(RowsWindow&)> edit;
        bool step = true;  // the edit is an undo step
    };
    const auto rows = [](std::vector<const char*> names) {
        return [names = std::move(names)](RowsWindow& w) { w.SelectRows(names); };
    };
    const auto menu = [](std::uint32_t command) { return [command](RowsWindow& w) { w.Menu(command); }; };
    const Case cases[] = {
        {"nudge", rows({"s2"}),
         [](RowsWindow& w) {
             w.CanvasView()->setFocus(Qt::OtherFocusReason);
             w.Key(Qt::Key_Right);
         }},
        {"duplicate", rows({"s2"}),
         [](RowsWindow& w) {
             CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(FourCharCode("ok  ")); });
             w.Menu(cmd::Duplicate);
         }},
        {"paste",
         [](RowsWindow& w) {
             w.SelectRows({"g1"});
             w.Menu(cmd::Copy);
         },
         menu(cmd::Paste)},
        {"cut", rows({"s1"}), menu(cmd::Cut)},
        {"delete in the folder", rows({"a"}), menu(cmd::Delete)},
        {"group", rows({"s1", "s2"}), menu(cmd::Group)},
        {"ungroup", rows({"G"}), menu(cmd::Ungroup)},
        {"weld", rows({"s1", "s2"}), menu(cmd::Union)},
        {"send to back", rows({"s2"}), menu(cmd::SendToBack)},
        {"bring to front in the group", rows({"g1"}), menu(cmd::BringToFront)},
        {"lock", rows({"s2"}), menu(cmd::LockSelected)},
        {"hide", rows({"s1"}), menu(cmd::HideSelected)},
        {"drag into the folder", rows({"s1"}),
         [](RowsWindow& w) { w.DragRow("s1", w.RowOf("F") * kRow + kRow / 2, kNameX); }},
        {"drag out of the folder to the top", rows({"b"}),
         [](RowsWindow& w) { w.DragRow("b", kRow + 3, kTopLevelX); }},
        {"drag out of the group, which closes", rows({"g2"}),
         [](RowsWindow& w) {
             w.DragRow("g2", w.RowOf("F") * kRow + 3, kTopLevelX);
             w.ClickRow("G", kExpanderX);
         }},
        {"close and open the group", [](RowsWindow&) {},
         [](RowsWindow& w) {
             w.ClickRow("G", kExpanderX);
             ExpectRowsOfAFreshList(w, "closed");
             w.ClickRow("G", kExpanderX);
         },
         false},
    };
    for (const Case& c : cases) {
        RowsWindow w;
        c.select(w);
        ExpectRowsOfAFreshList(w, std::string(c.name) + ", selected");
        const int steps = w.UndoPosition();
        c.edit(w);
        ExpectRowsOfAFreshList(w, c.name);
        if (!c.step) {
            continue;
        }
        EXPECT_GT(w.UndoPosition(), steps) << c.name;
        for (int round = 0; round < 2; ++round) {
            const std::string pass = std::string(c.name) + ", round " + std::to_string(round);
            w.Menu(cmd::Undo);
            ExpectRowsOfAFreshList(w, pass + ", undone");
            w.Menu(cmd::Redo);
            ExpectRowsOfAFreshList(w, pass + ", redone");
        }
    }
}

TEST(LayersRowsFollowTest, AMoveOrAColourInTheListIsOneStepOfTheObjectsItTouches)
{
    struct Case {
        const char* name;
        const char* row;
        std::function<void(RowsWindow&)> edit;
        const char* names;  // the rows afterwards
    };
    const Case cases[] = {
        {"into the folder", "s1",
         [](RowsWindow& w) { w.DragRow("s1", w.RowOf("F") * kRow + kRow / 2, kNameX); },
         "s2 G g2 g1 F s1 b a"},
        {"out of the folder", "b", [](RowsWindow& w) { w.DragRow("b", kRow + 3, kTopLevelX); },
         "s2 b s1 G g2 g1 F a"},
        {"out of the group", "g1", [](RowsWindow& w) { w.DragRow("g1", 3, kTopLevelX); },
         "g1 s2 s1 G g2 F b a"},
        {"the colour of a layer", "s2", [](RowsWindow& w) { w.ClickRow("s2", kSwatchX); },
         "s2 s1 G g2 g1 F b a"},
    };
    for (const Case& c : cases) {
        RowsWindow w;
        w.List().SetColorPicker([](std::uint32_t) { return std::optional<std::uint32_t>(0x2040E0); });
        w.SelectRows({c.row});
        const std::string before = w.SavedForm();
        const int steps = w.UndoPosition();
        c.edit(w);
        EXPECT_EQ(RowsWindow::Names(w.List()), c.names) << c.name;
        ASSERT_EQ(w.UndoPosition(), steps + 1) << c.name;
        // A step of the objects it touches knows where the page changed; one of the whole page
        // never does.
        const auto* step
            = static_cast<const CZM_UndoAction_Talvo*>(w.window.GetUndoManager()->GetUndoAction());
        ASSERT_NE(step, nullptr) << c.name;
        EXPECT_TRUE(step->GetChangedArea().has_value()) << c.name;
        const std::string after = w.SavedForm();
        ASSERT_NE(after, before) << c.name;
        for (int round = 0; round < 2; ++round) {
            w.Menu(cmd::Undo);
            EXPECT_EQ(w.SavedForm(), before)
                << c.name << ", undone: " << FirstDifference(before, w.SavedForm());
            w.Menu(cmd::Redo);
            EXPECT_EQ(w.SavedForm(), after)
                << c.name << ", redone: " << FirstDifference(after, w.SavedForm());
        }
    }
}

}  // namespace

namespace {

/// The picture the object's row shows, as the list last drew it.
QImage ShownThumbnail(CZM_TalvoObject& object)
{
    CZM_DrawContext* picture = object.GetThumbnail(0, 0);
    if (picture == nullptr || !picture->IsValid())
        return {};
    picture->Flush();
    const std::span<std::uint8_t> pixels = picture->GetPixels();
    return QImage(pixels.data(), picture->GetWidth(), picture->GetBounds().Height(), picture->GetStride(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

/// Each row's picture, as the list drew it once the step's events ran, against the one the object
/// draws afresh: a row the list did not draw again since its object changed still shows the
/// object as it was.
void ExpectFreshThumbnails(RowsWindow& w, const std::string& step)
{
    QApplication::processEvents();
    for (int row = 0; row < w.List().GetRowCount(); ++row) {
        CZM_TalvoObject& object = *w.List().GetRowAt(row);
        EXPECT_FALSE(object.IsModified()) << step << ", row " << row << " not drawn again";
        const QImage shown = ShownThumbnail(object);
        object.ReleaseThumbnail();
        EXPECT_TRUE(shown == ShownThumbnail(object)) << step << ", row " << row;
    }
}

// A member of a group turned by the position panel's turn button, the turn undone and redone, a
// second turn undone too, the member nudged and placed by the X field, each undone, and a corner
// of it dragged with the node tool, undone and redone: after each step every row of the list
// shows the picture its object draws now, the group's and the member's alike.
TEST(LayersRowsFollowTest, TheRowsOfAGroupsMembersShowThemAsTheyAreAfterEachStepAndItsUndo)
{
    RowsWindow w;
    w.SelectRows({"g1"});
    marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), "bRcw");
    const auto turn
        = [&w] { EXPECT_TRUE(CZM_DialogDriver(w.window.GetWindowRef()).Click(FourCharCode("bRcw"))); };
    const auto nudge = [&w] {
        w.CanvasView()->setFocus(Qt::OtherFocusReason);
        w.Key(Qt::Key_Right);
    };
    const auto placeAt = [&w] {
        CZM_DialogDriver panel(w.window.GetWindowRef());
        ASSERT_TRUE(panel.Type(FourCharCode("ePsx"), "6.5"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(panel.Find(FourCharCode("ePsx")), &enter);
    };
    // A corner of the member dragged with the node tool, which edits the outline's points.
    const auto dragCorner = [&w] {
        const CZM_TalvoObject& member = *w.List().GetRowAt(w.RowOf("g1"));
        const CZM_TalvoPath* outline = member.GetOutlinePaths(CZM_OutlineRequest::Any).GetPath(0);
        ASSERT_NE(outline, nullptr);
        const CZM_PointD corner = outline->Nodes().front()->Point();
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        w.window.SelectToolById(CZM_ToolKind::ArrowNode);
        w.Drag(corner.x / k, corner.y / k, corner.x / k - 0.5, corner.y / k - 0.25);
        QApplication::processEvents();
        w.window.SelectToolById(CZM_ToolKind::Arrow);
    };
    const auto undo = [&w] { w.Menu(cmd::Undo); };
    const auto redo = [&w] { w.Menu(cmd::Redo); };
    ExpectFreshThumbnails(w, "selected");
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"turn", turn},
        {"undo", undo},
        {"redo", redo},
        {"second turn", turn},
        {"its undo", undo},
        {"undo of the first", undo},
        {"its redo", redo},
        {"nudge", nudge},
        {"undo of the nudge", undo},
        {"its redo", redo},
        {"X field", placeAt},
        {"its undo", undo},
        {"a corner dragged", dragCorner},
        {"its undo", undo},
        {"its redo", redo},
    };
    for (const auto& [name, step] : steps) {
        step();
        ExpectFreshThumbnails(w, name);
    }
}

}  // namespace

namespace {

/// The layers list as painted on the screen, or as a paint of every row with thumbnails drawn
/// afresh shows it (`fresh`).
QImage ListOnScreen(RowsWindow& w, bool fresh)
{
    QWidget& list = *w.List().GetWidget();
    if (fresh) {
        for (int row = 0; row < w.List().GetRowCount(); ++row) {
            w.List().GetRowAt(row)->ReleaseThumbnail();
        }
        list.update();
    }
    QApplication::processEvents();
    QWidget& top = *w.window.GetWindowRef();
    return top.screen()
        ->grabWindow(top.winId())
        .toImage()
        .copy(QRect(list.mapTo(&top, QPoint(0, 0)), list.size()));
}

/// Counts the paint events a widget receives while it lives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

// Edits of the panel's sections that change how an object is drawn: its row shows it as it is
// after the step, its undo and its redo, and the list paints again only where the picture it
// shows changed. Bold widens the letters; drawing instead of cutting gives the outline a pen,
// which its thumbnail does not show.
TEST(LayersRowsFollowTest, ARowShowsAStyleFromThePanelAndIsPaintedAgainOnlyWhereItsPictureChanged)
{
    struct Case {
        const char* name;
        std::function<void(RowsWindow&)> prepare;
        std::function<void(CZM_DialogDriver&)> edit;
        const char* control;
        bool pictureChanges;
    };
    const Case cases[] = {
        {"cut type draw", [](RowsWindow& w) { w.SelectRows({"s2"}); },
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(FourCharCode("mEcd"), 1)); }, "mEcd", false},
        {"bold",
         [](RowsWindow& w) {
             w.TypeText(2.5, 5.0, "hi");
             // The text's row, the list's first, clicked.
             QTest::mouseClick(w.List().GetWidget(), Qt::LeftButton, Qt::NoModifier, w.RowPoint(0));
             QApplication::processEvents();
         },
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(FourCharCode("bTbl"))); }, "bTbl", true},
    };
    for (const Case& c : cases) {
        RowsWindow w;
        c.prepare(w);
        marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), c.control);
        CZM_TalvoObject& row = *w.List().GetRowAt(0);
        ASSERT_TRUE(w.Page().GetSelection().Contains(&row)) << c.name;
        const QImage before = ListOnScreen(w, true);
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"",
             [&] {
                 CZM_DialogDriver panel(w.window.GetWindowRef());
                 c.edit(panel);
             }},
            {", its undo", [&] { w.Menu(cmd::Undo); }},
            {", its redo", [&] { w.Menu(cmd::Redo); }},
        };
        for (const auto& [when, step] : steps) {
            const std::string name = std::string(c.name) + when;
            QImage shown;
            {
                const PaintCounter painted(*w.List().GetWidget());
                step();
                shown = ListOnScreen(w, false);
                EXPECT_EQ(painted.count > 0, c.pictureChanges) << name << ": the list painted again";
            }
            EXPECT_TRUE(shown == ListOnScreen(w, true)) << name;
            if (*when == '\0') {
                EXPECT_EQ(shown != before, c.pictureChanges) << name;
            }
        }
    }
}

}  // namespace
