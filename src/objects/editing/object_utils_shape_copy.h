// CZM_TalvoObjectUtilsShapeCopy: a deep copy of objects as plain shapes and groups, free of
// everything that ties an object to its page: texts become groups of glyph outlines, shapes of
// every class become plain shapes carrying the outline they show, and images are left out. The
// sources are never changed. Object on a path builds its copies from it, and the stencil bridge
// the glyphs it leaves whole.
//
// Ownership: Copy hands back a new object owned by the caller; the inputs stay where they are.
#pragma once

#include "objects/operations/object_utils_base.h"

#include <memory>

class CZM_TalvoObjectGroup;
class CZM_TalvoObjectShape;

/// How CZM_TalvoObjectUtilsShapeCopy copies.
struct CZM_TalvoShapeCopyOptions {
    double flattenTolerance = 5.0;  // curve step of the flattening, storage units
    double scale = 1.0;  // the flattened coordinates are multiplied by it
    bool subdivideLines = true;  // the flattening also cuts straight lines into steps
    bool flatten = false;  // curves become line pieces
    bool folders = true;  // every container becomes a layer folder; else containers dissolve
    bool keepGroup = false;  // a copy of a single object comes back inside its group
};

class CZM_TalvoObjectUtilsShapeCopy : public CZM_TalvoObjectUtilsBase {
public:
    /// The copies of every input, in input order, in a new group; the single copy itself when
    /// there is one and keepGroup is off. Null when nothing could be copied.
    std::unique_ptr<CZM_TalvoObject> Copy(const CZM_TalvoShapeCopyOptions& options);

    const CZM_TalvoShapeCopyOptions& GetOptions() const { return options_; }

private:
    void CopyObject(const CZM_TalvoObject& object, CZM_TalvoObject& target) const;
    /// A plain shape with the object's outline in use; null when it has no paths of its own.
    std::unique_ptr<CZM_TalvoObjectShape> CopyShape(const CZM_TalvoObject& object) const;
    /// A group of one plain shape per glyph of the text, in the text's fill and stroke.
    std::unique_ptr<CZM_TalvoObjectGroup> CopyText(const CZM_TalvoObject& text) const;
    /// The new shape takes the source's outline in use and its pattern images.
    void TakeOutline(const CZM_TalvoObject& source, CZM_TalvoObjectShape& shape) const;
    /// Flattens the new shape when asked and brings its boxes up to date.
    void Finish(CZM_TalvoObjectShape& shape) const;

    CZM_TalvoShapeCopyOptions options_;
};
