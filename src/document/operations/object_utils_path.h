// CZM_TalvoObjectUtilsPath: turns generated objects (texts, dashed outlines, groups on a path)
// into plain shapes whose paths are exactly what was drawn, and groups and ungroups objects for
// the page. A command makes one on the stack, adds the selection and runs it.
//
// Ownership: the replacements list names the objects the last run put into the document; the
// document owns them. Replaced inputs are deleted by the run, or held for the caller when it asks
// to keep them (KeepReplaced).
#pragma once

#include "objects/operations/object_utils_base.h"

#include <memory>
#include <vector>

/// Options of a conversion.
enum class CZM_ConvertFlags : std::uint32_t {
    None = 0,
    FolderContainer = 1,  // a converted text goes into a layer folder, not a plain group
};
template <> struct CZM_IsFlagSet<CZM_ConvertFlags> : std::true_type { };

class CZM_TalvoObjectUtilsPath : public CZM_TalvoObjectUtilsBase {
public:
    /// Converts every input in order, after its top-level ancestor reapplied its transform.
    /// Always true: an input that cannot be replaced stays as it is.
    bool ConvertToPath(CZM_ConvertFlags flags);
    /// Converts one object and its children in place; false when it stayed unconverted.
    bool ConvertObject(CZM_TalvoObject* object, CZM_ConvertFlags flags);
    /// A new shape with the shape's outline as plain paths (dashes become the paths).
    static std::unique_ptr<CZM_TalvoObject> ShapeToPath(CZM_TalvoObject& shape);
    /// A new container of one outline shape per glyph; the text is left unchanged.
    static std::unique_ptr<CZM_TalvoObject> TextToPaths(CZM_TalvoObject& text, CZM_ConvertFlags flags);
    /// Takes the objects out of their parents into a new group named "<group>"; `onPath` makes
    /// it a permanent group on a path. Null for an empty list.
    static std::unique_ptr<CZM_TalvoObject> MakeGroup(const CZM_ObjectList& objects, bool onPath);
    /// Breaks up every group of the list: plain groups give their children to their parent,
    /// texts on a path or an arc become outline shapes, other texts one text per letter. A group
    /// of one clip outline and the members it clips stays whole. True when anything came apart.
    bool UngroupObjects(const CZM_ObjectList& objects);
    /// Replaces nothing itself: appends a "<Text Folder>" of one-letter texts, at the letters'
    /// places, to the text's parent and leaves the text empty.
    static bool SplitTextIntoLetters(CZM_TalvoObject& text);

    const CZM_ObjectList& GetReplacements() const { return replacements_; }
    /// The runs hold the inputs they replace instead of deleting them, for TakeReplaced.
    void KeepReplaced() { keepsReplaced_ = true; }
    /// The inputs the last run replaced, in the order it replaced them, out of the document: a
    /// container among them without the children its replacement took.
    std::vector<std::unique_ptr<CZM_TalvoObject>> TakeReplaced() { return std::move(replaced_); }

private:
    CZM_ObjectList replacements_;
    bool keepsReplaced_ = false;
    std::vector<std::unique_ptr<CZM_TalvoObject>> replaced_;
};

/// Replaces the visible stroke of objects by a filled band covering the stroke's area, so that a
/// wide line is cut as an outline.
class CZM_TalvoObjectUtilsStrokePath : public CZM_TalvoObjectUtilsBase {
public:
    /// StrokeObject for every input in order.
    void StrokeAll();
    /// Puts the object and, above it, its stroke band into a new layer folder at its place; the
    /// object loses its stroke. Containers pass it to their children; texts, objects without a
    /// stroke and objects without a parent are left alone (false).
    bool StrokeObject(CZM_TalvoObject* object);
};

/// Appends the non-null objects of `in` to `out`.
void AppendNonNullObjects(CZM_ObjectList& out, const CZM_ObjectList& in);
