// Text typed through the desktop's input method, as Chinese, Japanese and Korean are: the
// toolkit's questions and events reach the real window's canvas wherever the keyboard is, the
// text being composed shows at the caret, and the text chosen goes in as typed letters do.
#include "app/shell/editing_window.h"
#include "command_codes.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Characters(const CZM_TalvoPage& page)
{
    std::u16string out;
    const CZM_TalvoObject* first = page.GetRoot().GetChildCount() > 0 ? page.GetRoot().GetChild(0) : nullptr;
    if (const auto* text = CZM_TalvoObjectGroupText::FromObject(first))
        for (int i = 0; i < text->GetGlyphCount(); ++i)
            out.push_back(static_cast<char16_t>(text->GetGlyph(i)->GetCode()));
    return out;
}

/// The object the toolkit sends the input method's questions and text to: the widget of the
/// main window that has the keyboard, else the window itself, as its platform window answers.
QWidget* Keyboard(marlo::test::EditingWindow& w)
{
    QWidget* window = w.window.GetWindowRef();
    return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

QVariant Ask(marlo::test::EditingWindow& w, Qt::InputMethodQuery query)
{
    QInputMethodQueryEvent asked(query);
    QApplication::sendEvent(Keyboard(w), &asked);
    return asked.value(query);
}

/// What an input method sends while composing (`preedit`) and once a candidate is chosen.
void Send(marlo::test::EditingWindow& w, const QString& preedit, const QString& commit = {})
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(Keyboard(w), &event);
}

TEST(TextInputMethod, ComposedTextShowsAtTheCaretAndTheChosenTextIsTypedAsOneWord)
{
    marlo::test::EditingWindow w;
    w.window.SelectToolById(CZM_ToolKind::Text);
    w.Click(2, 2);
    // The click took the keyboard from wherever it was: the window has it.
    EXPECT_EQ(Keyboard(w), w.window.GetWindowRef());
    EXPECT_TRUE(Ask(w, Qt::ImEnabled).toBool());

    // The candidates go beside the insertion point: the caret rises from where the click was.
    QWidget* focus = Keyboard(w);
    const QRect caret = Ask(w, Qt::ImCursorRectangle).toRect();
    const QPoint foot = w.CanvasView()->mapFromGlobal(focus->mapToGlobal(caret.bottomLeft()));
    const QPoint clicked = w.At(2, 2);
    EXPECT_LE(std::abs(foot.x() - clicked.x()), 2) << foot.x() << " " << clicked.x();
    EXPECT_LE(std::abs(foot.y() - clicked.y()), 2) << foot.y() << " " << clicked.y();
    EXPECT_GT(caret.height(), 10);

    // Being composed, it is shown but is not yet text, and no step.
    const int steps = w.UndoPosition();
    Send(w, QStringLiteral("zhong"));
    EXPECT_EQ(w.Canvas().GetPreedit(), u"zhong");
    EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 0);
    EXPECT_EQ(w.UndoPosition(), steps);

    // Chosen, it is typed; halves of characters the text cannot hold are left out, as a paste
    // leaves them out. The candidates move on with the caret.
    Send(w, {}, QString::fromUtf8("中文\xF0\x9F\x98\x80"));
    EXPECT_TRUE(w.Canvas().GetPreedit().empty());
    EXPECT_EQ(Characters(w.Page()), u"中文");
    EXPECT_GT(focus->mapToGlobal(Ask(w, Qt::ImCursorRectangle).toRect().topLeft()).x(),
              focus->mapToGlobal(caret.topLeft()).x());
    QTest::keyClicks(w.CanvasView(), "ab");
    EXPECT_EQ(Characters(w.Page()), u"中文ab");
    EXPECT_NE(w.SavedForm().find("glyph_id=\"20013\""), std::string::npos);

    // Undo takes the word back at once, as it takes back a typed word.
    ASSERT_TRUE(w.window.OnCommand(cmd::Undo));
    EXPECT_TRUE(Characters(w.Page()).empty());
}

TEST(TextInputMethod, OtherToolsTakeNoTextAndLeavingTheTextToolEndsTheComposing)
{
    marlo::test::EditingWindow w;
    w.window.SelectToolById(CZM_ToolKind::Text);
    w.Click(2, 2);
    Send(w, QStringLiteral("ka"));
    ASSERT_EQ(w.Canvas().GetPreedit(), u"ka");

    w.window.SelectToolById(CZM_ToolKind::Arrow);
    EXPECT_TRUE(w.Canvas().GetPreedit().empty());
    EXPECT_FALSE(Ask(w, Qt::ImEnabled).toBool());
    // Text the method sends anyway goes nowhere.
    Send(w, {}, QStringLiteral("か"));
    EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 0);
}

}  // namespace
