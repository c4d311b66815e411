// CZM_TalvoNodeOwner: what the node selection asks of the drawing object whose paths hold the
// selected nodes. The object layer implements it; the selection keeps non-owning pointers.
#pragma once

class CZM_TalvoPath;

class CZM_TalvoNodeOwner {
public:
    /// Replaces a shadow or blackout style by its outline paths; false when there was no style.
    virtual bool ExpandStyle() = 0;
    /// Rebuilds the boxes and derived data after node edits (the identity transform with `flags`).
    virtual void RefreshGeometry(int flags) = 0;
    /// Removes one of the object's own paths; nothing for a null path.
    virtual void RemovePath(CZM_TalvoPath* path) = 0;
    /// The number of paths in the object's visible outline.
    virtual int CountOutlinePaths() const = 0;
    /// The outline changed shape: a text that follows the path re-fits itself.
    virtual void NotifyPathGroup() = 0;

protected:
    ~CZM_TalvoNodeOwner() = default;
};
