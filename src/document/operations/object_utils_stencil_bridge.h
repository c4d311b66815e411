// CZM_TalvoObjectUtilsStencilBridge: the stencil bridge. Along a straight line of a given width it
// either cuts a gap out of every crossed shape, so that a stencil keeps a bridge of material
// there, or welds a strip of that width to the crossed shapes, so that separate parts become one
// piece. Texts crossed by the line become groups of plain glyph shapes. Invisible and locked
// objects are left alone.
//
// Units: the line's ends and the width arrive in inches; outlines are 1/96 inch. The operation
// never opens or commits undo steps: the tool around it does, and commits only when Apply reports
// a change.
#pragma once

#include "geometry/math/point.h"
#include "objects/operations/object_utils_base.h"

#include <memory>

class CZM_TalvoObjectShape;
class CZM_TalvoPage;
class CZM_TalvoPath;

class CZM_TalvoObjectUtilsStencilBridge : public CZM_TalvoObjectUtilsBase {
public:
    CZM_TalvoObjectUtilsStencilBridge();
    ~CZM_TalvoObjectUtilsStencilBridge() override;

    /// Cuts (subtract) or welds (otherwise) a bridge of `width` from start to end (inches) across
    /// the input objects; the number of objects changed, 0 when nothing was done. A width that is
    /// not positive, or a line of no length, does nothing. The welded piece joins the page as a
    /// new selected layer.
    int Apply(CZM_TalvoPage& page, CZM_PointD start, CZM_PointD end, double width, bool subtract);

    /// The bridge rectangle around the segment, `width` across (1/96 inch), as a closed shape.
    static std::unique_ptr<CZM_TalvoObjectShape> MakeBridge(CZM_PointD p, CZM_PointD q, double width);

private:
    bool IsCrossed(CZM_TalvoObject& leaf) const;
    void SubtractBridge(CZM_TalvoObject& object);
    /// The text as a group of glyph shapes: copies of the glyphs the bridge misses, and each
    /// crossed glyph minus the bridge (subtract) or left out (weld).
    std::unique_ptr<CZM_TalvoObject> RebuildText(const CZM_TalvoObject& text, bool subtract) const;
    void CollectCrossed(CZM_TalvoObject& object, CZM_ObjectList& leaves, CZM_ObjectList& texts) const;
    int Weld(CZM_TalvoPage& page);

    std::unique_ptr<CZM_TalvoObjectShape> bridge_;
    int count_ = 0;
};
