// The properties panel beside Undo and Redo: each toggle that changes the document is one step
// and marks it changed, its toggles and fields show the selection again after each, and a field
// that Enter has committed lets Ctrl+Z and Ctrl+Y through to the document while it keeps the
// focus.
#include "app/shell/editing_window.h"
#include "app/workspace/document_session.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/text/object_group_text.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using marlo::test::EditingWindow;

/// A text "hi" typed with the text tool, selected with the arrow tool.
struct PanelWindow : EditingWindow {
    PanelWindow() { TypeTextAndSelectIt("hi"); }
    CZM_DialogDriver Driver() { return CZM_DialogDriver(window.GetWindowRef()); }
    void ShowSectionOf(const char* control)
    {
        marlo::test::ShowPropertiesSectionOf(*window.GetWindowRef(), control);
    }
    CZM_TalvoObjectGroupText* Text()
    {
        for (const auto& child : Page().GetRoot().Children()) {
            if (child->IsTextGroup()) {
                return static_cast<CZM_TalvoObjectGroupText*>(child.get());
            }
        }
        return nullptr;
    }
    /// Types into a field of the panel and commits it with Enter, which leaves it the focus.
    void Enter(const char* field, const char* text)
    {
        ASSERT_TRUE(Driver().Type(FourCharCodeFromText(field), text)) << field;
        Key(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), Driver().Find(FourCharCodeFromText(field))) << field;
    }
};

TEST(PanelUndoTest, TogglesAndFieldsShowTheSelectionAfterUndoAndRedoFromTheKeyboard)
{
    struct Case {
        const char* name;
        std::function<void(PanelWindow&)> edit;
        const char* control;  // the control edited
        std::function<std::string(PanelWindow&)> shown;  // what the panel shows of the edit
    };
    const auto checked = [](const char* code) {
        return [code](PanelWindow& w) {
            return std::string(w.Driver().IsChecked(FourCharCodeFromText(code)) ? "on" : "off");
        };
    };
    const auto text = [](const char* code) {
        return [code](PanelWindow& w) { return w.Driver().Text(FourCharCodeFromText(code)); };
    };
    const Case cases[] = {
        {"Bold", [](PanelWindow& w) { ASSERT_TRUE(w.Driver().Click(FourCharCode("bTbl"))); }, "bTbl",
         checked("bTbl")},
        {"Italic", [](PanelWindow& w) { ASSERT_TRUE(w.Driver().Click(FourCharCode("bTit"))); }, "bTit",
         checked("bTit")},
        {"Weld", [](PanelWindow& w) { ASSERT_TRUE(w.Driver().Click(FourCharCode("cWld"))); }, "cWld",
         checked("cWld")},
        // Fields committed with Enter keep the focus: the keys go through them to the document.
        {"letter spacing", [](PanelWindow& w) { w.Enter("eTtk", "150"); }, "eTtk", text("eTtk")},
        {"width", [](PanelWindow& w) { w.Enter("ePsw", "7"); }, "ePsw", text("ePsw")},
        {"X", [](PanelWindow& w) { w.Enter("ePsx", "3"); }, "ePsx", text("ePsx")},
    };
    for (const Case& c : cases) {
        PanelWindow w;
        ASSERT_NE(w.Text(), nullptr);
        w.ShowSectionOf(c.control);
        const std::string before = c.shown(w);
        const int steps = w.UndoPosition();
        c.edit(w);
        const std::string after = c.shown(w);
        EXPECT_NE(after, before) << c.name;
        EXPECT_EQ(w.UndoPosition(), steps + 1) << c.name;
        w.Keys(QKeySequence::Undo);
        EXPECT_EQ(w.UndoPosition(), steps) << c.name << ": Ctrl+Z reached the document";
        EXPECT_EQ(c.shown(w), before) << c.name << " after undo";
        w.Keys(QKeySequence("Ctrl+Y"));
        EXPECT_EQ(w.UndoPosition(), steps + 1) << c.name << ": Ctrl+Y reached the document";
        EXPECT_EQ(c.shown(w), after) << c.name << " after redo";
    }
}

TEST(PanelUndoTest, EveryToggleThatChangesTheDocumentIsOneStepAndMarksItChanged)
{
    struct Case {
        const char* control;
        bool changesDocument;  // else it changes only how the canvas shows it
    };
    const Case cases[] = {
        {"cRat", true},  // Position: Keep proportions
        {"bTbl", true},  // Text: bold
        {"bTit", true},  // Text: italic
        {"bJsc", true},  // Text: centred
        {"cWld", true},  // Style: weld
        {"bEnr", true},  // Appearance: round caps
        {"bJnb", true},  // Appearance: bevelled joins
        {"cGrd", false},  // Document: show the grid
        {"cOut", false},  // Document: outlines only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        PanelWindow w;
        ASSERT_TRUE(w.window.Session().SaveProjectTo(w.temp / "Toggles.mq4"));
        QWidget* window = w.window.GetWindowRef();
        ASSERT_FALSE(window->isWindowModified());
        w.ShowSectionOf(c.control);
        const std::string saved = w.SavedForm();
        const int steps = w.UndoPosition();
        ASSERT_TRUE(w.Driver().Click(FourCharCodeFromText(c.control)));
        const std::string toggled = w.SavedForm();
        if (!c.changesDocument) {
            EXPECT_SAME_FORM(saved, toggled, "a view setting");
            EXPECT_EQ(w.UndoPosition(), steps);
            EXPECT_FALSE(window->isWindowModified());
            ASSERT_TRUE(w.Driver().Click(FourCharCodeFromText(c.control)));  // the preference back
            continue;
        }
        EXPECT_NE(toggled, saved);
        EXPECT_EQ(w.UndoPosition(), steps + 1);
        EXPECT_TRUE(window->isWindowModified());
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("undV")));
        EXPECT_SAME_FORM(saved, w.SavedForm(), "Undo");
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("redV")));
        EXPECT_SAME_FORM(toggled, w.SavedForm(), "Redo");
    }
}

TEST(PanelUndoTest, AFieldBeingTypedInUndoesItsOwnTyping)
{
    PanelWindow w;
    w.ShowSectionOf("ePsw");
    const int steps = w.UndoPosition();
    auto* width = qobject_cast<QLineEdit*>(w.Driver().Find(FourCharCode("ePsw")));
    ASSERT_NE(width, nullptr);
    const QString before = width->text();
    ASSERT_TRUE(w.Driver().Type(FourCharCode("ePsw"), "9"));
    w.Keys(QKeySequence::Undo);
    EXPECT_EQ(width->text(), before);
    EXPECT_EQ(w.UndoPosition(), steps);
}

}  // namespace

namespace {

TEST(PanelSelectionTest, OpeningAProjectWithASelectionShowsItsPositionNotTheWelcomePage)
{
    marlo::test::EditingWindow w;
    w.window.ShowWorkspace();
    ASSERT_TRUE(ThePreferences().autoPropertyTabs);
    ASSERT_TRUE(w.Page().AddLayer(marlo::test::RectInches(1, 1, 2, 2), CZM_LayerFlags::None, nullptr));
    w.Page().GetSelection().Add(w.Page().GetRoot().GetChild(0), false, false);
    const std::filesystem::path file = w.temp / "Selected.mq4";
    ASSERT_TRUE(w.window.Session().SaveProjectTo(file));
    // A new project shows the welcome page; opening the saved one brings its selection back.
    ASSERT_TRUE(w.window.Session().NewDocument());
    const auto positionShown = [&w] {
        QWidget* x = CZM_DialogDriver(w.window.GetWindowRef()).Find(FourCharCode("ePsx"));
        return x != nullptr && x->isVisibleTo(w.window.GetWindowRef());
    };
    ASSERT_TRUE(w.window.Session().OpenPath(file, CZM_OpenFlags::None));
    ASSERT_EQ(w.Page().GetSelection().GetCount(), 1);
    EXPECT_TRUE(positionShown());
}

/// The section the first group of the side bar shows.
CZM_PropertiesEntryKind FirstShownSection(CZM_TalvoWorkspaceDialog& window)
{
    CZM_TalvoPropSideBarUI* sideBar = window.GetPropSideBar();
    const CZM_TalvoPropSideBarUI_Entry* shown = sideBar != nullptr && sideBar->GetGroups().GetCount() > 0
        ? sideBar->GetGroups().GetGroup(0).GetCurrentEntry()
        : nullptr;
    return shown != nullptr ? shown->GetKind() : CZM_PropertiesEntryKind::Handle;
}

// On a first start the window manager frames the window, which lays the side bar out again for its
// new height, before or after the project of the command line opens: either way the project's
// document settings show, and a start without a project keeps the welcome page.
TEST(PanelSelectionTest, AFirstStartWithAProjectShowsItsDocumentPageWhetherFramedBeforeOrAfterItOpens)
{
    marlo::test::TempDir folder;
    const std::filesystem::path file = folder / "Card.mq4";
    {
        marlo::test::EditingWindow w;
        ASSERT_TRUE(w.Page().AddLayer(marlo::test::RectInches(1, 1, 2, 2), CZM_LayerFlags::None, nullptr));
        w.Page().GetSelection().Clear();
        ASSERT_TRUE(w.window.Session().SaveProjectTo(file));
    }
    struct Case {
        const char* name;
        bool project;
        bool framedFirst;
        CZM_PropertiesEntryKind shown;
    };
    const Case cases[] = {
        {"opened, then framed", true, false, CZM_PropertiesEntryKind::Document},
        {"framed, then opened", true, true, CZM_PropertiesEntryKind::Document},
        {"no project", false, true, CZM_PropertiesEntryKind::EditionInfo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marlo::test::WindowFixture f;
        f.window.ShowWorkspace();
        ASSERT_EQ(FirstShownSection(f.window), CZM_PropertiesEntryKind::EditionInfo);
        QWidget* window = f.window.GetWindowRef();
        // The frame's title bar takes its height off the window.
        const auto frame = [window] {
            window->resize(window->width(), window->height() - 30);
            QApplication::processEvents();
        };
        if (c.framedFirst) {
            frame();
        }
        if (c.project) {
            f.window.OpenStartupFile(file);
            ASSERT_EQ(f.window.GetDocument()->GetFilePath().GetFsPath(), file);
        }
        if (!c.framedFirst) {
            frame();
        }
        EXPECT_EQ(FirstShownSection(f.window), c.shown);
    }
}

}  // namespace

namespace {

// A click on a button of the position section leaves the keyboard in the section, which the end of
// the selection hides: the keys then reach the document, not the zoom field the keyboard would
// otherwise pass to, where Ctrl+Z and Ctrl+A edit its text. They still do once a chooser opened
// over the window has closed, where the zoom field would also take Ctrl+E from the Export command.
TEST(PanelUndoTest, AClickedButtonLeavesTheKeysToTheDocumentWhenTheSelectionEnds)
{
    PanelWindow w;
    w.ShowSectionOf("bRcw");
    QWidget* rotate = w.Driver().Find(FourCharCode("bRcw"));
    ASSERT_NE(rotate, nullptr);
    QTest::mouseClick(rotate, Qt::LeftButton);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    w.Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));  // Deselect All: the document's settings show
    ASSERT_TRUE(w.Page().GetSelection().IsEmpty());
    QWidget* main = w.window.GetWindowRef();
    const auto keysReachTheDocument = [&](const char* when) {
        const QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == nullptr || focused == w.CanvasView() || focused == main)
            << when << ", the keyboard went to " << focused->metaObject()->className() << " "
            << focused->objectName().toStdString();
    };
    keysReachTheDocument("the selection ended");

    QDialog chooser(main);
    QTimer::singleShot(0, &chooser, [&chooser] {
        chooser.show();
        chooser.activateWindow();
        QApplication::processEvents();
        chooser.reject();
    });
    (void)chooser.exec();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), main);
    keysReachTheDocument("a chooser closed");
}

// A score is cut as a dashed line. The undo and redo of the weld tick give the text back its cut
// type with its weld, so the blade does not cut through where a score was asked for.
TEST(PanelUndoTest, TheUndoAndRedoOfTheWeldTickKeepAScoreAScore)
{
    PanelWindow w;
    ASSERT_NE(w.Text(), nullptr);
    w.Text()->SetCutDrawType(CZM_CutDrawType::Score);
    const auto cutType = [&w] {
        CZM_CutDrawType type = CZM_CutDrawType::Cut;
        return w.Text()->GetCutDrawType(type) == CZM_QueryAnswer::Same ? type : CZM_CutDrawType::Mixed;
    };
    w.ShowSectionOf("cWld");
    const std::string scored = w.SavedForm();
    ASSERT_TRUE(w.Driver().Click(FourCharCode("cWld")));
    const std::string welded = w.SavedForm();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("undV")));
        EXPECT_EQ(cutType(), CZM_CutDrawType::Score);
        EXPECT_SAME_FORM(scored, w.SavedForm(), "Undo");
        ASSERT_TRUE(w.Choose(FourCharCodeFromText("redV")));
        EXPECT_EQ(cutType(), CZM_CutDrawType::Score);
        EXPECT_SAME_FORM(welded, w.SavedForm(), "Redo");
    }
}

}  // namespace
