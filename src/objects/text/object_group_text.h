// CZM_TalvoObjectGroupText: a text, the group of one glyph object per character in reading order.
//
// The text keeps no string of its own: its characters are its glyphs' codes, and each glyph
// carries its own font and settings. The text decides where its glyphs stand: which line each is
// on, where each line lies and how lines are aligned, and how the glyphs after a changed one move
// when glyphs are typed, deleted or reformatted. The vertical text, the text on a path and the
// text on an arc derive from it and lay their glyphs out their own way.
//
// Lines: glyphs carry line numbers from 1 that never decrease or skip along the list; a line
// break (code 10) ends its line. A glyph's place in the text is the translation of its object
// matrix, in internal units: x its left origin, y the top of its ascent. The text's own matrix is
// applied to every glyph on top of that after every change.
//
// Editing: a caret index between glyphs (0 before the first, n after the last) and a selection
// end; the glyphs between the two are selected. Every edit moves the document's insertion point
// (CZM_TalvoTextInsertionPoint) so that the next new text starts where typing stopped.
//
// Implementation by concern: object_group_text.cpp (data and line layout),
// object_group_text_editing.cpp (typing, deleting, the caret), object_group_text_object.cpp (the
// text as a drawing object: copies, painting, transforms, font substitution).
#pragma once

#include "objects/groups/object_group.h"
#include "objects/object_codes.h"
#include "objects/text/font_substitutions.h"
#include "objects/text/text_layout_settings.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CZM_DrawContext;
class CZM_TalvoFont;
class CZM_TalvoFontContext;
class CZM_TalvoObjectGlyph;
class CZM_TalvoObjectGroupText;
class CZM_TalvoTextFormat;

/// Flags of the size and width setters.
enum class CZM_TextSetFlags : int { None = 0, NoJustify = 2 };

/// How full justification fills a line.
enum class CZM_FullJustifyMode : int {
    SpreadLetters = 0,
    WidenSpaces = 1,
    StretchGlyphs = 2,
    ScaleSizes = 3
};

struct CZM_TalvoFullJustifySettings {
    CZM_FullJustifyMode mode = CZM_FullJustifyMode::WidenSpaces;
    int widthSource = 1;  // 1: the widest line is the target, stored into targetWidth on each pass
    int changeKey = 0;
    double targetWidth = 1.0;  // inches
    bool SameAs(const CZM_TalvoFullJustifySettings& other) const
    {
        return mode == other.mode && widthSource == other.widthSource && changeKey == other.changeKey
            && targetWidth == other.targetWidth;
    }
};

/// Takes over the glyphs a deletion removes, so that undo can give them back. The undo layer
/// implements it over its action.
class CZM_TalvoGlyphUndo {
public:
    virtual ~CZM_TalvoGlyphUndo() = default;
    /// The glyph stood at `index` of the text; the recorder owns it from now on.
    virtual void RecordDeleteGlyph(CZM_TalvoObjectGroupText& text, int index,
                                   std::unique_ptr<CZM_TalvoObjectGlyph> glyph)
        = 0;
};

/// The document's insertion point, where the next new text starts. The document layer installs
/// the implementation; without one nothing moves.
class CZM_TalvoTextInsertionPoint {
public:
    virtual ~CZM_TalvoTextInsertionPoint() = default;
    /// The point in inches; false when there is none.
    virtual bool Get(const CZM_TalvoObject& text, CZM_PointD& out) const = 0;
    /// Moves the point by (dx, dy) inches; the text is the one being edited.
    virtual void Move(const CZM_TalvoObject& text, double dx, double dy) = 0;

    static void Install(CZM_TalvoTextInsertionPoint* point);
    static CZM_TalvoTextInsertionPoint* Installed();

    /// While one lives, texts being read or copied leave the point alone.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };
    static bool IsPaused();
};

class CZM_TalvoObjectGroupText : public CZM_TalvoObjectGroup, public CZM_TalvoTextLayoutSettings {
public:
    using GlyphSpan = std::span<CZM_TalvoObjectGlyph* const>;

    CZM_TalvoObjectGroupText();
    ~CZM_TalvoObjectGroupText() override;

    /// Glyphs inserted as they are while a batch lives show the text's matrix once, when it
    /// ends, instead of once per glyph (readers and copies insert whole texts). It also leaves
    /// the insertion point alone.
    class GlyphBatch {
    public:
        explicit GlyphBatch(CZM_TalvoObjectGroupText& text);
        ~GlyphBatch();
        GlyphBatch(const GlyphBatch&) = delete;
        GlyphBatch& operator=(const GlyphBatch&) = delete;

    private:
        CZM_TalvoObjectGroupText& text_;
        CZM_TalvoTextInsertionPoint::Pause pause_;
        bool outer_;
    };

    /// The text behind an object of kind Text, else null.
    static CZM_TalvoObjectGroupText* FromObject(CZM_TalvoObject* object);
    static const CZM_TalvoObjectGroupText* FromObject(const CZM_TalvoObject* object);

    CZM_TextKind GetTextKind() const { return textKind_; }
    int GetGlyphCount() const { return GetChildCount(); }
    /// Null outside 0..count-1.
    CZM_TalvoObjectGlyph* GetGlyph(int index) const;

    // ---- Line layout (object_group_text.cpp)
    CZM_TextJustification GetJustification() const override { return justification_; }
    /// Marks the text modified and aligns every line again; nothing when unchanged.
    virtual void SetJustification(CZM_TextJustification justification);
    /// Aligns every line by the justification.
    virtual void ApplyJustification();
    virtual void AlignLine(GlyphSpan line, double width, double target, CZM_TextJustification justification);
    /// Whether a line of the text may hold right-to-left letters, whose runs stand turned round.
    bool MayHoldRightToLeft() const;
    /// Tells each glyph again which way it reads where it stands, after glyphs came in with their
    /// places (a project read, an undo) and no layout since: the caret and clicks go by it.
    void RefreshDirections() const;
    virtual void JustifyLineFull(GlyphSpan line, double width, double target);
    virtual void StretchLineToWidth(GlyphSpan line, double width, double target);
    virtual void FitLineBySize(GlyphSpan line, double width, double target);
    /// Inches; the last glyph of a line counts with its outline width.
    virtual double GetMaxLineWidth() const;
    virtual double GetLineHeight(int line) const { return GetLinesHeight(line, line); }
    /// The heights of the lines first..last, each its tallest glyph's (inches).
    virtual double GetLinesHeight(int first, int last) const;
    /// Places the lines from the start line on, vertically; the line before it stays.
    virtual void LayoutLines(int startLine);
    const CZM_TalvoFullJustifySettings& GetFullJustifySettings() const { return fullJustify_; }
    virtual void SetFullJustifySettings(const CZM_TalvoFullJustifySettings& settings);
    double GetLineSpacing() const override { return lineSpacing_; }
    /// Inches of extra space between lines; lays the lines out again. True.
    bool SetLineSpacing(double inches);

    // ---- Settings of a range of glyphs: every glyph with `wholeText`, else the selected ones
    virtual bool SetSizeMode(int mode, bool wholeText);
    virtual bool SetFont(const CZM_TalvoFont& font, CZM_TalvoFontContext* context, bool wholeText);
    virtual bool SetFontSize(double size, CZM_TextSetFlags flags, bool wholeText);
    virtual bool SetCharWidth(double factor, CZM_TextSetFlags flags, bool wholeText);
    virtual bool SetTracking(double factor, bool wholeText);
    virtual bool SetBaselineOffset(double offset, bool wholeText);
    virtual bool SetGlyphRotation(double degrees, bool wholeText);
    virtual bool SetGlyphSkew(double degrees, bool wholeText);
    /// Texts on a path: where along the baseline the text starts (internal units).
    virtual double GetPathOffset() const { return 0.0; }
    virtual bool SetPathOffset(double /*length*/) { return true; }
    /// After glyphs were given back with their places (undo, redo): texts on a path or an arc lay
    /// every glyph out again; a straight text turns its right-to-left runs round again, which the
    /// given glyphs' places do not know of; nothing for the others.
    virtual void RelayoutOnPath();
    /// Each run of glyphs whose font name is a key gets the mapped font; true when one did.
    virtual bool ApplyFontSubstitutions(const CZM_FontSubstitutions& table);

    // ---- Editing (object_group_text_editing.cpp)
    /// Typing: the glyph takes the text's appearance, replaces the selection and goes in at the
    /// caret; the glyphs after it move. With an undo recorder, replaced glyphs are kept there.
    virtual bool InsertGlyph(std::unique_ptr<CZM_TalvoObjectGlyph> glyph, CZM_TalvoGlyphUndo* undo);
    /// Many glyphs typed at once (a paste): until EndTypingBatch each InsertGlyph only places its
    /// glyph, and the lines are justified, laid out and shown once at the end, which gives the same
    /// text as laying it out after every glyph. Straight texts only: false for the others, which
    /// lay out every glyph as before.
    bool BeginTypingBatch();
    void EndTypingBatch();
    /// While held, glyphs inserted as they are and deletions leave the lines' places, their
    /// alignment and the shown matrix as they are, and ReleaseLayout does each once: undo and redo
    /// give back or take out a whole paste one glyph at a time. False (and nothing held) for texts
    /// laid out otherwise than by lines, and for full justification, which changes the glyphs it
    /// fits each time it runs.
    bool HoldLayout();
    void ReleaseLayout();
    /// After an edit that changed the glyphs only by typing, deleting and giving glyphs back (the
    /// undo and redo of those): shows the text's matrix through the glyphs that moved, as a
    /// refresh of the text's geometry would through all of them. False, with nothing done, when
    /// the text does not know that every other one shows it already.
    bool RefreshMovedGlyphs(CZM_TransformFlags flags);
    /// Inserts a glyph that already has its place and line (readers, copies, undo).
    virtual bool InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph> glyph);
    /// Deletes the selection, or one glyph before or after the caret: how many went.
    virtual int DeleteGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo);
    /// The clamped, ordered selection.
    virtual void GetSelectionRange(int& start, int& end) const;
    int GetCaretIndex() const { return caret_; }
    int GetSelectionEnd() const { return selectionEnd_; }
    /// Clamped to 0..n; the selection becomes empty there.
    void SetCaret(int index);
    /// The caret at one end of the selection, the selection end at the other (each clamped).
    void SetSelection(int caret, int end);
    /// Selects every glyph and starts editing.
    void SelectAll();
    /// Whether the text is being edited: it then shows its caret and highlights the cells of its
    /// selected characters, which may reach past its box.
    bool GetCaretFlag() const { return caretFlag_; }
    void SetCaretFlag(bool editing);
    /// The box, internal units, united with the cells of the characters the text highlights.
    void UniteSelectedCells(CZM_Bounds& box) const;
    /// Direction <= 0 moves left, > 0 right.
    virtual void MoveCaret(int direction);
    virtual void MoveCaretUp(bool toStart);
    virtual void MoveCaretDown(bool toEnd);
    /// Points in internal units. The glyph hit, or null (the caret stays).
    virtual CZM_TalvoObjectGlyph* SetCaretFromPoint(double x, double y);
    virtual CZM_TalvoObjectGlyph* ExtendSelectionToPoint(double x, double y);
    virtual CZM_TalvoObjectGlyph* GlyphAtPoint(double x, double y);
    /// -1 before the middle of the glyph hit, 1 after it, 0 when none is hit.
    virtual int HitTestSide(double x, double y);
    /// The caret line, internal units.
    virtual void GetCaretRect(double& x1, double& y1, double& x2, double& y2) const;
    /// Fills the format from the selected glyphs, or the glyph before the caret.
    virtual void CollectSelectedGlyphs(CZM_TalvoTextFormat& format);
    /// The cells of the selected glyphs while the text is edited.
    virtual void DrawSelectionHighlight(CZM_DrawContext& context, CZM_DrawFlags flags);
    /// The first characters (all with a limit <= 0); codes outside 33..125 become "_".
    std::string GetTextPrefix(int limit) const;
    /// Every glyph shows the matrix; with `keep` it becomes the text's matrix.
    virtual void TransformGlyphs(const CZM_Matrix& matrix, bool keep);

    // ---- The text as a drawing object (object_group_text_object.cpp)
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> CloneShell(bool withTransform) const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    /// A glyph that has its place (a copy's, one undo gives back) goes in at `index` as it is,
    /// the lines around it restored; other objects are refused.
    CZM_TalvoObject* InsertChild(std::unique_ptr<CZM_TalvoObject> child, int index) override;
    /// The glyph leaves as it is and the text closes its gap (a line break joins its lines).
    std::unique_ptr<CZM_TalvoObject> RemoveChild(CZM_TalvoObject* child, int* index = nullptr) override;
    /// One glyph at a time through RemoveChild, so that the caret and the text's runs follow.
    std::vector<std::unique_ptr<CZM_TalvoObject>>
    TakeChildren(std::span<CZM_TalvoObject* const> children) override;
    /// The glyphs leave as they are: their places are inside this text.
    std::vector<std::unique_ptr<CZM_TalvoObject>> RemoveAllChildren() override;
    /// Also the justification and line spacing when the target is a text.
    void CopyPropertiesTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const override;
    void UpdateNameFromContent() override;
    void SetFillColor(std::uint32_t color) override;
    void SetStrokeColor(std::uint32_t color) override;
    CZM_QueryAnswer GetStyle(CZM_ObjectStyle& out) const override;
    CZM_QueryAnswer GetShadowType(CZM_ShadowCorner& out) const override;
    /// The text keeps the style and shadow settings it hands its glyphs, typed ones included.
    void SetStyle(CZM_ObjectStyle style) override;
    void SetShadowType(CZM_ShadowCorner type) override;
    bool SetShadowSize(double inches) override;
    CZM_QueryAnswer GetWeld(bool& out) const override;
    /// The text keeps the matrix; the glyphs are left alone.
    void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void Transform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void SaveTransform() override;
    void RestoreTransform() override;
    void SetSelected(bool selected, bool recursive) override;
    /// The selection highlight, then every glyph; node markers only when asked with 0x100.
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;

protected:
    explicit CZM_TalvoObjectGroupText(CZM_TextKind kind);

    /// Every glyph shows the text's matrix again; the boxes are united once, with the flags.
    void ShowTextMatrix(CZM_TransformFlags flags = CZM_TransformFlags::None);
    /// Only the glyphs placed, moved or put in since the text last showed its matrix show it
    /// again (a straight text; the others show it through every glyph): the same outlines as
    /// ShowTextMatrix, since every other glyph shows it as it stands. The flags go to the boxes'
    /// union, as the group's pass gives them.
    void ShowMovedGlyphs(CZM_TransformFlags flags = CZM_TransformFlags::None);
    /// Whether every glyph but those noted moved shows the text's matrix as it stands.
    bool ShowsItsMatrix() const;
    /// Notes that the glyphs [first, end) moved or changed their outline and wait to be shown.
    void NoteMoved(int first, int end);
    /// Takes the glyph at the index out of the child list, as it is.
    std::unique_ptr<CZM_TalvoObjectGlyph> TakeGlyphAt(int index);
    /// Takes every glyph out of the child list at once, as they are, in order.
    std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> TakeAllGlyphs();
    /// Puts a glyph into the child list at the index, parent and page set.
    CZM_TalvoObjectGlyph* PutGlyphAt(std::unique_ptr<CZM_TalvoObjectGlyph> glyph, int index);
    /// The text's layer colour, style, decorations, cut/draw type, weld and dash style.
    void GiveAppearance(CZM_TalvoObjectGlyph& glyph);
    /// Removes glyphs start..end-1: into the recorder (last first) or destroyed. Answers them
    /// in order, null entries once recorded or destroyed.
    void RemoveRange(int start, int end, CZM_TalvoGlyphUndo* undo);
    /// Removes the selection u..v and closes the gap it leaves (lines joined, later lines
    /// moved up); no line layout. Answers v - u.
    int RemoveSelection(int u, int v, CZM_TalvoGlyphUndo* undo, bool moveInsertionPoint);
    /// Removes one glyph and closes its gap: a line break joins its next line to its own.
    void RemoveOneGlyph(int index, CZM_TalvoGlyphUndo* undo);
    /// The deletion of the texts whose glyphs stand in one top-to-bottom stack (vertical and arc
    /// texts): the selection, or one glyph before or after the caret, goes, and the glyphs below
    /// move up by the sizes removed. Deleting forward at the caret leaves the caret and the
    /// insertion point where they are. Answers how many went; no layout.
    int DeleteStackedGlyphs(CZM_DeleteDirection direction, CZM_TalvoGlyphUndo* undo);
    /// The line a glyph put at `index` belongs to: that of the glyph before it, one more after a
    /// line break, 1 at the start.
    int LineForIndex(int index) const;
    /// After a glyph went back between others: its line (and, for a break, the next) is set
    /// along again from its start, later lines renumbered, and the lines laid out.
    void RestoreLinesAround(int index);
    /// The range a setter works on.
    void SettingRange(bool wholeText, int& start, int& end) const;
    /// Translates the glyphs after `index` that are on `line` by (dx, dy) inches.
    void ShiftRestOfLine(int index, int line, double dx, double dy);
    void MoveInsertionPoint(double dx, double dy) const;
    /// Copies the text's own fields (justification, spacing, settings) into another text.
    void CopyTextFieldsTo(CZM_TalvoObjectGroupText& target) const;
    /// The range setters of the straight text: `change` alters one glyph; the glyphs after it on
    /// its line follow its advance when `shiftLine`; then the lines are laid out when `layout`,
    /// and justified when `justify`.
    template <typename Change>
    bool ChangeRange(bool wholeText, bool shiftLine, bool layout, bool justify, Change change);

    /// Justifies, lays out and shows the lines after an insertion; the caret after a line break.
    void FinishInsertion(CZM_TalvoObjectGlyph& inserted, CZM_TalvoObjectGlyph* lineBreak);

    int caret_ = 0;
    int selectionEnd_ = 0;
    double fallbackCaret_[4] = {0.0, 0.0, 0.0, 0.0};  // x1, y1, x2, y2, internal units
    CZM_TalvoFullJustifySettings fullJustify_;
    bool caretFlag_ = false;
    bool typingBatch_ = false;  // between BeginTypingBatch and EndTypingBatch
    CZM_TalvoObjectGlyph* batchBreak_ = nullptr;  // the batch's last line break, a child
    int batchCaret_ = -1;  // where the batch's last glyph left the caret, -1 for nowhere yet
    double batchCaretX_ = 0.0;  // the caret's x there on its line, inches
    CZM_TextJustification justification_ = CZM_TextJustification::Left;
    double lineSpacing_ = 0.0;  // inches
    CZM_TextKind textKind_ = CZM_TextKind::Straight;
    int runningIndex_ = 0;  // the one-glyph range of size justification
    int runningEnd_ = 1;
    bool batch_ = false;  // a GlyphBatch defers showing the matrix
    bool layoutHeld_ = false;  // between HoldLayout and ReleaseLayout
    bool layoutDue_ = false;  // an edit while held left the lines to lay out
    // The glyphs [movedFrom_, movedEnd_) may have moved since the text last showed its matrix;
    // the others show it as they stand. Known while placesKnown_: ShowTextMatrix makes it so,
    // and a pass that changes glyphs otherwise than by their places (full justification) ends it.
    int movedFrom_ = 0;
    int movedEnd_ = 0;
    bool placesKnown_ = false;
    mutable bool directionsKnown_ = true;  // each glyph knows which way it reads
    CZM_Matrix shownMatrix_;  // the matrix the glyphs showed then; another one shows through all
    /// The matrix a pass shows through the glyphs: the text's, as the group's pass makes it.
    CZM_Matrix ShownProduct() const;
    /// After a pass through every glyph: whether they all show the text's matrix now.
    void NoteAllShown(bool shown);
    /// Keeps the moved range on the same glyphs when `count` glyphs arrive at `index`, or leave
    /// from it when `count` is negative.
    void ShiftMovedRange(int index, int count);
    /// Lays out, aligns and shows the lines from `startLine` on, or notes that ReleaseLayout will.
    void LayOutAfterEdit(int startLine);
};
