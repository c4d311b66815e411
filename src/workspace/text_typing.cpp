/*
 * Keeps the settings new text takes and carries out typing, deleting, pasting and font or size
 * changes on the page's selected text. Characters go one by one through AddGlyph, which builds a
 * glyph from the settings and adds it to the page; its callers hold the undo step, the redraw and
 * the notice about letters in no font. Font and size changes go to the selected texts first and
 * then into the settings. What was typed or emptied last is remembered as an undo action with its
 * stack position, and counts only while that step is still the latest.
 */
#include "workspace/text_typing.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/draw/paint_reach.h"
#include "objects/styles/style_record.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "string_ids/doc_commands.h"
#include "string_ids/text_settings.h"
#include "string_ids/text_typing.h"
#include "ui/base/text_format.h"
#include "workspace/edited_area.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The other tools, the arrows among them, give horizontal text.
CZM_GlyphType GlyphTypeFor(CZM_ToolKind toolKind)
{
    switch (toolKind) {
    case CZM_ToolKind::TextVertical:
        return CZM_GlyphType::Vertical;
    case CZM_ToolKind::TextPath:
        return CZM_GlyphType::OnPath;
    case CZM_ToolKind::TextArch:
        return CZM_GlyphType::OnArc;
    default:
        return CZM_GlyphType::Horizontal;
    }
}

/// The glyph type a typed character gets: that of the text it joins, else the tool's. A glyph of
/// another type would be laid out by rules its text does not follow.
CZM_GlyphType GlyphTypeIn(const CZM_TalvoPage& page, CZM_ToolKind toolKind)
{
    if (const CZM_TalvoObjectGroupText* text
        = CZM_TalvoObjectGroupText::FromObject(page.GetSelection().GetSingleText())) {
        switch (text->GetTextKind()) {
        case CZM_TextKind::Vertical:
            return CZM_GlyphType::Vertical;
        case CZM_TextKind::OnPath:
            return CZM_GlyphType::OnPath;
        case CZM_TextKind::OnArc:
            return CZM_GlyphType::OnArc;
        default:
            return CZM_GlyphType::Horizontal;
        }
    }
    return GlyphTypeFor(toolKind);
}

// Null means there is no single text to work on; callers then start a new text or do nothing. It
// is asked again after a glyph is added, because the first glyph of a new text makes that text.
CZM_TalvoObjectGroupText* SingleText(CZM_TalvoPage& page)
{
    return CZM_TalvoObjectGroupText::FromObject(page.GetSingleSelectedObject());
}

/// The characters of a pasted text that a text holds: CR LF, a lone CR and the line and paragraph
/// separators become a line break, a tab a space; other control characters and surrogates
/// (characters past the basic plane) go.
std::u16string PastedCharacters(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            out.push_back(u'\n');
            // Skips the LF of a CR LF pair, so "a\r\nb" gives one line break and not two.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == 0x2028 || c == 0x2029) {
            out.push_back(u'\n');
        } else if (c == u'\t') {
            // A character past the basic plane comes as two surrogates, and both fail this test,
            // so no half of it is left behind.
            out.push_back(u' ');
        } else if (c == u'\n' || (c >= 0x20 && c != 0x7F && (c < 0xD800 || c > 0xDFFF))) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

void CZM_TextTyping::SetFont(const CZM_TalvoFont& font)
{
    (void)format_.SetFont(font);
    workspace_.RefreshProperties(false);
}

void CZM_TextTyping::SetFormat(const CZM_TalvoTextFormat& format)
{
    format_.CopyFrom(format);
    workspace_.RefreshProperties(false);
}

void CZM_TextTyping::SetSize(double size)
{
    // A size of zero, below zero or not a number leaves the settings alone, but the selection
    // notice below still goes out.
    if (size > 0.0) {
        (void)format_.SetSize(size);
    }
    if (CZM_TalvoPage* page = workspace_.GetCurrentPage()) {
        (void)workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    }
}

// True for the two arrow tools, and without a document, which counts as the arrow: a change then
// goes to whole texts. With any other tool the selection is told that it may be working on part of
// one.
bool CZM_TextTyping::WholeText() const
{
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    const CZM_ToolKind tool = document != nullptr ? document->GetToolData().currentTool : CZM_ToolKind::Arrow;
    return tool == CZM_ToolKind::Arrow || tool == CZM_ToolKind::ArrowNode;
}

// Only the arrow tools let the settings follow the selection, and only when it holds nothing but
// texts. With a text tool the settings stay as they were chosen.
void CZM_TextTyping::AdoptSelectionFormat()
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr || !WholeText()) {
        return;
    }
    const CZM_TalvoSelection& selection = page->GetSelection();
    if (selection.IsEmpty() || !selection.AreAllTexts()) {
        return;
    }
    CZM_TalvoTextFormat derived;
    (void)selection.GetTextFormat(derived, true);
    // The settings must not carry glyphs of the selected texts along, so these are cleared before
    // the copy.
    derived.ClearGlyphs();
    format_.CopyFrom(derived);
}

void CZM_TextTyping::ApplyTextFont(const CZM_TalvoFont& font, std::int32_t index, CZM_ApplyFontFlags flags)
{
    // The rest works from this copy, so it does not matter if `font` belongs to a list or format
    // that changes on the way.
    CZM_TalvoFont chosen;
    (void)chosen.Assign(font);
    bool editing = false;
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    if (page != nullptr && document != nullptr && !page->GetSelection().IsEmpty()
        && page->GetSelection().AreAllTexts()) {
        // Only the plain text tool counts as editing here, and only with a selection made up of
        // texts.
        editing = document->GetToolData().currentTool == CZM_ToolKind::Text;
        // The font changes how the selected texts are drawn and nothing else.
        const CZM_EditedArea edited(workspace_, page->GetSelection().Objects());
        // The bracket is opened even when the change is not undoable; the recorder is then null
        // and the bracket is cancelled below, so no step is left.
        CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoTextFont));
        undo.KeepRootBoxes(*page);
        CZM_TalvoUndoRecorder* recorder
            = Has(flags, CZM_ApplyFontFlags::Undoable) ? undo.Recorder() : nullptr;
        CZM_TalvoSelection& selection = page->GetSelection();
        // Both must hold: a text took the font, and the change counter moved. Otherwise the
        // bracket is cancelled and nothing is redrawn.
        if (selection.SetFont(chosen, &GetFontFaceCache(), &fonts_.Manager(), WholeText(), recorder) > 0
            && CZM_TalvoObject::GetChangeCount(false) != 0) {
            selection.UpdateAttachments();
            if (recorder != nullptr) {
                (void)undo.Commit();
            } else {
                undo.Cancel();
            }
            edited.Redraw();
            fonts_.ReportNewDocumentFonts();
        } else {
            undo.Cancel();
        }
    }
    fontChosenWhileEditing_ = editing;
    (void)format_.SetFont(chosen);
    (void)index;  // the library's font pane, which would show the font at it, is not built
    // Flags 0x5 refresh the panels and clear the editing mark, 0x4 refreshes the panels and leaves
    // the mark, and 0x6 refreshes nothing here, since SelectInLibrary comes before
    // RefreshProperties.
    if (Has(flags, CZM_ApplyFontFlags::RefreshAll) || Has(flags, CZM_ApplyFontFlags::RefreshAllAgain)) {
        fontChosenWhileEditing_ = false;
        workspace_.RefreshProperties(false);
    } else if (!Has(flags, CZM_ApplyFontFlags::SelectInLibrary)
               && Has(flags, CZM_ApplyFontFlags::RefreshProperties)) {
        workspace_.RefreshProperties(false);
    }
}

bool CZM_TextTyping::ApplyTextSize(double size)
{
    // Written as a negated test so that a size that is not a number is refused too. The settings
    // take the size first; if they refuse it, no text is touched.
    if (!(size > 0.0) || !format_.SetSize(size)) {
        return false;
    }
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page != nullptr && !page->GetSelection().IsEmpty() && page->GetSelection().AreAllTexts()) {
        bool changed = false;
        // Made before the size changes, while the texts still stand where they were drawn, and
        // used only when the step was kept.
        const CZM_EditedArea edited(workspace_, page->GetSelection().Objects());
        {
            CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoFontSize));
            undo.KeepRootBoxes(*page);
            page->GetSelection().SetFontSize(size, WholeText(), undo.Recorder());
            page->GetSelection().UpdateAttachments();
            changed = undo.Commit();
        }
        if (changed) {
            edited.Redraw();
        }
    }
    // Comes after the texts have the new size: SetSize sends a selection notice, and a workspace
    // may answer it by taking the settings from the selection again, which would otherwise bring
    // back the old size.
    SetSize(size);
    return true;
}

// Matters only for the first glyph of a new text; with a single text selected the insertion point
// is left as it is.
void CZM_TextTyping::PrepareInsertionPoint()
{
    CZM_TalvoDocument* document = workspace_.GetDocument();
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (document == nullptr || page == nullptr || SingleText(*page) != nullptr) {
        return;
    }
    // A text started right at the top edge would rise above the mat.
    CZM_PointD at = document->GetInsertionPoint();
    const double wholeSize = std::trunc(format_.GetSize());
    // At size 2.5 a point at y 1 is above the whole size 2 and moves to 3; a point at y 2 stays.
    if (at.y < wholeSize) {
        at.y += wholeSize;
    }
    // The check gets the point after the shift and before the document does.
    if (insertionCheck_) {
        insertionCheck_(at);
    }
    document->SetInsertionPoint(at.x, at.y);
}

// Adds one glyph to the selected text or as the start of a new one. False when there is no page,
// the glyph cannot be built or the page refuses it. The caller opens the undo step, redraws, and
// calls TellCharactersInNoFont once its letters are in.
bool CZM_TextTyping::AddGlyph(std::uint16_t character, CZM_ToolKind toolKind, CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return false;
    }
    PrepareInsertionPoint();
    CZM_TalvoGlyphRequest request;
    request.code = character;
    request.font = &format_;
    request.size = format_.GetSize();
    request.type = GlyphTypeIn(*page, toolKind);
    request.width = format_.GetWidth();
    request.tracking = format_.GetTracking();
    request.baselineOffset = format_.GetBaselineOffset();
    request.rotation = format_.GetRotation();
    request.skew = format_.GetSkew();
    request.rotateType = format_.GetRotateType();
    auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
    if (!glyph->BuildFromFont(request)) {
        return false;
    }
    glyph->ApplyStyleRecord(CurrentStyleRecord(), CZM_StyleParts::Fill | CZM_StyleParts::Stroke);
    // Must be asked now, as the glyph is handed to the page in the next step.
    const bool inNoFont = glyph->IsInNoInstalledFont();
    // Recording the glyph counts its font in use.
    const bool added = page->AddLayer(std::move(glyph), CZM_LayerFlags::None, undo);
    fonts_.ReportNewDocumentFonts();
    // A letter is noted once however often it was typed, and only if it reached the page.
    if (added && inNoFont && inNoFont_.find(character) == std::u16string::npos) {
        inNoFont_.push_back(character);
    }
    return added;
}

// Tells about the letters gathered since the last call and then forgets them, so a long paste
// gives one message.
void CZM_TextTyping::TellCharactersInNoFont()
{
    if (inNoFont_.empty()) {
        return;
    }
    // A few are named, by the codes a font's character list shows: no font here can draw them.
    constexpr std::size_t kNamed = 3;
    std::string named;
    for (std::size_t i = 0; i < inNoFont_.size() && i < kNamed; ++i) {
        // The longest piece, ", U+FFFF", takes 8 characters and the end mark, so 12 are enough for
        // a 16-bit code.
        std::array<char, 12> code {};
        std::snprintf(code.data(), code.size(), "%sU+%04X", i == 0 ? "" : ", ",
                      static_cast<unsigned>(inNoFont_[i]));
        named += code.data();
    }
    // With four letters the first three are named and the list ends in an ellipsis.
    if (inNoFont_.size() > kNamed) {
        named += ", \u2026";
    }
    const CZM_String format(inNoFont_.size() == 1 ? strings::TypedLetterInNoFont
                                                  : strings::TypedLettersInNoFont);
    workspace_.SetStatusMessage(FillFormat(format.GetText(), {named}));
    inNoFont_.clear();
}

// Answers true on every path, also without a page or when the letter could not be added.
bool CZM_TextTyping::TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind)
{
    if (workspace_.GetCurrentPage() == nullptr) {
        return true;
    }
    // A letter typed into a text changes nothing drawn but that text: where the canvas shows the
    // page as it was, it draws again only where the text was and is.
    CZM_TalvoPage& page = *workspace_.GetCurrentPage();
    CZM_TalvoObjectGroupText* typedInto = SingleText(page);
    // Asked before this letter's own step goes on the stack, while the previous letter's step can
    // still be the latest.
    const bool continues = ContinuesWord(typedInto);
    const std::optional<CZM_Bounds> before
        = typedInto != nullptr && workspace_.CanvasShowsPageAsItIs() ? PaintReach(*typedInto) : std::nullopt;
    {
        // The step is kept when the bracket goes at the end of this block. The block must end
        // before the undo manager is asked for its latest action below.
        CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoTyping));
        undo.KeepRootBoxes(page);
        if (!AddGlyph(character, toolKind, undo.Recorder())) {
            undo.Cancel();
            return true;
        }
        if (undo.Action() != nullptr)
            undo.Action()->SetJoinsPrevious(continues);
    }
    TellCharactersInNoFont();
    if (const CZM_UndoManager_Talvo* manager = workspace_.GetUndoManager()) {
        // Looked up again, since the first letter of a new text has only now made it; the next
        // letter is compared with this text's id.
        const CZM_TalvoObjectGroupText* text = SingleText(page);
        lastTyped_ = {manager->GetUndoAction(), manager->GetPosition(), text != nullptr ? text->GetId() : -1,
                      character, std::chrono::steady_clock::now()};
    }
    // `before` is set only when there was a text to type into. A new text, or another one selected
    // by now, leaves the area empty and the whole canvas is drawn.
    std::optional<CZM_Bounds> area
        = before && SingleText(page) == typedInto ? PaintReach(*typedInto) : std::nullopt;
    if (area) {
        // Both reaches are needed: the old one to wipe what the layout moved away, the new one to
        // show the letter.
        area->Unite(*before);
        workspace_.RedrawCanvasArea(*area);
    } else {
        workspace_.RedrawCanvas(false);
    }
    workspace_.RefreshProperties(false);
    return true;
}

// Whether the next letter joins the undo step of the one before: same text, no other step or undo
// between them, no space before it and no long pause. Typing "ab cd" without a pause gives the
// steps "ab " and "cd", because the space still joins the word it ends and the "c" after it does
// not.
bool CZM_TextTyping::ContinuesWord(const CZM_TalvoObjectGroupText* into) const
{
    // A pause this long ends a word's step as a space does.
    constexpr auto kPause = std::chrono::seconds(2);
    const CZM_UndoManager_Talvo* manager = workspace_.GetUndoManager();
    const auto isSpace = [](std::uint16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return manager != nullptr && lastTyped_.step != nullptr && manager->GetUndoAction() == lastTyped_.step
        && manager->GetPosition() == lastTyped_.position && into != nullptr
        && into->GetId() == lastTyped_.textId && !isSpace(lastTyped_.character)
        && std::chrono::steady_clock::now() - lastTyped_.at < kPause;
}

// Takes only the character code from the glyph; font, size and style come from the current
// settings.
bool CZM_TextTyping::TypeGlyphCharacter(const CZM_TalvoObjectGlyph& glyph)
{
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    const CZM_ToolKind tool = document != nullptr ? document->GetToolData().currentTool : CZM_ToolKind::Text;
    const bool typed = TypeCharacter(glyph.GetCode(), tool);
    if (CZM_TalvoPage* page = workspace_.GetCurrentPage()) {
        (void)workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    }
    return typed;
}

bool CZM_TextTyping::DeleteTextCharacter(bool backward)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return false;
    }
    {
        CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoTextEdit));
        undo.KeepRootBoxes(*page);
        (void)page->DeleteInSelectedText(backward, undo.Recorder());
    }
    // The emptied text is still the selected object here, so having no children is what shows that
    // its last letter went.
    const CZM_TalvoObjectGroupText* text = SingleText(*page);
    const CZM_UndoManager_Talvo* manager = workspace_.GetUndoManager();
    // A deletion that leaves letters behind resets the record, so an earlier emptying can no
    // longer match.
    emptying_ = text != nullptr && !text->HasChildren() && manager != nullptr
        ? Emptying {manager->GetUndoAction(), manager->GetPosition()}
        : Emptying {};
    workspace_.RefreshProperties(false);
    return true;
}

bool CZM_TextTyping::LastStepEmptiedText() const
{
    const CZM_UndoManager_Talvo* manager = workspace_.GetUndoManager();
    // An undo, or any later step, changes the latest action or the position, and the answer turns
    // false. The blank record has a null step and never matches.
    return manager != nullptr && emptying_.step != nullptr && manager->GetUndoAction() == emptying_.step
        && manager->GetPosition() == emptying_.position;
}

bool CZM_TextTyping::GetSelectedText(std::string& out) const
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    const CZM_TalvoObjectGroupText* text = page != nullptr ? SingleText(*page) : nullptr;
    // On false `out` keeps what it held.
    if (text == nullptr) {
        return false;
    }
    out.clear();
    for (int i = 0; i < text->GetGlyphCount(); ++i) {
        const std::uint16_t code = text->GetGlyph(i)->GetCode();
        // "A" (65) and "}" (125) come through as they are; a space (32) and "~" (126) become "_".
        out.push_back(code <= 32 || code > 125 ? '_' : static_cast<char>(code));
    }
    return true;
}

bool CZM_TextTyping::SetSelectedText(std::u16string_view text)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    CZM_TalvoDocument* document = workspace_.GetDocument();
    if (page == nullptr || document == nullptr) {
        return false;
    }
    const CZM_ToolKind toolKind = document->GetToolData().currentTool;
    // The whole text is one undo step and one redraw, however long it is.
    CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoTyping));
    CZM_TalvoObjectGroupText* edited = SingleText(*page);
    if (edited == nullptr) {
        // The first glyph makes the text; the others are laid out with it once, at the end.
        CZM_TalvoObjectGroupText* made = nullptr;
        for (const char16_t c : text) {
            (void)AddGlyph(c, toolKind, undo.Recorder());
            // Tried after each character until a text exists, since a leading character that
            // cannot be added makes none. From then on the layout waits for EndTypingBatch.
            if (made == nullptr && (made = SingleText(*page)) != nullptr) {
                (void)made->BeginTypingBatch();
            }
        }
        if (made != nullptr) {
            // The layout is brought up to date before the step is committed.
            made->EndTypingBatch();
        }
        undo.Commit();
        workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    } else {
        // Keep the characters that already match, type the others at the caret, and drop what
        // is left over at the end: the text then holds exactly the new characters.
        const int oldCount = edited->GetGlyphCount();
        (void)edited->BeginTypingBatch();
        // The comparison walks the old text from its start, with the caret as the reading place;
        // typed glyphs go in at that same caret.
        edited->SetCaret(0);
        int matched = 0;
        int typed = 0;
        for (const char16_t c : text) {
            // The count guards the lookup: once all old glyphs are matched the caret stands at the
            // end, with no glyph after it. From "cat" to "cart", "c" and "a" match, "r" is typed
            // before the "t", and "t" matches.
            if (matched < oldCount && edited->GetGlyph(edited->GetCaretIndex())->GetCode() == c) {
                edited->MoveCaret(1);
                ++matched;
            } else if (AddGlyph(c, toolKind, undo.Recorder())) {
                ++typed;
            }
        }
        edited->EndTypingBatch();
        // The leftovers stand behind the last matched or typed glyph, so deleting backward from
        // the end removes just those.
        edited->SetCaret(edited->GetGlyphCount());
        // From "cat" to "car" two glyphs match and "r" is typed, which makes four; 4 - 2 - 1 = 1,
        // and the "t" at the end goes.
        const int surplus = edited->GetGlyphCount() - matched - typed;
        for (int i = 0; i < surplus; ++i) {
            (void)page->DeleteInSelectedText(true, undo.Recorder());
        }
        undo.Commit();
    }
    TellCharactersInNoFont();
    workspace_.RedrawCanvas(false);
    workspace_.RefreshProperties(false);
    return true;
}

// `typing` says that the selected text is being edited even if its caret flag is off. False
// without a page or document, when no character is left after the filter, or when none could be
// added.
bool CZM_TextTyping::PasteText(std::u16string_view text, bool typing)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    CZM_TalvoDocument* document = workspace_.GetDocument();
    const std::u16string characters = PastedCharacters(text);
    if (page == nullptr || document == nullptr || characters.empty()) {
        return false;
    }
    // A text selected but not being edited is left alone: the paste makes a text of its own.
    CZM_TalvoObjectGroupText* edited = SingleText(*page);
    if (edited == nullptr || !(edited->GetCaretFlag() || typing)) {
        // With nothing selected, AddGlyph finds no text to join and the first glyph starts a new
        // one.
        page->GetSelection().Clear();
        edited = nullptr;
    }
    const CZM_ToolKind toolKind = document->GetToolData().currentTool;
    bool pasted = false;
    {
        CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoPaste));
        // The first glyph of a new text makes it; the letters are laid out once, at the end.
        CZM_TalvoObjectGroupText* typing = edited;
        if (typing != nullptr) {
            (void)typing->BeginTypingBatch();
        }
        for (const char16_t c : characters) {
            // AddGlyph stands first so that it runs for each character; the other way round the
            // first success would stop the rest from being added.
            pasted = AddGlyph(c, toolKind, undo.Recorder()) || pasted;
            if (typing == nullptr && (typing = SingleText(*page)) != nullptr) {
                (void)typing->BeginTypingBatch();
            }
        }
        if (typing != nullptr) {
            typing->EndTypingBatch();
        }
        // When no letter went in, the step is dropped, so undo has no empty paste to take back.
        if (!pasted) {
            undo.Cancel();
        }
    }
    TellCharactersInNoFont();
    (void)workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    workspace_.RedrawCanvas(false);
    workspace_.RefreshProperties(false);
    return pasted;
}
