// CZM_TalvoObjectUtilsBreakApart: splits compound objects into one shape per path (per glyph
// outline for texts), so that the pieces can be moved, coloured and cut on their own.
// CZM_TalvoObjectUtilsPathSegmentJoin: joins open single-path objects whose ends meet.
// CZM_TalvoObjectUtilsPathSegmentUnjoin: separating path ends, which changes nothing.
// CZM_TalvoObjectUtilsRemoveDoubleLines: drops paths of a shape that repeat another of its paths.
//
// Ownership: the utilities own nothing; the objects they break or join up are deleted from the
// document and their input entries must not be used afterwards.
#pragma once

#include "objects/operations/object_utils_base.h"

class CZM_TalvoPathList;

/// Where break apart puts the pieces.
enum class CZM_BreakMode : int { NewLayers = 0, InPlace = 1 };

class CZM_TalvoObjectUtilsBreakApart : public CZM_TalvoObjectUtilsBase {
public:
    /// Whether breaking the object apart gives more than the object as it is: a container or a
    /// text gives up its members, a shape of several paths gives one piece per path. A shape of
    /// one path, an object without a vector outline, and a group of one clip outline and the
    /// members it clips (which stay together) have nothing to break.
    static bool Breaks(const CZM_TalvoObject& object);
    /// False without inputs; in place always true.
    bool BreakApart(CZM_BreakMode mode);
    /// Each input on a page goes into a new top layer folder of its pieces.
    bool BreakIntoNewLayers();
    /// The object's pieces go into the folder and the object is deleted; an object without a
    /// vector outline stays. A container's children without one move into the folder whole.
    void BreakInto(CZM_TalvoObject* object, CZM_TalvoObject& folder);
    /// A compound object is replaced by a "<break>" folder of its pieces, or the folder is added
    /// to `container` when one is given.
    void BreakInPlace(CZM_TalvoObject* object, CZM_TalvoObject* container);
    /// One piece per glyph outline, in a "<break>" folder.
    void BreakText(CZM_TalvoObject* text, CZM_TalvoObject* container);

    CZM_BreakMode GetMode() const { return mode_; }

private:
    void BreakChildInto(CZM_TalvoObject* child, CZM_TalvoObject& folder);
    /// The members of a broken container go into the folder broken, but each clip outline with
    /// the members it clips as a group of their own.
    void BreakChildrenInto(CZM_TalvoObject& object, CZM_TalvoObject& folder);

    CZM_BreakMode mode_ = CZM_BreakMode::NewLayers;
};

class CZM_TalvoObjectUtilsPathSegmentJoin : public CZM_TalvoObjectUtilsBase {
public:
    /// Joins the input leaves until nothing more meets, then drops the leftover one-node paths.
    void JoinPaths();
    /// One pass over the list; answers how many joins it made and leaves the list holding the
    /// candidates that remain.
    static int JoinPass(CZM_ObjectList& objects);

    /// End points meet when they differ by less than this in x and in y (internal units).
    static constexpr double kMeetTolerance = 0.8;
};

class CZM_TalvoObjectUtilsPathSegmentUnjoin : public CZM_TalvoObjectUtilsBase {
public:
    /// Collects the leaves and leaves them as they are. True.
    bool SeparatePaths();
};

class CZM_TalvoObjectUtilsRemoveDoubleLines : public CZM_TalvoObjectUtilsBase {
public:
    /// RemoveDoublesOf for every input, two paths being doubles when their boxes agree within the
    /// tolerance (internal units) on every side. True.
    bool RemoveDoubleLines(double tolerance);
    /// Of each pair of doubles the narrower path goes (the first of equal widths stays); false
    /// for a null shape.
    bool RemoveDoublesOf(CZM_TalvoObject* shape);
    /// The same on a bare path list (a trace before it becomes a shape): walks the paths in order;
    /// for each remaining path r, among the other remaining paths whose box sides each lie within
    /// tolerance of r's, takes the shortest (the first in the list on equal length) and deletes
    /// the narrower of the two (the candidate when r is wider, else r). Returns the number removed.
    static int RemoveDoublesFrom(CZM_TalvoPathList& paths, double tolerance);

private:
    double tolerance_ = 0.0;
};
