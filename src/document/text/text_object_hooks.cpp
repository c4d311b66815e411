/*
 * Turns calls made on plain CZM_TalvoObject references into calls on the concrete text classes.
 * Most methods first narrow the object through Text or Arc, and a null result ends the call with a
 * neutral answer: nothing done, zero, false or null. Glyph insertion and deletion also wrap the
 * command's undo recorder in a short-lived adapter, so the text classes see just their own undo
 * interface. The insertion point methods go from the text to its page and on to that page's
 * document. The state kept between calls is the set of defaults for new texts, which CreateText
 * reads.
 */
#include "document/text/text_object_hooks.h"

#include "document/document.h"
#include "document/page.h"
#include "document/undo_recorder.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_group_text_vertical.h"
#include "objects/text/object_path.h"
#include "objects/text/text_format.h"

#include <optional>

namespace {

/// Hands the glyphs a text deletes to the command's undo recorder.
class RecorderGlyphUndo : public CZM_TalvoGlyphUndo {
public:
    // Keeps a reference, so the adapter must not outlive the recorder. InsertGlyph and
    // DeleteGlyphs meet this by building it on the stack for a single call.
    explicit RecorderGlyphUndo(CZM_TalvoUndoRecorder& recorder)
        : recorder_(recorder)
    { }
    void RecordDeleteGlyph(CZM_TalvoObjectGroupText& text, int index,
                           std::unique_ptr<CZM_TalvoObjectGlyph> glyph) override
    {
        // The glyph's ownership moves on to the recorder, together with the text and the index it
        // was deleted from.
        recorder_.RecordDeleteGlyph(std::move(glyph), text, index);
    }

private:
    CZM_TalvoUndoRecorder& recorder_;
};

CZM_TalvoObjectGroupText* Text(CZM_TalvoObject& object)
{
    return CZM_TalvoObjectGroupText::FromObject(&object);
}

const CZM_TalvoObjectGroupText* Text(const CZM_TalvoObject& object)
{
    return CZM_TalvoObjectGroupText::FromObject(&object);
}

CZM_TalvoObjectGroupTextArch* Arc(CZM_TalvoObject& object)
{
    // dynamic_cast of a null pointer gives null, so an object that is no text and a text of
    // another class both end as null here.
    return dynamic_cast<CZM_TalvoObjectGroupTextArch*>(Text(object));
}

CZM_TalvoDocument* DocumentOf(const CZM_TalvoObject& text)
{
    // A text that is on no page has no document, and Get and Move both rely on the null that
    // results.
    CZM_TalvoPage* page = text.GetPage();
    return page ? &page->GetDocument() : nullptr;
}

}  // namespace

CZM_TalvoTextObjectHooks& CZM_TalvoTextObjectHooks::Install()
{
    // Pages and texts are handed the address of this object, so it has static lifetime. A second
    // call installs the same object again, with the arc defaults it already holds.
    static CZM_TalvoTextObjectHooks hooks;
    CZM_TalvoPage::SetTextHooks(&hooks);
    CZM_TalvoTextInsertionPoint::Install(&hooks);
    return hooks;
}

void CZM_TalvoTextObjectHooks::SetArcDefaults(double radius, CZM_ArchType type)
{
    // A radius of zero, a negative one or NaN leaves the previous radius in place, while the type
    // is taken in either case.
    if (radius > 0.0)
        arcRadius_ = radius;
    arcType_ = type;
}

CZM_TextKind CZM_TalvoTextObjectHooks::GetGlyphTextKind(const CZM_TalvoObject& glyph) const
{
    // The kind must be checked before the static_cast below, which does no check of its own. Other
    // objects count as straight text.
    if (glyph.GetKind() != CZM_ObjectKind::Glyph)
        return CZM_TextKind::Straight;
    return static_cast<CZM_TextKind>(static_cast<const CZM_TalvoObjectGlyph&>(glyph).GetGlyphType());
}

CZM_TextKind CZM_TalvoTextObjectHooks::GetTextKind(const CZM_TalvoObject& text) const
{
    const CZM_TalvoObjectGroupText* t = Text(text);
    // Straight is also the answer for an object that is no text, so it does not prove that the
    // object is one.
    return t ? t->GetTextKind() : CZM_TextKind::Straight;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoTextObjectHooks::CreateText(CZM_TextKind kind,
                                                                      CZM_TalvoObject* pathObject)
{
    switch (kind) {
    case CZM_TextKind::Straight: {
        auto text = std::make_unique<CZM_TalvoObjectGroupText>();
        text->SetJustification(justification_);
        return text;
    }
    case CZM_TextKind::Vertical:
        return std::make_unique<CZM_TalvoObjectGroupTextVertical>();
    case CZM_TextKind::OnPath: {
        // Text on a path needs an object that can supply an outline. This call has to succeed
        // before the linked path object is fetched, because the result is used below without a
        // null check.
        if (!pathObject || !pathObject->CreatePathObject(false))
            return nullptr;
        // A baseline kept from an earlier text does not move with its outline once that text is
        // gone: the new text follows the outline where it stands now.
        auto* baseline = static_cast<CZM_TalvoObjectPath*>(pathObject->GetLinkedPathObject());
        if (!baseline->BuildFromObject(pathObject))
            return nullptr;
        auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        static_cast<void>(text->SetPathObject(baseline));
        return text;
    }
    case CZM_TextKind::OnArc:
        // Uses the values SetArcDefaults stored last, or a 3 inch radius and OverTop if it was not
        // called.
        return std::make_unique<CZM_TalvoObjectGroupTextArch>(arcRadius_, arcType_);
    }
    return nullptr;
}

CZM_TalvoObject* CZM_TalvoTextObjectHooks::InsertGlyph(CZM_TalvoObject& text,
                                                       std::unique_ptr<CZM_TalvoObject> glyph,
                                                       CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoObjectGroupText* t = Text(text);
    // A refused glyph is destroyed with the parameter, so the caller does not get it back.
    if (!t || !glyph || glyph->GetKind() != CZM_ObjectKind::Glyph)
        return nullptr;
    // The address is taken before ownership moves on, since it is what the caller receives on
    // success.
    CZM_TalvoObject* inserted = glyph.get();
    std::unique_ptr<CZM_TalvoObjectGlyph> typed(static_cast<CZM_TalvoObjectGlyph*>(glyph.release()));
    // Stays empty when the caller wants no undo, and the text then gets a null pointer. It is
    // declared outside the if so that the adapter lives until the insertion has returned.
    std::optional<RecorderGlyphUndo> recorder;
    if (undo)
        recorder.emplace(*undo);
    // The glyph has been handed over by now, so after a failure its address must not be given out.
    if (!t->InsertGlyph(std::move(typed), recorder ? &*recorder : nullptr))
        return nullptr;
    return inserted;
}

void CZM_TalvoTextObjectHooks::Rebuild(CZM_TalvoObject& text)
{
    if (CZM_TalvoObjectGroupText* t = Text(text))
        t->RelayoutOnPath();
}

int CZM_TalvoTextObjectHooks::DeleteGlyphs(CZM_TalvoObject& text, CZM_DeleteDirection direction,
                                           CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoObjectGroupText* t = Text(text);
    if (!t)
        return 0;
    std::optional<RecorderGlyphUndo> recorder;
    if (undo)
        recorder.emplace(*undo);
    // The count comes from the text itself. Zero is also returned for an object that is no text.
    return t->DeleteGlyphs(direction, recorder ? &*recorder : nullptr);
}

void CZM_TalvoTextObjectHooks::SetFont(CZM_TalvoObject& text, const CZM_TalvoFont& font,
                                       CZM_TalvoFontFaceCache* /*cache*/, bool wholeText)
{
    // Font files open through the program's shared face cache.
    if (CZM_TalvoObjectGroupText* t = Text(text))
        static_cast<void>(t->SetFont(font, nullptr, wholeText));
}

void CZM_TalvoTextObjectHooks::ReleaseUsedFonts(CZM_TalvoFontManager& manager, CZM_TalvoObject& text)
{
    // The object is passed on as it is, without narrowing it to a text first.
    manager.ReleaseUsedFonts(&text);
}

void CZM_TalvoTextObjectHooks::AddUsedFonts(CZM_TalvoFontManager& manager, CZM_TalvoObject& text)
{
    manager.AddUsedFonts(&text);
}

void CZM_TalvoTextObjectHooks::SetGlyphSetting(CZM_TalvoObject& text, CZM_GlyphSetting setting, double value,
                                               bool wholeText)
{
    CZM_TalvoObjectGroupText* t = Text(text);
    if (!t)
        return;
    // The results of the setters are dropped, so a caller that must know whether a value was taken
    // has to read it back from the text.
    switch (setting) {
    case CZM_GlyphSetting::FontSize:
        static_cast<void>(t->SetFontSize(value, CZM_TextSetFlags::None, wholeText));
        break;
    case CZM_GlyphSetting::CharWidth:
        static_cast<void>(t->SetCharWidth(value, CZM_TextSetFlags::None, wholeText));
        break;
    case CZM_GlyphSetting::Tracking:
        static_cast<void>(t->SetTracking(value, wholeText));
        break;
    case CZM_GlyphSetting::BaselineOffset:
        static_cast<void>(t->SetBaselineOffset(value, wholeText));
        break;
    case CZM_GlyphSetting::Rotation:
        static_cast<void>(t->SetGlyphRotation(value, wholeText));
        break;
    case CZM_GlyphSetting::Skew:
        static_cast<void>(t->SetGlyphSkew(value, wholeText));
        break;
    }
}

void CZM_TalvoTextObjectHooks::SetLineSpacing(CZM_TalvoObject& text, double spacing)
{
    if (CZM_TalvoObjectGroupText* t = Text(text))
        static_cast<void>(t->SetLineSpacing(spacing));
}

void CZM_TalvoTextObjectHooks::SetJustification(CZM_TalvoObject& text, int justification)
{
    CZM_TalvoObjectGroupText* t = Text(text);
    // The range is checked before the cast, so a number outside 0 to Full changes nothing.
    if (t && justification >= 0 && justification <= static_cast<int>(CZM_TextJustification::Full))
        t->SetJustification(static_cast<CZM_TextJustification>(justification));
}

void CZM_TalvoTextObjectHooks::SetCaretFlag(CZM_TalvoObject& text, bool shown)
{
    if (CZM_TalvoObjectGroupText* t = Text(text))
        t->SetCaretFlag(shown);
}

double CZM_TalvoTextObjectHooks::GetPathOffset(const CZM_TalvoObject& text) const
{
    const CZM_TalvoObjectGroupText* t = Text(text);
    return t ? t->GetPathOffset() : 0.0;
}

bool CZM_TalvoTextObjectHooks::SetPathOffset(CZM_TalvoObject& text, double offset)
{
    CZM_TalvoObjectGroupText* t = Text(text);
    // The && skips the call for an object that is no text, so false can mean either that or an
    // offset the text refused.
    return t && t->SetPathOffset(offset);
}

double CZM_TalvoTextObjectHooks::GetArcSetting(const CZM_TalvoObject& text, CZM_ArcSetting setting) const
{
    const auto* arc = dynamic_cast<const CZM_TalvoObjectGroupTextArch*>(Text(text));
    if (!arc)
        return 0.0;
    switch (setting) {
    case CZM_ArcSetting::Placement:
        // The placement travels as the number of its enumerator, so that the three settings can
        // share one return type. SetArcSetting turns the number back into the enumerator.
        return static_cast<double>(arc->GetArchType());
    case CZM_ArcSetting::Angle:
        return arc->GetAngle();
    case CZM_ArcSetting::Radius:
        return arc->GetRadius();
    }
    return 0.0;
}

bool CZM_TalvoTextObjectHooks::SetArcSetting(CZM_TalvoObject& text, CZM_ArcSetting setting, double value)
{
    CZM_TalvoObjectGroupTextArch* arc = Arc(text);
    if (!arc)
        return false;
    switch (setting) {
    case CZM_ArcSetting::Placement: {
        const int type = static_cast<int>(value);
        if (type < 0 || type > static_cast<int>(CZM_ArchType::InsideTop))
            return false;
        arc->SetArchType(static_cast<CZM_ArchType>(type), true);
        return true;
    }
    case CZM_ArcSetting::Angle:
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The limits also keep the cast below within int.
        if (!(value > -1e9 && value < 1e9))
            return false;
        // The fraction is cut off: 45.9 sets an angle of 45.
        return arc->SetAngle(static_cast<int>(value), true);
    case CZM_ArcSetting::Radius:
        return arc->SetRadius(value, true);
    }
    return false;
}

int CZM_TalvoTextObjectHooks::DeriveTextFormat(CZM_TalvoTextFormat& format, const CZM_ObjectList& texts,
                                               bool wholeText)
{
    // Glyphs of an earlier call must go first, or they would count towards the new format.
    format.ClearGlyphs();
    // Selected glyphs are taken from the first text of the list alone. The loop below instead
    // covers the whole list.
    if (!wholeText) {
        if (!texts.empty())
            if (CZM_TalvoObjectGroupText* t = Text(*texts.front()))
                t->CollectSelectedGlyphs(format);
        return 0;
    }
    // Null entries and objects that are no texts are skipped, so a mixed selection can be passed
    // in.
    for (CZM_TalvoObject* object : texts)
        if (CZM_TalvoObjectGroupText* t = object ? Text(*object) : nullptr)
            for (int i = 0; i < t->GetGlyphCount(); ++i)
                format.AddGlyph(t->GetGlyph(i));
    // Runs once after the loop, so the format is derived from the glyphs of the listed texts
    // together.
    format.DeriveFromGlyphs();
    return 0;
}

bool CZM_TalvoTextObjectHooks::Get(const CZM_TalvoObject& text, CZM_PointD& out) const
{
    const CZM_TalvoDocument* document = DocumentOf(text);
    if (!document)
        return false;
    // Written just on success; when false is returned, the caller's point is unchanged.
    out = document->GetInsertionPoint();
    return true;
}

void CZM_TalvoTextObjectHooks::Move(const CZM_TalvoObject& text, double dx, double dy)
{
    if (CZM_TalvoDocument* document = DocumentOf(text)) {
        // The offset is relative: a point at (2, 3) moved by (0.5, -1) ends at (2.5, 2). A text
        // without a page moves nothing.
        const CZM_PointD at = document->GetInsertionPoint();
        document->SetInsertionPoint(at.x + dx, at.y + dy);
    }
}
