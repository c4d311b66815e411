// The text settings of a selection. The text objects do the work through the text service the
// text layer installs; the selection picks the targets and records an undo item per text right
// before it changes.
#include "document/page.h"
#include "document/selection/path_text_group.h"
#include "document/selection/selection.h"
#include "document/undo_recorder.h"
#include "objects/root_union_deferral.h"

namespace {

// Gathers the texts a selection stands for and passes each setting to the installed text service,
// which is looked up at every call and may be null; then edits change nothing and getters return
// fixed values. TextTargets takes texts from the selected objects themselves, ArcTexts narrows
// these to texts on an arc, and CollectTexts descends into groups. Font, glyph and line spacing
// edits run inside EditText, which keeps the page root's box in step; justification, path offset
// and arc settings go straight to the service. Where a recorder is passed, the undo item must come
// before the edit.
CZM_TalvoTextHooks* Hooks()
{
    return CZM_TalvoPage::GetTextHooks();
}

// The object's kind is tested first, so the service is asked for a text kind only of real text
// objects. The caller must already have checked that a service is installed.
bool IsArcText(const CZM_TalvoObject& object, const CZM_TalvoTextHooks& hooks)
{
    return object.GetKind() == CZM_ObjectKind::Text && hooks.GetTextKind(object) == CZM_TextKind::OnArc;
}

/// Runs an edit of one text. Its letters are laid out again one after another, and on the way
/// the text's boxes may reach past where they end; a text that stands in the page's root has the
/// root's union wait through the edit and then grow from its boxes before by the text's new ones,
/// where the text still reaches each side of them it reached, so the page's other objects are not
/// read again. A root whose union already waits for a batch of edits is left to it.
template <typename Edit> void EditText(CZM_TalvoObject& text, const Edit& edit)
{
    CZM_TalvoObject* root = text.GetParent();
    // The null test must come first, since the next one reads the parent. A text inside a group
    // takes this plain path too: the shortcut below is only for direct children of the root.
    if (root == nullptr || root->GetKind() != CZM_ObjectKind::Root || CZM_RootUnionDeferral::Active()) {
        edit();
        return;
    }
    CZM_RootChildrenEdit rootEdit(*root);
    // This must precede the edit, while the text still has the boxes the root's union was built
    // from; PutIn then reads the new ones.
    rootEdit.TakingOut(text);
    CZM_TalvoObject* const edited[] = {&text};
    CZM_TalvoObject::EditEach(edited, [&edit](CZM_TalvoObject&) { edit(); });
    rootEdit.PutIn(text);
}

}  // namespace

// Only the listed objects are looked at, not the members of ordinary groups. With a text, a
// text-on-path group and a plain group holding two texts selected, the result is two texts when
// includePathTexts is true and one when it is false. A path group that yields no text adds
// nothing.
CZM_ObjectList CZM_TalvoSelection::TextTargets(bool includePathTexts) const
{
    CZM_ObjectList texts;
    for (CZM_TalvoObject* object : objects_) {
        if (object->GetKind() == CZM_ObjectKind::Text)
            texts.push_back(object);
        else if (includePathTexts && IsTextOnPathGroup(*object))
            if (CZM_TalvoObject* text = TextOfPathGroup(*object))
                texts.push_back(text);
    }
    return texts;
}

// An empty list also stands for a missing service, so callers that find an entry here can use
// Hooks() without testing it again.
CZM_ObjectList CZM_TalvoSelection::ArcTexts() const
{
    CZM_ObjectList texts;
    if (CZM_TalvoTextHooks* hooks = Hooks())
        for (CZM_TalvoObject* object : objects_)
            if (IsArcText(*object, *hooks))
                texts.push_back(object);
    return texts;
}

// Returns how many texts were handed to the service, whether or not their font differed before. A
// null undo or manager skips just its own steps.
int CZM_TalvoSelection::SetFont(const CZM_TalvoFont& font, CZM_TalvoFontFaceCache* cache,
                                CZM_TalvoFontManager* manager, bool wholeText, CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return 0;
    int count = 0;
    for (CZM_TalvoObject* text : TextTargets(true)) {
        if (undo)
            undo->RecordEditText(*text);
        // The text is the only source for which fonts it uses, so the old ones are released before
        // the change and the new ones added after it. Swapping either call with the edit would
        // release or add the wrong fonts.
        if (manager)
            hooks->ReleaseUsedFonts(*manager, *text);
        EditText(*text, [&] { hooks->SetFont(*text, font, cache, wholeText); });
        if (manager)
            hooks->AddUsedFonts(*manager, *text);
        ++count;
    }
    return count;
}

// The shared route of the glyph setters below, which differ only in the setting they name. The
// value goes to the service unconverted, and texts on a path are included.
void CZM_TalvoSelection::SetGlyphSetting(CZM_GlyphSetting setting, double value, bool wholeText,
                                         CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return;
    for (CZM_TalvoObject* text : TextTargets(true)) {
        if (undo)
            undo->RecordEditText(*text);
        EditText(*text, [&] { hooks->SetGlyphSetting(*text, setting, value, wholeText); });
    }
}

void CZM_TalvoSelection::SetFontSize(double size, bool wholeText, CZM_TalvoUndoRecorder* undo)
{
    SetGlyphSetting(CZM_GlyphSetting::FontSize, size, wholeText, undo);
}

void CZM_TalvoSelection::SetCharWidth(double value, bool wholeText, CZM_TalvoUndoRecorder* undo)
{
    SetGlyphSetting(CZM_GlyphSetting::CharWidth, value, wholeText, undo);
}

void CZM_TalvoSelection::SetTracking(double value, bool wholeText, CZM_TalvoUndoRecorder* undo)
{
    SetGlyphSetting(CZM_GlyphSetting::Tracking, value, wholeText, undo);
}

void CZM_TalvoSelection::SetBaselineOffset(double value, bool wholeText, CZM_TalvoUndoRecorder* undo)
{
    SetGlyphSetting(CZM_GlyphSetting::BaselineOffset, value, wholeText, undo);
}

void CZM_TalvoSelection::SetGlyphRotation(double value, bool wholeText, CZM_TalvoUndoRecorder* undo)
{
    SetGlyphSetting(CZM_GlyphSetting::Rotation, value, wholeText, undo);
}

void CZM_TalvoSelection::SetGlyphSkew(double value, bool wholeText, CZM_TalvoUndoRecorder* undo)
{
    SetGlyphSetting(CZM_GlyphSetting::Skew, value, wholeText, undo);
}

// Texts on a path are left out here, unlike in the font and glyph edits.
void CZM_TalvoSelection::SetLineSpacing(double inches, CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return;
    for (CZM_TalvoObject* text : TextTargets(false)) {
        if (undo)
            undo->RecordEditText(*text);
        EditText(*text, [&] { hooks->SetLineSpacing(*text, inches); });
    }
}

// Reaches straight texts at any depth of ordinary groups; vertical, arc and path texts keep their
// justification. The list is completed before the first text changes, so the walk over children is
// over by then.
void CZM_TalvoSelection::SetJustification(int justification)
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return;
    CZM_ObjectList texts;
    for (CZM_TalvoObject* object : objects_)
        CollectTexts(*object, texts, CZM_TextFilter::Straight);
    for (CZM_TalvoObject* text : texts)
        hooks->SetJustification(*text, justification);
}

// Appends to the list without clearing it, so one list can gather from several objects in turn.
void CZM_TalvoSelection::CollectTexts(CZM_TalvoObject& object, CZM_ObjectList& out, CZM_TextFilter filter)
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return;
    if (object.GetKind() == CZM_ObjectKind::Text) {
        const CZM_TextKind kind = hooks->GetTextKind(object);
        if ((Has(filter, CZM_TextFilter::Straight) && kind == CZM_TextKind::Straight)
            || (Has(filter, CZM_TextFilter::Vertical) && kind == CZM_TextKind::Vertical)
            || (Has(filter, CZM_TextFilter::OnArc) && kind == CZM_TextKind::OnArc))
            out.push_back(&object);
        return;
    }
    // This test must stand before the descent. A path group ends the walk even when the filter
    // leaves out OnPath; otherwise its text would be reached as a child and judged by its own
    // kind.
    if (IsTextOnPathGroup(object)) {
        if (Has(filter, CZM_TextFilter::OnPath))
            if (CZM_TalvoObject* text = TextOfPathGroup(object))
                out.push_back(text);
        return;
    }
    for (const auto& child : object.Children())
        CollectTexts(*child, out, filter);
}

int CZM_TalvoSelection::GetTextFormat(CZM_TalvoTextFormat& format, bool wholeText) const
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return 0;
    if (wholeText)
        return hooks->DeriveTextFormat(format, TextTargets(true), true);
    // Only the first selected object counts here. With a rectangle first and a text second, the
    // service gets an empty list, not the second object's text.
    CZM_ObjectList first;
    if (!objects_.empty()) {
        CZM_TalvoObject& object = *objects_.front();
        if (object.GetKind() == CZM_ObjectKind::Text)
            first.push_back(&object);
        else if (IsTextOnPathGroup(object))
            if (CZM_TalvoObject* text = TextOfPathGroup(object))
                first.push_back(text);
    }
    return hooks->DeriveTextFormat(format, first, false);
}

void CZM_TalvoSelection::ClearTextEditFlags()
{
    if (CZM_TalvoTextHooks* hooks = Hooks())
        for (CZM_TalvoObject* text : TextTargets(true))
            hooks->SetCaretFlag(*text, false);
}

// The first path group that yields a text answers for the whole selection. A result of 0.0 can
// also mean that there is no such group or no service.
double CZM_TalvoSelection::GetTextPathOffset() const
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return 0.0;
    for (const CZM_TalvoObject* object : objects_)
        if (IsTextOnPathGroup(*object))
            if (const CZM_TalvoObject* text = TextOfPathGroup(*object))
                return hooks->GetPathOffset(*text);
    return 0.0;
}

// Changes just the text that GetTextPathOffset reads, so a panel showing one value edits that same
// text; further path texts keep theirs. False also covers the case where no text was found.
bool CZM_TalvoSelection::SetTextPathOffset(double value, CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return false;
    for (CZM_TalvoObject* object : objects_)
        if (IsTextOnPathGroup(*object))
            if (CZM_TalvoObject* text = TextOfPathGroup(*object)) {
                if (undo)
                    undo->RecordEditText(*text);
                return hooks->SetPathOffset(*text, value);
            }
    return false;
}

int CZM_TalvoSelection::GetArcPlacement() const
{
    const CZM_ObjectList arcs = ArcTexts();
    return arcs.empty() ? 0
                        : static_cast<int>(Hooks()->GetArcSetting(*arcs.front(), CZM_ArcSetting::Placement));
}

// The cast drops the fraction toward zero: a stored 44.9 reads as 44 and -44.9 as -44. Without an
// arc text the answer is 0.
int CZM_TalvoSelection::GetArcAngle() const
{
    const CZM_ObjectList arcs = ArcTexts();
    return arcs.empty() ? 0 : static_cast<int>(Hooks()->GetArcSetting(*arcs.front(), CZM_ArcSetting::Angle));
}

// There are three sources in turn: 3.0 without a service, the service's default radius when no arc
// text is selected, else the first arc text's own radius.
double CZM_TalvoSelection::GetArcRadius() const
{
    CZM_TalvoTextHooks* hooks = Hooks();
    if (!hooks)
        return 3.0;
    const CZM_ObjectList arcs = ArcTexts();
    return arcs.empty() ? hooks->GetDefaultArcRadius()
                        : hooks->GetArcSetting(*arcs.front(), CZM_ArcSetting::Radius);
}

// True when no arc text is selected, since the loop then never runs; a caller can't take it as
// proof that something changed.
bool CZM_TalvoSelection::SetArcSetting(CZM_ArcSetting setting, double value, CZM_TalvoUndoRecorder* undo)
{
    for (CZM_TalvoObject* text : ArcTexts()) {
        if (undo)
            undo->RecordEditTextArch(*text);
        if (!Hooks()->SetArcSetting(*text, setting, value))
            return false;
    }
    return true;
}

// Drops the answer of SetArcSetting, so a refused placement goes unreported, unlike an angle or a
// radius.
void CZM_TalvoSelection::SetArcPlacement(int placement, CZM_TalvoUndoRecorder* undo)
{
    (void)SetArcSetting(CZM_ArcSetting::Placement, placement, undo);
}

bool CZM_TalvoSelection::SetArcAngle(int angle, CZM_TalvoUndoRecorder* undo)
{
    return SetArcSetting(CZM_ArcSetting::Angle, angle, undo);
}

bool CZM_TalvoSelection::SetArcRadius(double radius, CZM_TalvoUndoRecorder* undo)
{
    return SetArcSetting(CZM_ArcSetting::Radius, radius, undo);
}
