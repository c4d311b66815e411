// CZM_TalvoObjectGroupText: the text as a drawing object: copies, appearance, transforms,
// painting and font substitution.
#include "objects/styles/gradient.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/visibility_revision.h"

#include <string>

namespace {

constexpr int kNameLength = 8;

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupText::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGroupText>();
}

void CZM_TalvoObjectGroupText::CopyTextFieldsTo(CZM_TalvoObjectGroupText& target) const
{
    // A copy lays out as its source does: a pasted multi-line or justified text keeps its
    // lines and alignment at its next edit.
    target.justification_ = justification_;
    target.lineSpacing_ = lineSpacing_;
    target.fullJustify_ = fullJustify_;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupText::CloneShell(bool withTransform) const
{
    std::unique_ptr<CZM_TalvoObject> shell = NewInstance();
    auto& text = static_cast<CZM_TalvoObjectGroupText&>(*shell);
    text.caretFlag_ = false;
    text.SetLibraryName(GetLibraryName());
    text.SetName(GetName());
    text.matrix_ = matrix_;
    CopyTextFieldsTo(text);
    {
        GlyphBatch batch(text);
        for (const auto& child : children_) {
            // A glyph's shell must still be its character: it keeps outline and metrics.
            auto copy
                = child->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke);
            if (!withTransform)
                copy->StoreMatrix(child->GetMatrix());
            text.InsertGlyphAsIs(
                std::unique_ptr<CZM_TalvoObjectGlyph>(static_cast<CZM_TalvoObjectGlyph*>(copy.release())));
        }
        if (withTransform)
            text.matrix_ = matrix_;
    }
    return shell;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupText::Clone(CZM_CloneFlags what,
                                                                 CZM_PropertyFlags properties) const
{
    std::unique_ptr<CZM_TalvoObject> clone = NewInstance();
    auto& text = static_cast<CZM_TalvoObjectGroupText&>(*clone);
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, text);
    text.caretFlag_ = false;
    CopyPropertiesTo(text, properties);
    CopyTextFieldsTo(text);
    {
        GlyphBatch batch(text);
        for (const auto& child : children_) {
            auto copy = child->Clone(what, properties);
            text.InsertGlyphAsIs(
                std::unique_ptr<CZM_TalvoObjectGlyph>(static_cast<CZM_TalvoObjectGlyph*>(copy.release())));
        }
        if (Has(what, CZM_CloneFlags::Geometry))
            text.matrix_ = matrix_;
    }
    if (Has(what, CZM_CloneFlags::Geometry))
        text.SetBoxes(hullBox_, tightBox_);
    return clone;
}

CZM_TalvoObject* CZM_TalvoObjectGroupText::InsertChild(std::unique_ptr<CZM_TalvoObject> child, int index)
{
    if (!child || child->GetKind() != CZM_ObjectKind::Glyph)
        return nullptr;
    CZM_TalvoObject* glyph = child.get();
    SetCaret(index);
    if (!InsertGlyphAsIs(
            std::unique_ptr<CZM_TalvoObjectGlyph>(static_cast<CZM_TalvoObjectGlyph*>(child.release()))))
        return nullptr;
    return glyph;
}

namespace {

/// Keeps the one glyph a removal hands over.
class TakenGlyph : public CZM_TalvoGlyphUndo {
public:
    void RecordDeleteGlyph(CZM_TalvoObjectGroupText& /*text*/, int /*index*/,
                           std::unique_ptr<CZM_TalvoObjectGlyph> glyph) override
    {
        taken = std::move(glyph);
    }
    std::unique_ptr<CZM_TalvoObjectGlyph> taken;
};

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupText::RemoveChild(CZM_TalvoObject* child, int* index)
{
    const int at = IndexOfChild(child);
    if (at < 0)
        return nullptr;
    if (index)
        *index = at;
    TakenGlyph taken;
    SetCaret(at);
    static_cast<void>(DeleteGlyphs(CZM_DeleteDirection::Forward, &taken));
    return std::move(taken.taken);
}

std::vector<std::unique_ptr<CZM_TalvoObject>>
CZM_TalvoObjectGroupText::TakeChildren(std::span<CZM_TalvoObject* const> children)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> taken;
    taken.reserve(children.size());
    for (CZM_TalvoObject* child : children)
        taken.push_back(RemoveChild(child));
    return taken;
}

std::vector<std::unique_ptr<CZM_TalvoObject>> CZM_TalvoObjectGroupText::RemoveAllChildren()
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> removed;
    removed.reserve(children_.size());
    for (auto& glyph : TakeAllGlyphs())
        removed.push_back(std::move(glyph));
    SetCaret(0);
    SetModified();
    ChildLeft();
    return removed;
}

void CZM_TalvoObjectGroupText::CopyPropertiesTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const
{
    CZM_TalvoObject::CopyPropertiesTo(target, flags);
    // An undo copy puts its glyphs back with their places: the settings follow without a pass.
    if (CZM_TalvoObjectGroupText* text = FromObject(&target); text && text != this)
        CopyTextFieldsTo(*text);
}

void CZM_TalvoObjectGroupText::UpdateNameFromContent()
{
    SetName(GetTextPrefix(kNameLength));
}

void CZM_TalvoObjectGroupText::SetFillColor(std::uint32_t color)
{
    // A text answers for itself, not with the mix of its glyphs a group would give.
    CZM_TalvoObject::SetFillColor(color);  // NOLINT(bugprone-parent-virtual-call)
    for (const auto& child : children_)
        child->SetFillColor(color);
}

void CZM_TalvoObjectGroupText::SetStrokeColor(std::uint32_t color)
{
    // A text answers for itself, not with the mix of its glyphs a group would give.
    CZM_TalvoObject::SetStrokeColor(color);  // NOLINT(bugprone-parent-virtual-call)
    for (const auto& child : children_)
        child->SetStrokeColor(color);
}

CZM_QueryAnswer CZM_TalvoObjectGroupText::GetStyle(CZM_ObjectStyle& out) const
{
    // A text answers for itself, not with the mix of its glyphs a group would give.
    return CZM_TalvoObject::GetStyle(out);  // NOLINT(bugprone-parent-virtual-call)
}

CZM_QueryAnswer CZM_TalvoObjectGroupText::GetShadowType(CZM_ShadowCorner& out) const
{
    // A text answers for itself, not with the mix of its glyphs a group would give.
    return CZM_TalvoObject::GetShadowType(out);  // NOLINT(bugprone-parent-virtual-call)
}

void CZM_TalvoObjectGroupText::SetStyle(CZM_ObjectStyle style)
{
    if (style_ != CZM_ObjectStyle::Mixed && style != CZM_ObjectStyle::Mixed && style != style_) {
        style_ = style;
        NoteObjectAppearanceChange(*this);
        SetModified();
    }
    CZM_TalvoObjectGroup::SetStyle(style);
    // The glyphs may build their outlines again: the next edit shows the matrix through all.
    placesKnown_ = false;
}

void CZM_TalvoObjectGroupText::SetShadowType(CZM_ShadowCorner type)
{
    if (type != shadowType_) {
        shadowType_ = type;
        NoteObjectAppearanceChange(*this);
        ++ChangeCounter();
    }
    CZM_TalvoObjectGroup::SetShadowType(type);
    placesKnown_ = false;
}

bool CZM_TalvoObjectGroupText::SetShadowSize(double inches)
{
    if (inches != shadowSize_) {
        shadowSize_ = inches;
        NoteObjectAppearanceChange(*this);
        SetModified();
    }
    placesKnown_ = false;
    return CZM_TalvoObjectGroup::SetShadowSize(inches);
}

CZM_QueryAnswer CZM_TalvoObjectGroupText::GetWeld(bool& out) const
{
    // A text answers for itself, not with the mix of its glyphs a group would give.
    return CZM_TalvoObject::GetWeld(out);  // NOLINT(bugprone-parent-virtual-call)
}

void CZM_TalvoObjectGroupText::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    matrix_ = product;
    placesKnown_ = false;
    // The letters' ramps keep step with the text's matrix, as an object's ramp does with its own.
    const bool commit = Has(flags, CZM_TransformFlags::Commit);
    for (const auto& child : children_) {
        if (CZM_TalvoGradient* gradient = child->GetFillGradient()) {
            if (commit)
                gradient->Commit();
            else
                gradient->Transform(t, true);
        }
    }
}

void CZM_TalvoObjectGroupText::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    CZM_TalvoObjectGroup::Transform(t, flags);
    // Shown again as it stands (a refresh of its geometry), every glyph shows the text's matrix;
    // moved or previewed, they show another.
    const bool showsOwn = CZM_Matrix::SameBits(t, CZM_Matrix())
        && (flags == CZM_TransformFlags::None || flags == CZM_TransformFlags::NoPropagate);
    NoteAllShown(showsOwn);
    const bool store = Has(flags, CZM_TransformFlags::Store);
    for (const auto& child : children_)
        if (CZM_TalvoGradient* gradient = child->GetFillGradient())
            gradient->Transform(t, store);
}

void CZM_TalvoObjectGroupText::SaveTransform()
{
    savedMatrix_ = matrix_;
    SaveTransformSettings();
    for (const auto& child : children_)
        child->SaveTransform();
}

void CZM_TalvoObjectGroupText::RestoreTransform()
{
    SetTransform(savedMatrix_, CZM_TransformFlags::Store);
    placesKnown_ = false;
    RestoreTransformSettings();
    for (const auto& child : children_)
        if (CZM_TalvoGradient* gradient = child->GetFillGradient())
            gradient->RestoreMatrix();
}

void CZM_TalvoObjectGroupText::SetSelected(bool selected, bool recursive)
{
    CZM_TalvoObject::SetSelected(selected, recursive);
    if (!selected) {
        caret_ = 0;
        selectionEnd_ = 0;
    }
}

void CZM_TalvoObjectGroupText::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                    std::uint32_t b)
{
    DrawSelectionHighlight(context, flags);
    const CZM_DrawFlags glyphFlags = Has(flags, CZM_DrawFlags::GlyphNodeMarkers)
        ? flags | CZM_DrawFlags::NodeMarkers
        : Without(flags, CZM_DrawFlags::NodeMarkers);
    for (const auto& child : children_)
        child->Draw(context, glyphFlags, a, b);
}

bool CZM_TalvoObjectGroupText::ApplyFontSubstitutions(const CZM_FontSubstitutions& table)
{
    const int n = GetGlyphCount();
    bool changed = false;
    for (int i = 0; i < n;) {
        const std::string_view name = GetGlyph(i)->GetLibraryName();
        const auto found = table.find(name);
        if (found == table.end() || !found->second) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < n && std::string_view(GetGlyph(end)->GetLibraryName()) == name)
            ++end;
        SetSelection(i, end);
        SetFont(*found->second, nullptr, false);
        changed = true;
        i = end;
    }
    if (changed) {
        caret_ = 0;
        selectionEnd_ = 0;
    }
    return changed;
}
