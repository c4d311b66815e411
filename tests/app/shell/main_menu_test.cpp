// Every item of the main window's menus, chosen as a click chooses it (the bar announces the item,
// once the menus have caught up with the document), on a small document: an item that edits does
// so and undoes, a toggle flips its setting and check mark and back, and an item that opens a window
// opens one whose close box leaves the document as it was. The canvas's menus offer only handled
// items.
#include "app/panels/talvo_quickbar_ui.h"
#include "app/shell/editing_window.h"
#include "app/shell/main_window_fixture.h"
#include "app/workspace/session_fixture.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "foundation/preferences/custom_mat_size_list.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_font_size_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/menus/menu.h"
#include "ui/testing/dialog_driver.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using marlo::test::RectInches;

/// The main window with the object and text operations the program installs at start.
struct WindowFixture : marlo::test::WindowFixture {
    WindowFixture()
    {
        (void)CZM_TalvoObjectOperations::Install();
        (void)CZM_TalvoTextObjectHooks::Install();
        if (FindCustomMatSizeList(0) == nullptr) {
            (void)CreateCustomMatSizeList(0);
        }
    }
    ~WindowFixture()
    {
        // The other tests of this program run without the object operations.
        CZM_TalvoPage::SetOperationHooks(nullptr);
    }
};

/// What a page holds, as text: every object's kind, place, size, outline, flags and selection.
void Describe(const CZM_TalvoObject& object, const CZM_TalvoSelection& selection, std::ostringstream& out)
{
    const auto rounded = [](double value) { return std::lround(value * 1000.0); };
    out << static_cast<int>(object.GetKind()) << '@' << rounded(object.GetLeft()) << ','
        << rounded(object.GetTop()) << ' ' << rounded(object.GetWidth()) << 'x' << rounded(object.GetHeight())
        << " v" << object.IsVisible() << " l" << object.IsLocked() << " s" << selection.Contains(&object)
        << " p" << object.GetPathList().GetPathCount();
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        out << ':' << path->GetNodeCount() << (path->IsClosed() ? 'c' : 'o');
        for (int node = 0; node < path->GetNodeCount(); ++node) {
            out << ' ' << rounded(path->GetNode(node)->x) << ',' << rounded(path->GetNode(node)->y);
        }
    }
    out << '{';
    for (const auto& child : object.Children()) {
        Describe(*child, selection, out);
    }
    out << '}';
}

/// The window's whole state a menu item may change: the pages and their objects, the mat, the
/// units, the zoom and every item's check mark.
std::string State(WindowFixture& f)
{
    std::ostringstream out;
    const CZM_TalvoDocument& document = *f.window.GetDocument();
    out << "pages " << document.GetPageCount() << " at " << document.GetCurrentPageIndex();
    const auto mat = document.GetMatSizeMilliWH();
    const auto material = document.GetMaterialSizeMilli();
    out << " mat " << mat.first << 'x' << mat.second << " material " << material.first << 'x'
        << material.second << " turned " << static_cast<int>(document.GetMatOrientation()) << " units "
        << static_cast<int>(document.GetUnits());
    if (const CZM_TalvoControlMatUI* canvas = f.window.GetMatControl()) {
        out << " zoom " << std::lround(canvas->GetZoom() * 1000.0);
    }
    out << '\n';
    for (const std::uint32_t command : f.window.MenuBar().AllCommands()) {
        if (f.window.MenuBar().IsItemChecked(command)) {
            out << FourCharText(command) << ' ';
        }
    }
    out << '\n';
    for (int index = 0; index < document.GetPageCount(); ++index) {
        const CZM_TalvoPage& page = *document.GetPageAt(index);
        Describe(page.GetRoot(), page.GetSelection(), out);
        out << '\n';
    }
    return out.str();
}

/// The menu bar's item that carries the command, or null.
QAction* ItemOf(WindowFixture& f, std::uint32_t command)
{
    return marlo::test::MenuBarItem(*f.window.GetWindowRef(), command);
}

/// The documents a row starts from.
enum class Start {
    Empty,
    TwoSelected,  // two overlapping squares, both selected
    ThreeSelected,  // three squares unevenly spaced along a line, all selected
    OneSelected,  // one square of two, the back one
    FrontSelected,  // one square of two, the front one
    Text,  // a selected text "hi"
    Grouped,  // the two squares as one selected group
    Merged,  // one selected shape with two outlines
    OpenPath,  // one selected open line
    Hidden,  // two squares, the back one hidden and locked
    TwoPages,  // the two squares, and a second empty page after their page
};

void Prepare(WindowFixture& f, Start start)
{
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    const auto add = [&page](std::unique_ptr<CZM_TalvoObject> object) {
        CZM_TalvoObject* added = object.get();
        EXPECT_TRUE(page.AddLayer(std::move(object), CZM_LayerFlags::None, nullptr));
        return added;
    };
    const auto selectAll = [&page] {
        page.GetSelection().Clear();
        for (const auto& child : page.GetRoot().Children()) {
            page.GetSelection().Add(child.get(), false, false);
        }
    };
    switch (start) {
    case Start::Empty:
        return;
    case Start::Text:
        f.window.SelectToolById(CZM_ToolKind::Text);
        EXPECT_TRUE(f.window.TypeCharacter('h', CZM_ToolKind::Text));
        EXPECT_TRUE(f.window.TypeCharacter('i', CZM_ToolKind::Text));
        f.window.SelectToolById(CZM_ToolKind::Arrow);
        selectAll();
        return;
    case Start::ThreeSelected:
        add(RectInches(1, 1, 2, 2));
        add(RectInches(2.5, 1.5, 3.5, 2.5));
        add(RectInches(6, 3, 7, 4));
        selectAll();
        return;
    case Start::Merged: {
        auto shape = RectInches(1, 1, 2, 2);
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(3 * k, 1 * k, CZM_PathEnd::AsIs);
        paths.LineTo(4 * k, 1 * k);
        paths.LineTo(4 * k, 2 * k);
        paths.EndPath(CZM_PathEnd::Close);
        shape->RefreshGeometry(CZM_TransformFlags::None);
        add(std::move(shape));
        selectAll();
        return;
    }
    case Start::OpenPath: {
        auto line = std::make_unique<CZM_TalvoObjectShape>();
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        line->GetPathList().MoveTo(1 * k, 1 * k, CZM_PathEnd::AsIs);
        line->GetPathList().LineTo(3 * k, 1 * k);
        line->GetPathList().LineTo(3 * k, 3 * k);
        line->GetPathList().EndPath(CZM_PathEnd::AsIs);
        line->RefreshGeometry(CZM_TransformFlags::None);
        add(std::move(line));
        selectAll();
        return;
    }
    default:
        break;
    }
    CZM_TalvoObject* back = add(RectInches(1, 1, 3, 2));
    CZM_TalvoObject* front = add(RectInches(2, 1.5, 4, 3));
    selectAll();
    if (start == Start::OneSelected || start == Start::FrontSelected) {
        page.GetSelection().Clear();
        page.GetSelection().Add(start == Start::OneSelected ? back : front, false, false);
    } else if (start == Start::Grouped) {
        EXPECT_TRUE(page.GroupSelection());
    } else if (start == Start::Hidden) {
        page.GetSelection().Clear();
        back->SetVisible(false);
        back->SetLocked(true);
        page.GetSelection().Add(front, false, false);
    } else if (start == Start::TwoPages) {
        CZM_TalvoDocument& document = *f.window.GetDocument();
        EXPECT_TRUE(document.AppendPage(document.CreatePage()));
        document.SetCurrentPageIndex(0);
    }
}

struct Row {
    const char* command;
    Start start;
    /// What must hold afterwards; null: only that the state changed.
    std::function<void(WindowFixture&)> check = {};
    /// A window whose title or text holds this opens and is answered with Return.
    const char* window = "";
};

CZM_TalvoPage& Page(WindowFixture& f)
{
    return *f.window.GetCurrentPage();
}
int Count(WindowFixture& f)
{
    return Page(f).GetRoot().GetChildCount();
}
CZM_TalvoObject& At(WindowFixture& f, int index)
{
    return *Page(f).GetRoot().GetChild(index);
}
int Selected(WindowFixture& f)
{
    return Page(f).GetSelection().GetCount();
}

/// The title and texts of a window, to say which one opened.
std::string WindowText(QWidget& window)
{
    std::string text = window.windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        text += ": " + box->text().toStdString() + " " + box->informativeText().toStdString();
    }
    return text;
}

/// How a test answers a window: the script works it; without one, its close box closes it (an
/// alert's Escape), or with `accept` Return answers it.
struct Answer {
    bool accept = false;
    std::function<void(CZM_DialogDriver&)> script = {};
};

/// Runs the act and answers the window it opens, named in the result; empty when none opened.
std::string Watching(const Answer& answer, const std::function<void()>& act)
{
    auto opened = std::make_shared<std::string>();
    CZM_DialogDriver::WhenModalOpens(
        [opened, answer](CZM_DialogDriver& d) {
            *opened = WindowText(*d.Window());
            if (answer.script) {
                answer.script(d);
            } else if (answer.accept) {
                (void)d.PressKey(Qt::Key_Return);
            } else if (qobject_cast<QMessageBox*>(d.Window()) != nullptr) {
                (void)d.PressKey(Qt::Key_Escape);
            } else {
                (void)d.CloseBox();
            }
        },
        2000);
    act();
    // An act that opened no window leaves the script waiting: a later act's window is not its.
    (void)CZM_DialogDriver::DropWaitingScripts();
    return *opened;
}

/// Chooses the item as a click does: the menus catch up, the item must show and be enabled, and
/// the bar announces it. What window it opened, as Watching says.
std::string Choose(WindowFixture& f, std::uint32_t command, const Answer& answer = {})
{
    f.window.UpdateMenus();
    QAction* item = ItemOf(f, command);
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
        ADD_FAILURE() << "the item is "
                      << (item == nullptr         ? "missing"
                              : item->isVisible() ? "disabled"
                                                  : "hidden");
        return {};
    }
    auto* bar = f.window.GetWindowRef()->findChild<QMenuBar*>();
    return Watching(answer, [bar, item] { emit bar->triggered(item); });
}

/// A menu item and the document it is chosen on; a toggle is chosen twice.
struct Item {
    const char* command;
    Start start;
    bool toggle = false;
};

/// A fresh window on the start document, what it showed then and how many undo steps it had.
struct Started {
    Started(const char* command, Start start)
        : trace(__FILE__, __LINE__, command)
    {
        Prepare(f, start);
        before = State(f);
        steps = f.window.GetUndoManager()->GetPosition();
    }
    ::testing::ScopedTrace trace;
    WindowFixture f;
    std::string before;
    int steps = 0;
};

// The items that edit the page, arrange, align, distribute, hide and lock, and the paths.
TEST(MainMenuTest, EveryEditingItemChangesTheDocumentAsItsNameSays)
{
    const auto lefts = [](WindowFixture& f) {
        EXPECT_NEAR(At(f, 0).GetLeft(), At(f, 1).GetLeft(), 1e-6);
        EXPECT_NE(At(f, 0).GetTop(), At(f, 1).GetTop());
    };
    const auto counted
        = [](int objects) { return [objects](WindowFixture& f) { EXPECT_EQ(Count(f), objects); }; };
    const auto spaced = [](WindowFixture& f) {
        // Three squares of one inch: equal gaps between them.
        const double first = At(f, 1).GetLeft() - (At(f, 0).GetLeft() + At(f, 0).GetWidth());
        const double second = At(f, 2).GetLeft() - (At(f, 1).GetLeft() + At(f, 1).GetWidth());
        EXPECT_NEAR(first, second, 1e-3);
    };
    const auto shownAndUnlocked = [](WindowFixture& f) {
        EXPECT_TRUE(At(f, 0).IsVisible());
        EXPECT_TRUE(At(f, 1).IsVisible());
    };
    const auto frontIs = [](double left) {
        return [left](WindowFixture& f) { EXPECT_NEAR(At(f, Count(f) - 1).GetLeft(), left, 1e-6); };
    };
    const Row rows[] = {
        {"mOxx", Start::TwoSelected, counted(0)},
        {"new ", Start::TwoSelected, counted(0)},
        {"sall", Start::OneSelected, [](WindowFixture& f) { EXPECT_EQ(Selected(f), 2); }},
        {"mDsl", Start::TwoSelected, [](WindowFixture& f) { EXPECT_EQ(Selected(f), 0); }},
        {"mObg", Start::TwoSelected, counted(1)},
        {"mObu", Start::Grouped, counted(2)},
        {"mOaF", Start::OneSelected, frontIs(1)},
        {"mOaf", Start::OneSelected, frontIs(1)},
        {"mOab", Start::FrontSelected, counted(2)},
        {"mOaB", Start::FrontSelected, counted(2)},
        {"mOth", Start::TwoSelected},
        {"mOtv", Start::TwoSelected},
        {"mOlL", Start::TwoSelected, lefts},
        {"mOlH", Start::TwoSelected},
        {"mOlR", Start::TwoSelected},
        {"mOlT", Start::TwoSelected},
        {"mOlV", Start::TwoSelected},
        {"mOlB", Start::TwoSelected},
        {"mOlC", Start::TwoSelected},
        {"mODl", Start::ThreeSelected},
        {"mODh", Start::ThreeSelected},
        {"mODr", Start::ThreeSelected},
        {"mODx", Start::ThreeSelected, spaced},
        {"mODt", Start::ThreeSelected},
        {"mODv", Start::ThreeSelected},
        {"mODb", Start::ThreeSelected},
        {"mODy", Start::ThreeSelected},
        {"mObh", Start::OneSelected, [](WindowFixture& f) { EXPECT_FALSE(At(f, 0).IsVisible()); }},
        {"mObH", Start::TwoSelected,
         [](WindowFixture& f) { EXPECT_FALSE(At(f, 0).IsVisible() || At(f, 1).IsVisible()); }},
        {"mObs", Start::Hidden, shownAndUnlocked},
        {"mObl", Start::OneSelected, [](WindowFixture& f) { EXPECT_TRUE(At(f, 0).IsLocked()); }},
        {"mObL", Start::TwoSelected,
         [](WindowFixture& f) { EXPECT_TRUE(At(f, 0).IsLocked() && At(f, 1).IsLocked()); }},
        {"mObk", Start::Hidden, [](WindowFixture& f) { EXPECT_FALSE(At(f, 0).IsLocked()); }},
        {"mObb", Start::Merged,
         [](WindowFixture& f) {
             // The pieces go into a folder of their own.
             ASSERT_EQ(Count(f), 1);
             EXPECT_EQ(At(f, 0).GetChildCount(), 2);
         }},
        {"mOmg", Start::TwoSelected,
         [](WindowFixture& f) {
             ASSERT_EQ(Count(f), 1);
             EXPECT_EQ(At(f, 0).GetPathList().GetPathCount(), 2);
         }},
        {"mNun", Start::TwoSelected, counted(1)},
        {"mNin", Start::TwoSelected,
         [](WindowFixture& f) {
             ASSERT_EQ(Count(f), 1);
             EXPECT_NEAR(At(f, 0).GetWidth(), 1.0, 1e-3);
         }},
        {"mNex", Start::TwoSelected},
        {"mNab", Start::TwoSelected, counted(1)},
        {"mNba", Start::TwoSelected, counted(1)},
        {"mNrv", Start::OneSelected},

        {"mNcl", Start::OpenPath,
         [](WindowFixture& f) { EXPECT_TRUE(At(f, 0).GetPathList().Paths().front()->IsClosed()); }},
        {"mNsj", Start::Merged},
        {"mO2P", Start::Text,
         [](WindowFixture& f) {
             ASSERT_EQ(Count(f), 1);
             EXPECT_FALSE(At(f, 0).IsTextGroup());
         }},
        {"mNtx", Start::Text,
         [](WindowFixture& f) {
             ASSERT_EQ(Count(f), 1);
             EXPECT_FALSE(At(f, 0).IsTextGroup());
         }},
        {"mTs3", Start::Text},
        {"mTs9", Start::Text},
        {"mLyf", Start::TwoSelected,
         [](WindowFixture& f) {
             ASSERT_EQ(Count(f), 3);
             EXPECT_EQ(At(f, 2).GetKind(), CZM_ObjectKind::LayerFolder);
         }},
        {"mLyc", Start::OneSelected, counted(3)},
        {"mLyd", Start::OneSelected, counted(1)},
        {"mLy0", Start::OneSelected, frontIs(1)},
        {"mLy1", Start::OneSelected, frontIs(1)},
        {"mLy2", Start::FrontSelected},
        {"mLy3", Start::FrontSelected},
        {"mLsw", Start::Hidden, shownAndUnlocked},
        {"mLhd", Start::TwoSelected},
        {"mLvt", Start::Hidden},
        {"mLlk", Start::TwoSelected},
        {"mLun", Start::Hidden},
        {"mLlt", Start::Hidden},
        {"mMoH", Start::TwoSelected,
         [](WindowFixture& f) {
             EXPECT_EQ(f.window.GetDocument()->GetMatOrientation(), CZM_MatOrientation::Horizontal);
         },
         "Turn the Objects"},
        {"mOtF", Start::TwoSelected},
        {"mPgn", Start::TwoSelected,
         [](WindowFixture& f) { EXPECT_EQ(f.window.GetDocument()->GetPageCount(), 2); }, "Page"},
        {"mPgd", Start::TwoPages,
         [](WindowFixture& f) { EXPECT_EQ(f.window.GetDocument()->GetPageCount(), 1); }, "Delete Page"},
        {"cut ", Start::TwoSelected,
         [](WindowFixture& f) {
             EXPECT_EQ(Count(f), 0);
             EXPECT_EQ(Choose(f, FourCharCodeFromText("past")), "");
             EXPECT_EQ(Count(f), 2);
         }},
        {"copy", Start::OneSelected,
         [](WindowFixture& f) {
             EXPECT_EQ(Choose(f, FourCharCodeFromText("mPst")), "");
             ASSERT_EQ(Count(f), 3);
             EXPECT_NEAR(At(f, 2).GetLeft(), At(f, 0).GetLeft(), 1e-6) << "pasted in place";
             EXPECT_EQ(Choose(f, FourCharCodeFromText("past")), "");
             EXPECT_EQ(Count(f), 4);
         }},
    };
    for (const Row& row : rows) {
        Started started(row.command, row.start);
        auto& [trace, f, before, steps] = started;
        const bool answered = *row.window != '\0';
        const std::string opened = Choose(f, FourCharCodeFromText(row.command), {answered});
        if (answered) {
            EXPECT_NE(opened.find(row.window), std::string::npos) << "opened: " << opened;
        } else {
            EXPECT_EQ(opened, "") << "an edit opened a window";
        }
        if (row.check) {
            row.check(f);
        }
        EXPECT_NE(State(f), before) << "nothing changed";
        // Every change a user can see is an undo step, and undo takes every step back: the page is
        // as it was. Choosing (Separate Ends only lets go of the selection) and a new project
        // change no page; turning the objects with the mat starts the history again.
        const int added = f.window.GetUndoManager()->GetPosition() - steps;
        const std::set<std::string> noStep = {"new ", "sall", "mDsl", "mNsj", "mMoH"};
        EXPECT_EQ(added >= 1, noStep.count(row.command) == 0) << added << " undo steps";
        for (int step = 0; step < added; ++step) {
            EXPECT_EQ(Choose(f, FourCharCodeFromText("undV")), "");
        }
        if (added > 0) {
            EXPECT_EQ(State(f), before) << "after undo";
        }
    }
}

// The items that set how the mat and the view look: each flips or sets its setting, the check
// marks follow, and a second choice of a toggle puts it back.
TEST(MainMenuTest, EverySettingItemChangesItsSettingAndItsCheckMark)
{
    const Item settings[] = {
        {"mPrO", Start::TwoSelected, true},  {"mSrl", Start::TwoSelected, true},
        {"mGrd", Start::TwoSelected, true},  {"mScc", Start::TwoSelected, true},
        {"mDou", Start::TwoSelected, true},  {"mVSb", Start::TwoSelected, true},
        {"mVSg", Start::TwoSelected, true},  {"mVSc", Start::TwoSelected, true},
        {"mVSl", Start::TwoSelected, true},  {"mRu2", Start::TwoSelected, false},
        {"mRu3", Start::TwoSelected, false}, {"mSz3", Start::TwoSelected, false},
        {"mPz2", Start::TwoSelected, false}, {"mPz3", Start::TwoSelected, false},
        {"mPz4", Start::TwoSelected, false}, {"mPz5", Start::TwoSelected, false},
        {"mZmi", Start::TwoSelected, false}, {"mZmo", Start::TwoSelected, false},
        {"mZma", Start::TwoSelected, false}, {"mOlP", Start::TwoSelected, false},
        {"mODp", Start::TwoSelected, false}, {"mODB", Start::TwoSelected, false},
        {"mZms", Start::TwoSelected, false},
    };
    for (const Item& setting : settings) {
        Started started(setting.command, setting.start);
        auto& [trace, f, before, steps] = started;
        EXPECT_EQ(Choose(f, FourCharCodeFromText(setting.command)), "");
        const std::string after = State(f);
        EXPECT_NE(after, before) << "nothing changed";
        if (setting.toggle) {
            EXPECT_EQ(Choose(f, FourCharCodeFromText(setting.command)), "");
            EXPECT_EQ(State(f), before) << "the second choice did not put it back";
        }
    }
}

// The items that open a window: each opens one, and its close box leaves the document, the
// settings and the history as they were.
TEST(MainMenuTest, EveryItemWithAWindowOpensItAndItsCloseBoxChangesNothing)
{
    const Item items[] = {
        {"open", Start::Empty},       {"svas", Start::TwoSelected}, {"mImp", Start::Empty},
        {"mTbm", Start::Empty},       {"mExp", Start::TwoSelected}, {"mWNt", Start::TwoSelected},
        {"pref", Start::Empty},       {"mOtm", Start::TwoSelected}, {"mOtr", Start::TwoSelected},
        {"mOts", Start::TwoSelected}, {"mOdu", Start::TwoSelected}, {"mOdr", Start::TwoSelected},
        {"mNof", Start::TwoSelected}, {"mNdt", Start::OneSelected}, {"mOsh", Start::TwoSelected},
        {"mOlf", Start::TwoSelected}, {"mOrh", Start::TwoSelected}, {"mOLt", Start::TwoSelected},
        {"mOpc", Start::TwoSelected}, {"mOKn", Start::TwoSelected}, {"mOWv", Start::TwoSelected},
        {"mOAr", Start::TwoSelected}, {"mORe", Start::TwoSelected}, {"mOBl", Start::TwoSelected},
        {"mOBr", Start::TwoSelected}, {"mOSm", Start::TwoSelected}, {"mO3r", Start::TwoSelected},
        {"mOPr", Start::TwoSelected}, {"mOWr", Start::TwoSelected}, {"mOTc", Start::TwoSelected},
        {"mOTu", Start::TwoSelected}, {"mO3d", Start::TwoSelected}, {"mOPz", Start::TwoSelected},
        {"mOWd", Start::TwoSelected}, {"mOTl", Start::TwoSelected}, {"mTso", Start::Text},
        {"mFPv", Start::Text},        {"mLyv", Start::TwoPages},    {"mLyp", Start::OneSelected},
        {"mPgp", Start::TwoSelected}, {"mCut", Start::TwoSelected}, {"mPro", Start::TwoSelected},
        {"mCtS", Start::Empty},       {"mMgC", Start::Empty},       {"mSz5", Start::Empty},
        {"mPz7", Start::Empty},       {"mWks", Start::Empty},       {"mSys", Start::Empty},
        {"abou", Start::Empty},       {"mNsm", Start::TwoSelected}, {"mS2C", Start::Empty},
        {"mLct", Start::Empty},       {"mTlf", Start::Empty},       {"page", Start::Empty},
        {"prnt", Start::TwoSelected}, {"mFCM", Start::Empty},

    };
    for (const Item& item : items) {
        Started started(item.command, item.start);
        auto& [trace, f, before, steps] = started;
        EXPECT_NE(Choose(f, FourCharCodeFromText(item.command)), "") << "no window opened";
        EXPECT_EQ(State(f), before);
        EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), steps);
    }
}

// The canvas's menus offer only what the window's command table carries out.
TEST(MainMenuTest, EveryItemOfTheCanvasMenusReachesAHandler)
{
    WindowFixture f;
    for (const char* file : {"IDR_CMENU_OBJECT", "IDR_CMENU_DOCUMENT"}) {
        SCOPED_TRACE(file);
        CZM_Menu menu;
        ASSERT_TRUE(menu.LoadFromNib(file));
        std::vector<QMenu*> menus {menu.GetMenu()};
        int items = 0;
        for (std::size_t i = 0; i < menus.size(); ++i) {
            for (QAction* item : menus[i]->actions()) {
                if (item->menu() != nullptr) {
                    menus.push_back(item->menu());
                } else if (!item->isSeparator()) {
                    ++items;
                    const std::uint32_t command = item->data().toUInt();
                    EXPECT_TRUE(f.window.Commands().Contains(command)) << FourCharText(command);
                }
            }
        }
        EXPECT_GT(items, 5);
    }
}

// Text > Font Size > Other: the size typed in the document's units goes on the selected text and
// on new text as one step; a size that cannot be read or is not above 0 shows the previous size
// again and keeps the window open; Cancel changes nothing.
TEST(FontSizeWindowTest, TheTypedSizeGoesOnTheTextAndRefusedSizesKeepTheWindowOpen)
{
    struct Case {
        CZM_DisplayUnits units;
        const char* typed;
        double inches;  // 0: refused, then cancelled
    };
    const Case cases[] = {
        {CZM_DisplayUnits::Inches, "2", 2.0},         {CZM_DisplayUnits::Millimetres, "38.1", 1.5},
        {CZM_DisplayUnits::Centimetres, "5.08", 2.0}, {CZM_DisplayUnits::Inches, "0", 0.0},
        {CZM_DisplayUnits::Inches, "-3", 0.0},        {CZM_DisplayUnits::Inches, "big", 0.0},
    };
    for (const Case& c : cases) {
        Started started(c.typed, Start::Text);
        auto& [trace, f, before, steps] = started;
        f.window.GetDocument()->SetUnits(c.units);
        const double height = At(f, 0).GetHeight();
        const double size = f.window.GetCurrentTextFormat().GetSize();
        bool stayedOpen = false;
        std::string shownAgain;
        const auto sizing = [&](CZM_DialogDriver& d) {
            const std::string previous = d.Text(CZM_TalvoFontSizeDialog::kSizeField);
            EXPECT_TRUE(d.Type(CZM_TalvoFontSizeDialog::kSizeField, c.typed));
            EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
            stayedOpen = d.Window() != nullptr && d.Window()->isVisible();
            if (stayedOpen) {
                shownAgain = d.Text(CZM_TalvoFontSizeDialog::kSizeField) == previous ? "previous" : "other";
                EXPECT_TRUE(d.Click(FourCharCode("not!")));
            }
        };
        EXPECT_NE(Choose(f, FourCharCodeFromText("mTso"), {false, sizing}), "");
        if (c.inches == 0.0) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(shownAgain, "previous");
            EXPECT_EQ(State(f), before);
            EXPECT_EQ(f.window.GetCurrentTextFormat().GetSize(), size);
            EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), steps);
        } else {
            EXPECT_FALSE(stayedOpen);
            EXPECT_NEAR(f.window.GetCurrentTextFormat().GetSize(), c.inches, 1e-6);
            EXPECT_NE(At(f, 0).GetHeight(), height);
            EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), steps + 1);
        }
    }
}

// Layer > Send to Page: the window lists the other pages; OK moves the selection to the chosen one
// or, with the copy box, copies it there, as one step that undo takes back; Cancel sends nothing.
TEST(SendToPageWindowTest, TheSelectionGoesToTheChosenPageMovedOrCopied)
{
    struct Case {
        const char* name;
        int chosen;  // in the list of the other pages
        bool copy;
        bool ok;
        std::array<int, 3> counts;  // objects on each page afterwards
    };
    const Case cases[] = {
        {"moved to page 2", 0, false, true, {0, 2, 0}},
        {"copied to page 3", 1, true, true, {2, 0, 2}},
        {"cancelled", 1, false, false, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        Started started(c.name, Start::TwoPages);
        auto& [trace, f, before, steps] = started;
        CZM_TalvoDocument& document = *f.window.GetDocument();
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        document.SetCurrentPageIndex(0);
        const std::string opening = State(f);
        std::string listed;
        const auto sending = [&](CZM_DialogDriver& d) {
            if (auto* pages = qobject_cast<QComboBox*>(d.Find(FourCharCode("mSlp")))) {
                for (int i = 0; i < pages->count(); ++i) {
                    listed += pages->itemText(i).toStdString() + ";";
                }
            }
            EXPECT_TRUE(d.Choose(FourCharCode("mSlp"), c.chosen));
            if (c.copy) {
                EXPECT_TRUE(d.Click(FourCharCode("cSlc")));
            }
            EXPECT_TRUE(d.Click(FourCharCode(c.ok ? "ok  " : "not!")));
        };
        EXPECT_EQ(Choose(f, FourCharCodeFromText("mLyv"), {false, sending}), "Send to Page");
        EXPECT_EQ(listed, "Page 2;Page 3;");
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(document.GetPageAt(page)->GetRoot().GetChildCount(), c.counts[std::size_t(page)])
                << page;
        }
        EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), steps + (c.ok ? 1 : 0));
        if (c.ok) {
            EXPECT_EQ(Choose(f, FourCharCodeFromText("undV")), "");
            EXPECT_EQ(document.GetPageAt(0)->GetRoot().GetChildCount(), 2);
            EXPECT_EQ(document.GetPageAt(1)->GetRoot().GetChildCount()
                          + document.GetPageAt(2)->GetRoot().GetChildCount(),
                      0);
        } else {
            EXPECT_EQ(State(f), opening);
        }
    }
}

// The quick bar's buttons, clicked: each does what its menu item does.
TEST(QuickBarTest, EveryButtonClickedDoesWhatItsItemDoes)
{
    struct Button {
        const char* command;
        Start start;
        bool opensWindow;
        std::function<void(WindowFixture&)> check = {};
    };
    const Button buttons[] = {
        {"open", Start::Empty, true},
        {"save", Start::TwoSelected, true},
        {"cut ", Start::TwoSelected, false, [](WindowFixture& f) { EXPECT_EQ(Count(f), 0); }},
        {"copy", Start::OneSelected, false,
         [](WindowFixture& f) {
             EXPECT_TRUE(f.window.Commands().StateOf(FourCharCodeFromText("mPst"))->enabled);
         }},
        {"mImp", Start::Empty, true},
        {"mTbm", Start::Empty, true},
        {"mPrv", Start::TwoSelected, false,
         [](WindowFixture& f) { EXPECT_TRUE(f.window.GetMatControl()->IsPreviewShown()); }},
        {"mCut", Start::TwoSelected, true},
    };
    for (const Button& button : buttons) {
        Started started(button.command, button.start);
        auto& [trace, f, before, steps] = started;
        f.window.UpdateMenus();
        CZM_DialogDriver bar(f.window.GetQuickBar()->GetPaneView());
        const std::uint32_t code = FourCharCodeFromText(button.command);
        ASSERT_TRUE(bar.IsEnabled(code));
        const std::string opened = Watching({}, [&bar, code] { EXPECT_TRUE(bar.Click(code)); });
        EXPECT_EQ(opened.empty(), !button.opensWindow) << opened;
        if (button.check) {
            button.check(f);
        }
    }
    // Undo and redo from the bar take an edit back and do it again.
    Started started("undV", Start::TwoSelected);
    auto& [trace, f, before, steps] = started;
    EXPECT_EQ(Choose(f, FourCharCodeFromText("mOxx")), "");
    CZM_DialogDriver bar(f.window.GetQuickBar()->GetPaneView());
    f.window.UpdateMenus();
    EXPECT_TRUE(bar.Click(FourCharCodeFromText("undV")));
    EXPECT_EQ(State(f), before);
    f.window.UpdateMenus();
    EXPECT_TRUE(bar.Click(FourCharCodeFromText("redV")));
    EXPECT_EQ(Count(f), 0);
}

// Undo, redo, cut, copy and paste on the bar are enabled exactly when their menu items are, and
// stay off while the cut preview holds the page.
TEST(QuickBarTest, EditButtonsFollowTheirMenuItems)
{
    Started started("edit buttons", Start::OneSelected);
    auto& [trace, f, before, steps] = started;
    CZM_DialogDriver bar(f.window.GetQuickBar()->GetPaneView());
    // One letter per button, undo redo cut copy paste: 1 enabled, 0 not.
    const auto buttons = [&f, &bar] {
        f.window.UpdateMenus();
        std::string out;
        for (const char* code : {"undV", "redV", "cut ", "copy", "past"}) {
            const std::uint32_t command = FourCharCodeFromText(code);
            const bool enabled = bar.IsEnabled(command);
            if (!f.window.GetMatControl()->IsPreviewShown()) {
                EXPECT_EQ(enabled, ItemOf(f, command)->isEnabled()) << code;
            }
            out += enabled ? '1' : '0';
        }
        return out;
    };
    EXPECT_EQ(buttons().substr(0, 4), "0011");  // paste follows whatever the clipboard holds
    EXPECT_EQ(Choose(f, FourCharCodeFromText("copy")), "");
    EXPECT_EQ(buttons(), "00111");
    EXPECT_EQ(Choose(f, FourCharCodeFromText("cut ")), "");
    EXPECT_EQ(buttons(), "10001");
    EXPECT_EQ(Choose(f, FourCharCodeFromText("undV")), "");
    EXPECT_EQ(buttons(), "01111");
    EXPECT_EQ(Choose(f, FourCharCodeFromText("mPrv")), "");
    ASSERT_TRUE(f.window.GetMatControl()->IsPreviewShown());
    EXPECT_EQ(buttons(), "00000");
}

// A click of the text tool that ends the typing and leaves nothing selected, on the bare mat or on
// an object that is no text, turns Cut and Copy off on the bar and in the menu at once.
TEST(QuickBarTest, CutAndCopyGoOffWhenTheTextToolsClickLeavesNothingSelected)
{
    for (const auto& [where, x, y] :
         {std::tuple {"the bare mat", 5.0, 5.0}, std::tuple {"a square", 4.5, 1.5}}) {
        marlo::test::EditingWindow w;
        w.window.ShowWorkspace();
        ASSERT_TRUE(w.Page().AddLayer(RectInches(4, 1, 5, 2), CZM_LayerFlags::None, nullptr));
        w.window.SelectToolById(CZM_ToolKind::Text);
        w.Click(1, 1);
        QTest::keyClicks(w.CanvasView(), "ab");
        CZM_DialogDriver bar(w.window.GetQuickBar()->GetPaneView());
        const std::array<std::uint32_t, 2> commands {FourCharCodeFromText("cut "),
                                                     FourCharCodeFromText("copy")};
        for (const std::uint32_t command : commands)
            ASSERT_TRUE(bar.IsEnabled(command)) << where << " typed " << FourCharText(command);

        w.Click(x, y);
        EXPECT_TRUE(w.Page().GetSelection().IsEmpty()) << where;
        EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 2) << where;
        for (const std::uint32_t command : commands) {
            EXPECT_FALSE(bar.IsEnabled(command)) << where << ' ' << FourCharText(command);
            EXPECT_FALSE(w.MenuItem(command)->isEnabled()) << where << ' ' << FourCharText(command);
        }
    }
}

}  // namespace
