/*
 * Checks a one-line edit field by sending key events to the Qt line edit behind it and by calling
 * its setters, then reading back text, numbers, cursor and events. The fixture opens and activates
 * a window and creates an empty field in it before the test body runs. Press is the path for
 * typing, which the input type filters, while SetText replaces the whole text by a direct call.
 * Arrows attached to the field change its value and follow its visibility, so those tests watch
 * both widgets.
 */
#include "support/shown_window.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_little_arrows.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <span>

namespace {

constexpr std::uint32_t kField = FourCharCode("eVal");

class FieldWindow : public CZM_Dialog {
public:
    // Pairs are kept as now, then before, so a field left for nothing is recorded as 0 followed by
    // that field's code.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> focusChanges;
    void OnFocusChange(std::uint32_t now, std::uint32_t before) override
    {
        focusChanges.emplace_back(now, before);
    }
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These checks are fatal: when the window or field cannot be made, GoogleTest skips the
        // test body, which would otherwise work on a missing widget.
        ASSERT_TRUE(window.CreateWindow(0, 0, 300, 100, WindowFlag::ShowNow, nullptr));
        ASSERT_TRUE(field.CreateField(window, kField, {10, 20, 120, 32}, ""));
        // A field takes the keyboard only in the active window.
        ASSERT_TRUE(marlo::test::ShowActive(*window.GetWindowRef()));
    }
    // The cast is unchecked. It needs a field whose CreateField has succeeded and whose widget is
    // a QLineEdit.
    QLineEdit* Line() const { return static_cast<QLineEdit*>(field.GetWidget()); }
    // sendEvent delivers the key before it returns, so the next line can already read the result
    // without running the event loop.
    void Press(QString text, int key = 0)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Line(), &event);
    }

    // Members are destroyed in reverse order: the field goes before its window, and the texts
    // outlast both.
    marlo::test::ScopedTestTexts texts;
    FieldWindow window;
    CZM_ControlEditBox field;
};

TEST_F(EditBoxTest, InputTypesDecideWhatMayBeTypedWhere)
{
    struct Case {
        EditInputType type;
        const char* text;
        int selectStart;  // -1: caret at the end
        int selectLength;
        char typed;
        const char* after;
    };
    // The filter judges one keystroke, not the finished number: a minus is taken after 12, but a
    // second one is refused. Point and comma compete for one separator, so 1.5 refuses a comma and
    // 1,5 refuses a point. With all of 1.5 selected, its point is about to be replaced, so a new
    // point is allowed and is all that remains. A digit may not open an identifier but may follow
    // ab.
    const Case cases[] = {
        {EditInputType::SignedInteger, "12", -1, 0, '-', "12-"},
        {EditInputType::SignedInteger, "12-", -1, 0, '-', "12-"},
        {EditInputType::UnsignedInteger, "12", -1, 0, 'a', "12"},
        {EditInputType::SignedDecimal, "1.5", 0, 3, '.', "."},
        {EditInputType::SignedDecimal, "1.5", -1, 0, '.', "1.5"},
        {EditInputType::UnsignedDecimal, "15", -1, 0, '.', "15."},
        {EditInputType::UnsignedDecimal, "15", -1, 0, '-', "15"},
        {EditInputType::UnsignedDecimal, "15", -1, 0, ',', "15,"},
        {EditInputType::SignedDecimal, "1.5", -1, 0, ',', "1.5"},
        {EditInputType::SignedDecimal, "1,5", -1, 0, '.', "1,5"},
        {EditInputType::Identifier, "ab", 0, 0, '7', "ab"},
        {EditInputType::Identifier, "ab", 0, 0, '_', "_ab"},
        {EditInputType::Identifier, "ab", -1, 0, '7', "ab7"},
        {EditInputType::Letters, "ab", -1, 0, '1', "ab"},
        {EditInputType::Any, "ab", -1, 0, '%', "ab%"},
    };
    for (const Case& c : cases) {
        field.SetInputType(c.type);
        field.SetText(c.text, false);
        if (c.selectStart < 0) {
            Line()->end(false);
        } else {
            // A length of 0 selects nothing and only places the caret, so the underscore typed at
            // 0 gives _ab.
            Line()->setSelection(c.selectStart, c.selectLength);
        }
        Press(QString(QChar(c.typed)));
        EXPECT_EQ(field.GetFullText(), c.after) << int(c.type) << " " << c.text << " + " << c.typed;
    }
}

TEST_F(EditBoxTest, ReturnRunsTheCallbackOnceAndTabTellsTheDialog)
{
    // Static, so that the callback can count without capturing anything.
    static int calls;
    calls = 0;  // a repeated run counts afresh
    field.SetEnterCallback([](CZM_ControlEditBox*, void*) { ++calls; }, nullptr);
    field.SetText("4", false);
    Press("\r", Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(field.GetFullText(), "4");

    field.SetTabNotify(window, 0xFFFF);
    Press("\t", Qt::Key_Tab);
    // Now is 0 and before is the field. The pair is searched for in the whole record, so other
    // focus changes may surround it.
    const auto told = std::make_pair(std::uint32_t(0), kField);
    EXPECT_NE(std::find(window.focusChanges.begin(), window.focusChanges.end(), told),
              window.focusChanges.end());
}

TEST_F(EditBoxTest, StepperStepsWithinTheRangeAndAlwaysFiresItsEvent)
{
    int steps = 0;
    field.StepEvent().Subscribe([&](CZM_ControlEditBox*) { ++steps; });
    ASSERT_TRUE(field.AttachSpinArrows(0, 100, 1));
    QRect arrows = field.Arrows()->GetWidget()->geometry();
    // The field's right edge is 120, and 120 + 6 gives the left edge 126.
    EXPECT_EQ(arrows, QRect(126, 18, 13, 21)) << "6 pixels right of the field";

    field.SetInputType(EditInputType::UnsignedDecimal);
    field.SetText("99.5", false);
    // 99.5 + 1 would be 100.5; the upper limit holds it at 100, written with two decimals for this
    // decimal type.
    field.Arrows()->Hit(CZM_ControlLittleArrows::kUpPart);
    EXPECT_EQ(field.GetFullText(), "100.00");

    field.SetInputType(EditInputType::UnsignedInteger);
    field.ClearText(false);
    // Stepping an empty field leaves it empty instead of starting from a limit.
    field.Arrows()->Hit(CZM_ControlLittleArrows::kDownPart);
    EXPECT_EQ(field.GetFullText(), "");
    field.SetInt(1, false);
    // The first step takes 1 to 0, and the second is held at the lower limit.
    field.StepValue(-1);
    field.StepValue(-1);
    EXPECT_EQ(field.GetInt(), 0);
    // Two arrow hits and two StepValue calls. The hit on the empty field and the step held at 0
    // count as well, so a subscriber cannot take the event as proof that the value changed.
    EXPECT_EQ(steps, 4);
}

TEST_F(EditBoxTest, NumbersReadAndWriteWithoutTheLocale)
{
    struct Case {
        double value;
        int width;
        int precision;
        const char* text;
    };
    // Width and precision both 0 mean the default six decimals. Once a width is given, precision 0
    // really means no decimals: 2.5 in width 4 becomes three spaces and 2.
    for (const Case& c : {Case {2.5, 0, 0, "2.500000"}, Case {2.5, 0, 1, "2.5"}, Case {2.5, 6, 2, "  2.50"},
                          Case {2.5, 4, 0, "   2"}}) {
        field.SetDouble(c.value, c.width, c.precision, false);
        EXPECT_EQ(field.GetFullText(), c.text);
    }
    field.SetText("3.5mm", false);
    EXPECT_DOUBLE_EQ(field.GetDouble(), 3.5);
    // A comma is read as the decimal separator too, and the letters after the number are ignored.
    field.SetText("3,5mm", false);
    EXPECT_DOUBLE_EQ(field.GetDouble(), 3.5);
    field.SetText("12abc", false);
    EXPECT_EQ(field.GetInt(), 12);
    field.ClearText(false);
    // The 7.0 is a marker: an empty field counts as readable, yet the variable keeps what it held.
    double value = 7.0;
    EXPECT_TRUE(field.GetDoubleChecked(value));
    EXPECT_EQ(value, 7.0);
    // Both separators at once, a lone sign and a word are refused, and a refusal must leave the
    // caller's variable alone.
    for (const char* unreadable : {"1.234,5", "-", "wide"}) {
        field.SetText(unreadable, false);
        EXPECT_FALSE(field.GetDoubleChecked(value)) << unreadable;
        EXPECT_EQ(value, 7.0) << unreadable;
    }
    field.ClearText(false);
    // The integer reader treats an empty field the other way: it reports failure, again without
    // touching the variable.
    int number = 3;
    EXPECT_FALSE(field.GetIntChecked(number));
    EXPECT_EQ(number, 3);
    const std::string longText(2000, 'w');
    field.SetText(longText, false);
    CZM_String whole;
    EXPECT_EQ(field.GetText(whole), 2000u);
    field.SetText("?", false);
    EXPECT_TRUE(field.TextEqualsNoCase("?"));
}

/// Counts the show events each watched widget receives.
class ShowCounter : public QObject {
public:
    std::map<const QObject*, int> shows;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows[watched];
        // Returning false lets the event go on to the widget; the counter only watches.
        return false;
    }
};

TEST_F(EditBoxTest, TheArrowsFollowTheirFieldAndShowOnceWithTheirPane)
{
    ASSERT_TRUE(field.AttachSpinArrows(0, 100, 1));
    QWidget* arrows = field.Arrows()->GetWidget();
    QWidget* pane = Line()->parentWidget();
    ASSERT_EQ(arrows->parentWidget(), pane);
    ShowCounter counter;
    const QList<QWidget*> parts = arrows->findChildren<QWidget*>();
    ASSERT_EQ(parts.size(), 2);
    for (QWidget* part : parts)
        part->installEventFilter(&counter);

    // The pane hidden and shown again, as a tab of a side bar is: each arrow is shown once.
    pane->hide();
    pane->show();
    EXPECT_TRUE(arrows->isVisible());
    for (QWidget* part : parts)
        EXPECT_EQ(counter.shows[part], 1) << part->objectName().toStdString();

    // The field's own hiding and showing, with its pane shown or hidden, takes the arrows along.
    Line()->hide();
    EXPECT_FALSE(arrows->isVisible());
    // The field is shown while its pane is hidden, so nothing appears yet; the arrows must still
    // come back once the pane does.
    pane->hide();
    Line()->show();
    pane->show();
    EXPECT_TRUE(arrows->isVisible());
    // The opposite case: showing the pane must not bring back arrows whose field was hidden on its
    // own.
    Line()->hide();
    pane->hide();
    pane->show();
    EXPECT_FALSE(arrows->isVisible());

    // Arrows given to a field already hidden wait for it.
    CZM_ControlEditBox hidden;
    ASSERT_TRUE(hidden.CreateField(window, FourCharCode("eHid"), {10, 60, 120, 32}, ""));
    hidden.GetWidget()->hide();
    ASSERT_TRUE(hidden.AttachSpinArrows(0, 10, 1));
    EXPECT_FALSE(hidden.Arrows()->GetWidget()->isVisible());
    hidden.GetWidget()->show();
    EXPECT_TRUE(hidden.Arrows()->GetWidget()->isVisible());
}

TEST_F(EditBoxTest, TextBufferTakesWhatFitsWithoutSplittingACharacter)
{
    struct Case {
        const char* text;
        std::size_t size;  // buffer bytes, the terminating zero included
        const char* read;
    };
    // The accented letter takes two bytes. Size 3 leaves two bytes for text, so after the a only
    // half of it would fit and it is dropped; size 4 holds it whole. The literal is split because
    // a b straight after the escape would be read as another hex digit.
    for (const Case& c : {Case {"Mat 12", 16, "Mat 12"}, Case {"Mat 12", 4, "Mat"},
                          Case {"a\xC3\xA9"
                                "b",
                                3, "a"},
                          Case {"a\xC3\xA9"
                                "b",
                                4, "a\xC3\xA9"},
                          Case {"", 8, ""}}) {
        field.SetText(c.text, false);
        std::array<char, 16> buffer {};
        // The filler shows whether the call wrote its own terminating zero: without one, # signs
        // would follow the text.
        buffer.fill('#');
        const std::size_t count = field.GetTextBuffer(std::span(buffer.data(), c.size));
        EXPECT_EQ(std::string(buffer.data()), c.read) << c.text << " into " << c.size;
        EXPECT_EQ(count, std::string_view(c.read).size());
    }
    EXPECT_EQ(field.GetTextBuffer({}), 0u) << "no room, nothing written";
}

}  // namespace

// A panel's refresh sets most fields to the text they show: an idle field is left as it is,
// unpainted, while a field being typed into or holding the focus takes the text as before (its
// typing committed, so that Undo goes on to the document; its cursor moved to the end).
TEST_F(EditBoxTest, TheTextAFieldShowsIsSetAgainOnlyWhereThatChangesSomething)
{
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } paints;
    Line()->installEventFilter(&paints);
    field.SetText("1.5 in", true);
    QApplication::processEvents();
    Line()->clearFocus();
    // QLineEdit moves its cursor to the end when its text is set, so a cursor still at 0 later
    // proves that the text was not set again.
    Line()->setCursorPosition(0);
    QApplication::processEvents();
    ASSERT_FALSE(Line()->hasFocus());
    // Paints still pending from the set-up were handled just above, so they cannot be counted
    // against the next SetText.
    paints.count = 0;
    field.SetText("1.5 in", true);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0) << "an idle field showing the text";
    EXPECT_EQ(Line()->cursorPosition(), 0);

    field.SetText("1.5 i", false);
    // Typing the last letter sets QLineEdit's modified flag. The text then already equals the one
    // set next, so only the cleared flag shows that the call took effect.
    Press("n");
    ASSERT_EQ(field.GetFullText(), "1.5 in");
    ASSERT_TRUE(Line()->isModified());
    field.SetText("1.5 in", true);
    EXPECT_FALSE(Line()->isModified()) << "typed into";

    Line()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(Line()->hasFocus());
    Line()->setCursorPosition(0);
    field.SetText("1.5 in", true);
    // 6 is the length of the text, so the cursor went from the start to the end.
    EXPECT_EQ(Line()->cursorPosition(), 6) << "holding the focus";
}
