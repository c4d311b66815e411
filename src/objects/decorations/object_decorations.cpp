// The decorations of a drawing object (rhinestone templates, line fills, pierce marks): their
// settings, the generated objects that stand in for the object, and removing and rebuilding them.
#include "objects/decorations/line_fill.h"
#include "objects/decorations/object_pierce.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "objects/visibility_revision.h"

// Null settings remove the stones, other settings replace the record, and an object with a linked
// path is left alone and reports success. False means that Build failed: the new record is then
// kept, but there are no stones.
bool CZM_TalvoObject::SetRhinestone(const CZM_TalvoRhinestoneSettings* settings, bool generate)
{
    if (Rare().linkedPath)
        return true;
    if (!settings) {
        // Removing a record that never produced stones does not mark the object as modified.
        if (Rare().rhinestone)
            SetModified();
        if (rare_)
            rare_->rhinestoneSettings.reset();
        SetRhinestoneObject(nullptr);
        return true;
    }
    const CZM_TalvoRhinestoneSettings copy = *settings;  // the caller's record may be ours
    // Other kinds of decoration go, here and in the children, but existing stones stay. Without
    // generate they remain until a later rebuild.
    RemoveDecorations(kDecorationAll & ~kDecorationRhinestone);
    NoteObjectMakeupChange(*this);
    EditRare().rhinestoneSettings = std::make_unique<CZM_TalvoRhinestoneSettings>(copy);
    if (!generate)
        return true;
    SetRhinestoneObject(nullptr);
    SetModified();
    auto stones = std::make_unique<CZM_TalvoObjectRhinestone>();
    if (!stones->Build(this, Rare().rhinestoneSettings.get()))
        return false;
    SetRhinestoneObject(std::move(stones));
    return true;
}

void CZM_TalvoObject::RebuildRhinestone()
{
    // Stones are rebuilt in place when they exist and created first when they don't. Without a
    // record, Build gets null settings: it then renews the owner link and returns before it
    // touches the layout.
    if (Rare().rhinestoneSettings) {
        if (!Rare().rhinestone)
            SetRhinestoneObject(std::make_unique<CZM_TalvoObjectRhinestone>());
        if (auto* stones = dynamic_cast<CZM_TalvoObjectRhinestone*>(Rare().rhinestone.get()))
            (void)stones->Build(this, Rare().rhinestoneSettings.get());
        SetModified();
    } else if (auto* stones = dynamic_cast<CZM_TalvoObjectRhinestone*>(Rare().rhinestone.get())) {
        (void)stones->Build(this, nullptr);
    }
}

// Looks for generated stones, here or in a descendant; a stored record alone does not count.
bool CZM_TalvoObject::HasRhinestone() const
{
    if (Rare().rhinestone)
        return true;
    for (const auto& child : children_)
        if (child->HasRhinestone())
            return true;
    return false;
}

bool CZM_TalvoObject::SetLattice(const CZM_TalvoLatticeSettings* settings, bool generate)
{
    if (Rare().linkedPath)
        return true;
    if (!settings) {
        if (Rare().lattice)
            SetModified();
        SetLatticeObject(nullptr);
        if (rare_)
            rare_->latticeSettings.reset();
        return true;
    }
    // The copy must come before RemoveDecorations, which frees the stored record that settings may
    // point to.
    const CZM_TalvoLatticeSettings copy = *settings;
    RemoveDecorations(kDecorationAll);
    NoteObjectMakeupChange(*this);
    EditRare().latticeSettings = std::make_unique<CZM_TalvoLatticeSettings>(copy);
    if (generate) {
        // A null mesh is stored as no lattice while the record stays, and the method still returns
        // true. UpdateLattice then tries again on its next call, whatever the update state.
        SetLatticeObject(Rare().latticeSettings->BuildDecoration(this));
        SetModified();
    }
    return true;
}

// Builds a missing mesh at once, but replaces an existing one only when latticeUpdate_ asks for
// it. Move is used up by one call, while Rebuild stays set until someone clears it.
void CZM_TalvoObject::UpdateLattice()
{
    if (!Rare().latticeSettings)
        return;
    if (Rare().lattice) {
        if (latticeUpdate_ == CZM_LatticeUpdate::None)
            return;
        // A moved object's mesh is laid again too: the strips are centred on the object and
        // clipped to it, so the mesh's corner is not the object's, and putting the old mesh at
        // the object's corner would shift it against its object (and a text that follows it)
        // by the difference, away from what the saved file builds.
        if (latticeUpdate_ == CZM_LatticeUpdate::Move)
            latticeUpdate_ = CZM_LatticeUpdate::None;
        SetLatticeObject(nullptr);
    }
    SetLatticeObject(Rare().latticeSettings->BuildDecoration(this));
    SetModified();
}

bool CZM_TalvoObject::SetLineFill(const CZM_TalvoLineFillSettings* settings, bool generate)
{
    if (Rare().linkedPath)
        return true;
    if (!settings) {
        if (Rare().lineFill)
            SetModified();
        SetLineFillObject(nullptr);
        if (rare_)
            rare_->lineFillSettings.reset();
        return true;
    }
    const CZM_TalvoLineFillSettings copy = *settings;  // the caller's record may be ours
    RemoveDecorations(kDecorationAll);
    NoteObjectMakeupChange(*this);
    EditRare().lineFillSettings = std::make_unique<CZM_TalvoLineFillSettings>(copy);
    // Without generate just the record is stored, and RebuildDecorations makes the lines later.
    if (generate)
        RebuildLineFill();
    return true;
}

void CZM_TalvoObject::RebuildLineFill()
{
    if (!Rare().lineFillSettings)
        return;
    SetLineFillObject(nullptr);
    // CreateLineFillObject also alters this object's fill and possibly its stroke. It returns a
    // shape even when no line could be laid.
    SetLineFillObject(CreateLineFillObject(*Rare().lineFillSettings, this));
    SetModified();
}

bool CZM_TalvoObject::SetPierce(const CZM_TalvoPierceSettings* settings, bool generate)
{
    if (Rare().linkedPath)
        return true;
    if (!settings) {
        if (Rare().pierce)
            SetModified();
        SetPierceObject(nullptr);
        if (rare_)
            rare_->pierceSettings.reset();
        return true;
    }
    const CZM_TalvoPierceSettings copy = *settings;
    RemoveDecorations(kDecorationAll);
    NoteObjectMakeupChange(*this);
    EditRare().pierceSettings = std::make_unique<CZM_TalvoPierceSettings>(copy);
    if (generate)
        RebuildPierce();
    return true;
}

void CZM_TalvoObject::RebuildPierce()
{
    if (!Rare().pierceSettings)
        return;
    // The old marks must go first: Generate follows the object's first decoration when there is
    // one, so it could otherwise walk along its own earlier points.
    SetPierceObject(nullptr);
    SetPierceObject(CreatePierceObject(*Rare().pierceSettings, this));
    SetModified();
}

void CZM_TalvoObject::RebuildDecorations()
{
    // An object with children passes the work down and does not rebuild decorations of its own.
    if (!children_.empty()) {
        for (const auto& child : children_)
            child->RebuildDecorations();
        return;
    }
    // A rhinestone object keeps its settings in itself and not in this record, so its kind is
    // tested as well.
    if (Rare().rhinestoneSettings || kind_ == CZM_ObjectKind::Rhinestone)
        RebuildRhinestone();
    UpdateLattice();
    RebuildLineFill();
    RebuildPierce();
    // A text on this object's path follows the decoration's outline: it is laid along the new one.
    if (Rare().rhinestone || Rare().lattice || Rare().lineFill || Rare().pierce)
        NotifyPathGroup();
}

// Forces a new mesh even where one exists, since UpdateLattice skips it in state None. The state
// is put back afterwards, so that later rebuilds leave the mesh alone again. Line fills and pierce
// marks need no such state.
void CZM_TalvoObject::RelayDecorationsOnOutline()
{
    SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Rebuild);
    RebuildDecorations();
    SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::None);
}

// Drops both the settings and the generated object of the kinds in the mask, children first. If
// the settings stayed, the next RebuildDecorations would bring the decoration back.
void CZM_TalvoObject::RemoveDecorations(std::uint32_t kinds)
{
    for (const auto& child : children_)
        child->RemoveDecorations(kinds);
    // Marks the object as modified only if there was a generated decoration to drop.
    const auto drop = [this](std::unique_ptr<CZM_TalvoObject>& decoration) {
        if (decoration) {
            SetModified();
            decoration.reset();
        }
    };
    if (kinds & kDecorationRhinestone) {
        if (rare_)
            rare_->rhinestoneSettings.reset();
        if (rare_)
            drop(rare_->rhinestone);
    }
    if (kinds & kDecorationLattice) {
        if (rare_)
            drop(rare_->lattice);
        if (rare_)
            rare_->latticeSettings.reset();
    }
    if (kinds & kDecorationLineFill) {
        if (rare_)
            drop(rare_->lineFill);
        if (rare_)
            rare_->lineFillSettings.reset();
    }
    if (kinds & kDecorationPierce) {
        if (rare_)
            drop(rare_->pierce);
        if (rare_)
            rare_->pierceSettings.reset();
    }
    PaintKindChanged();
}

bool CZM_TalvoObject::HasDecorations() const
{
    for (const auto& child : children_)
        if (child->HasDecorations())
            return true;
    return HasDecorationsWithPlainMembers();
}

// Tests this object alone and ignores its children; records without a generated object don't
// count.
bool CZM_TalvoObject::HasDecorationsWithPlainMembers() const
{
    return Rare().rhinestone || Rare().lattice || Rare().lineFill || Rare().pierce;
}
