// Edit › Paste of text another program put on the desktop clipboard, in its plain form or in its
// rich form alone: the words come in as a text of the page.
#include "app/shell/editing_window.h"
#include "app/shell/main_window_fixture.h"
#include "app/workspace/workspace_dialog.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/text/text_object_hooks.h"
#include "exchange/export_options.h"
#include "exchange/svg/object_exporter_svg.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::u16string Characters(const CZM_TalvoObject& object)
{
    std::u16string out;
    if (const auto* text = CZM_TalvoObjectGroupText::FromObject(&object))
        for (int i = 0; i < text->GetGlyphCount(); ++i)
            out.push_back(static_cast<char16_t>(text->GetGlyph(i)->GetCode()));
    return out;
}

// Clicks again after the last letter of the page's first text, as a user goes back to a text to
// add to it.
void ClickAfterLastLetter(marlo::test::EditingWindow& w)
{
    const auto* typed = CZM_TalvoObjectGroupText::FromObject(w.Page().GetRoot().GetChild(0));
    ASSERT_NE(typed, nullptr);
    const CZM_Bounds& cell = typed->GetGlyph(typed->GetGlyphCount() - 1)->GetHiliteBox().GetHullBox();
    const double inch = CZM_TalvoObject::kUnitsPerInch;
    w.Click((cell.left + 3 * cell.right) / 4 / inch, (cell.top + cell.bottom) / 2 / inch);
}

TEST(TextPaste, TextCopiedByAnotherProgramPastesAsAText)
{
    marlo::test::WindowFixture f;
    CZM_TalvoTextObjectHooks::Install();
    GetFontFaceCache().Clear();
    const auto font = marlo::test::MakeTestFont(f.temp.path(), "a.ttf", "Marlo Alpha");
    ASSERT_TRUE(f.window.GetCurrentTextFormat().SetFromFile(font));
    CZM_TalvoObject& root = f.window.GetCurrentPage()->GetRoot();
    QAction* paste = marlo::test::MenuBarItem(*f.window.GetWindowRef(), cmd::Paste);
    ASSERT_NE(paste, nullptr);

    // Copied while the window is active: Paste is offered at once.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(paste->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("AB\r\nBA"));
    EXPECT_TRUE(paste->isEnabled());
    ASSERT_TRUE(f.window.OnCommand(cmd::Paste));
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(Characters(*root.GetChild(0)), u"AB\nBA");

    auto rich = std::make_unique<QMimeData>();
    rich->setHtml(QStringLiteral("<p><b>AB</b> <i>BA</i></p>"));
    QGuiApplication::clipboard()->setMimeData(rich.release());
    ASSERT_TRUE(f.window.OnCommand(cmd::Paste));
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(Characters(*root.GetChild(1)), u"AB BA");
}

// A paste is one step: its redo gives back the project the paste left, to the byte, and the
// pasted letters are selected with their text, so that a cut or an export of the selection holds
// them right after the paste as after its redo.
TEST(TextPaste, ThePastedLettersAreSelectedWithTheirTextAndItsRedoGivesBackTheSameProject)
{
    const struct {
        const char* name;
        const char* typedFirst;  // typed with the text tool, the paste then going into it
        const char* pasted;
        const char* expected;
    } cases[] = {
        {"a new text", nullptr, "Paste me", "Paste me"},
        {"a new text of several lines", nullptr, "Paste me\nnow\nthen", "Paste me\nnow\nthen"},
        {"into a text being typed", "Spring", " Paste me\nnow", "Spring Paste me\nnow"},
    };
    for (const auto& c : cases) {
        marlo::test::EditingWindow w;
        if (c.typedFirst != nullptr) {
            w.window.SelectToolById(CZM_ToolKind::Text);
            w.Click(2, 2);
            QTest::keyClicks(w.CanvasView(), c.typedFirst);
            ClickAfterLastLetter(w);
        }
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        const int before = w.UndoPosition();
        ASSERT_TRUE(w.Choose(cmd::Paste)) << c.name;
        ASSERT_EQ(w.UndoPosition(), before + 1) << c.name;
        ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1) << c.name;
        const CZM_TalvoObject& text = *w.Page().GetRoot().GetChild(0);
        ASSERT_EQ(Characters(text), QString::fromUtf8(c.expected).toStdU16String()) << c.name;
        ASSERT_TRUE(text.IsSelected()) << c.name;
        for (std::size_t i = 0; i < text.Children().size(); ++i)
            EXPECT_TRUE(text.Children()[i]->IsSelected()) << c.name << ": letter " << i;
        CZM_TalvoExportOptions selectionOnly;
        selectionOnly.selectionOnly = true;
        EXPECT_TRUE(
            CZM_TalvoObjectExporterSvg().Export(&w.Document(), &w.Page(), w.temp / "sel.svg", selectionOnly))
            << c.name;

        const std::string pasted = w.SavedForm();
        for (int round = 1; round <= 2; ++round) {
            w.Keys(QKeySequence::Undo);
            ASSERT_EQ(w.UndoPosition(), before) << c.name;
            w.Keys(QKeySequence::Redo);
            ASSERT_EQ(w.UndoPosition(), before + 1) << c.name;
            const std::string redone = w.SavedForm();
            EXPECT_TRUE(redone == pasted)
                << c.name << ", redo " << round << ": " << marlo::test::FirstDifference(pasted, redone);
        }
    }
}

// Ctrl held while a text is typed keeps the typing going, so that Ctrl+V or Edit › Paste goes in
// at the cursor, whether or not the user clicked back into the text first, and the letters typed
// next join the same text.
TEST(TextPaste, APasteWhileTypingGoesInAtTheCursorAndTheTypingGoesOn)
{
    const struct {
        const char* name;
        bool clickBack;
        bool fromMenu;
    } cases[] = {
        {"Ctrl+V after a click back into the text", true, false},
        {"Ctrl+V right after the typing", false, false},
        {"Edit > Paste right after the typing", false, true},
    };
    for (const auto& c : cases) {
        marlo::test::EditingWindow w;
        w.window.SelectToolById(CZM_ToolKind::Text);
        QWidget* view = w.CanvasView();
        w.Click(2, 2);
        QTest::keyClicks(view, "Spring");
        if (c.clickBack)
            ClickAfterLastLetter(w);
        QGuiApplication::clipboard()->setText(QStringLiteral(" more"));
        if (c.fromMenu) {
            ASSERT_TRUE(w.Choose(cmd::Paste)) << c.name;
        } else {
            // Ctrl goes down on its own before V, as on a keyboard.
            QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
            QTest::keyRelease(view, Qt::Key_Control);
        }
        QTest::keyClicks(view, " now");
        ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1) << c.name;
        EXPECT_EQ(Characters(*w.Page().GetRoot().GetChild(0)), u"Spring more now") << c.name;
    }
}

}  // namespace
