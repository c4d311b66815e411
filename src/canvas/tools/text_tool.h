// CZM_TalvoToolUI_Text: the tool with which the user types text on the mat. A click on empty mat
// places the insertion point, where the first typed character starts a new text; a click on a
// text places the caret in it and a drag from there selects characters. Keys type, delete and
// move the caret through the workspace and the text object; Return breaks the line and Escape
// goes back to the arrow tool. The tool keeps no text of its own: the page's single selected
// text is the text being edited.
//
// CZM_TalvoToolUI_TextVert is the same tool for vertical text; it differs only in the caret it
// shows at a new insertion point (a horizontal line centred on it).
#pragma once

#include "canvas/tools/tool_ui.h"

class CZM_TalvoObject;
class CZM_TalvoObjectGroupText;
class CZM_TalvoPage;

class CZM_TalvoToolUI_Text : public CZM_TalvoToolUI {
public:
    explicit CZM_TalvoToolUI_Text(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoToolUI(canvas)
    { }
    virtual ~CZM_TalvoToolUI_Text() = default;

    /// Ends text editing: texts left empty go (one undo step) and the selected texts stop editing.
    void FinishPendingWork() override;

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    /// Ends a character drag.
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    /// Extends a character drag, or shows the text cursor over texts.
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    /// The window's double click: selects every character of the text under the point.
    bool OnMouseHover(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnTripleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int, int, std::uint32_t) override { return true; }
    bool OnOtherMouseDragged(int, int, std::uint32_t) override { return true; }
    bool OnOtherMouseUp(int, int, std::uint32_t) override { return true; }
    bool OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers) override;
    bool OnMagnifyGestureEnd(int, int, double, std::uint32_t) override { return true; }
    bool OnMagnifyGesture(int, int, double, std::uint32_t) override { return true; }
    bool OnMagnifyGestureCancel(int, int, double, std::uint32_t) override { return true; }

    /// Holding Ctrl switches to the arrow tool for as long as it is held.
    bool OnModifiersChanged(std::uint32_t modifiers) override;
    /// Types the character; control characters are swallowed (Return and Backspace arrive
    /// through their own keys).
    bool OnKeyChar(std::uint32_t character, std::uint32_t modifiers) override;
    bool OnReturnKey() override;
    bool OnCancel() override;
    bool OnForwardDelete() override { return DeleteCharacter(false); }
    bool OnBackspace() override { return DeleteCharacter(true); }
    bool OnArrowLeft() override;
    bool OnArrowRight() override;
    bool OnArrowUp() override;
    bool OnArrowDown() override;

    /// Removes every text without characters from the current page as one undo step.
    void CommitTextEdit();
    /// The text being drag-selected, or null.
    CZM_TalvoObjectGroupText* GetDragText() const { return dragText_; }

protected:
    /// The caret line of a new insertion point at (x, y) inches for text of size s inches, in
    /// 1/96 inch.
    virtual void SetInsertionCaret(double x, double y, double s);
    /// A press on a text places the caret (and begins a character drag); elsewhere it places
    /// a new insertion point.
    bool PressAt(double x, double y, CZM_TalvoPage& page);

private:
    bool DeleteCharacter(bool backward);
    bool MoveCaret(int direction);
    void ExtendTextSelection(int x, int y);
    /// The text the tool edits: the object itself, or the text of a text-and-path group.
    static CZM_TalvoObjectGroupText* TextOf(CZM_TalvoObject* object);
    /// What a click at (x, y) inches on the picked object edits: the object and its text, or
    /// in a group the top-most member under the point, at any depth, that is a text or a text
    /// laid on a path, so that a grouped text is typed into where it lies. The text is null
    /// where none is there.
    struct Pick {
        CZM_TalvoObject* object = nullptr;
        CZM_TalvoObjectGroupText* text = nullptr;
    };
    static Pick TextAt(CZM_TalvoObject* picked, double x, double y);
    /// Switches to the text tool of the text's kind when another one is current; true when it
    /// did, and that tool has the pointer from then on.
    bool SwitchToolFor(const CZM_TalvoObjectGroupText& text);
    /// The text edited before (when it is not `hit`) leaves editing.
    static void ReleaseOldText(CZM_TalvoObject* previous, const CZM_TalvoObjectGroupText* hit);
    /// A text of the page is being typed: the caret blinks in the selected texts.
    bool TypingUnderWay();
    /// Places a new insertion point at (x, y) inches with a blinking caret.
    void PlaceInsertionPoint(double x, double y);
    /// The format at the caret becomes the current one, unless the user chose one to type with.
    void AdoptFormatAtCaret(CZM_TalvoObjectGroupText& text);

    CZM_TalvoObjectGroupText* dragText_ = nullptr;  // while a character drag runs
};

class CZM_TalvoToolUI_TextVert final : public CZM_TalvoToolUI_Text {
public:
    using CZM_TalvoToolUI_Text::CZM_TalvoToolUI_Text;

protected:
    void SetInsertionCaret(double x, double y, double s) override;
};
