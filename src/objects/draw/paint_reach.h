// Where drawing an object on the canvas may reach, so that a view can draw again only the part of
// it that an edit of a few objects changed: the box of the object, or of the outermost group it
// lies in, widened by the widest stroke inside, mitre tips included. The canvas and the painter
// cull by each object's box widened by its stroke's reach and a margin of view pixels.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/object_codes.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

class CZM_TalvoObject;

/// Whether the painter may draw the tree on several threads at once: plain shapes in groups and
/// folders, whose painting reads the objects and changes none of them. A picture builds its
/// screen copy when first drawn, a pattern fill moves its pattern to the object it fills, and the
/// kinds with painters of their own are not known to leave everything as it was. Read from the
/// tree's paint counts (CZM_TalvoObject::GetPaintCounts), so a page of any size answers at once.
bool PaintsOnThreads(const CZM_TalvoObject& object);

/// Whether everything the tree paints lies within the boxes of its objects, widened as the
/// canvas's culling widens them: PaintsOnThreads, no shadows, and no text being edited (the cells
/// of its selected characters may reach past its box). Where a page is not, drawing a part of the
/// view again may leave out what an object outside it paints inside it.
bool PaintsWithinBoxes(const CZM_TalvoObject& tree);

/// PaintsWithinBoxes for a painter on one thread: the tree may hold pictures too, which build
/// their screen copy when first drawn but paint their pixels within their outline.
bool PaintsWithinBoxesOnOneThread(const CZM_TalvoObject& tree);

/// Whether everything the tree paints lies within the boxes the canvas culls its objects by
/// (CullBox), widened as its culling widens them: as PaintsWithinBoxesOnOneThread, but shadows and
/// decorations, which CullBox takes in, are allowed.
bool PaintsWithinCullBoxes(const CZM_TalvoObject& tree);

/// PaintsWithinCullBoxes, where the one text being edited may be `edited`, a text of the tree held
/// by the page's root or by plain groups below it: the canvas culls such a text, and each group
/// holding it, by its PaintedBox, so what it paints lies within that.
bool PaintsWithinCullBoxesBesides(const CZM_TalvoObject& tree, const CZM_TalvoObject* edited);

/// The object whose reach PaintReach measures for the object: the outermost group it lies in
/// below the page's root and its layers, else the object itself; a plain shape in plain groups
/// without clips is measured alone all the same.
const CZM_TalvoObject& OutermostGroupOf(const CZM_TalvoObject& object);

/// The box (internal units) by which the canvas culls the object: its hull box, united for a text
/// with the cells of the characters it highlights, and for a group holding the one text being
/// edited with that text's.
CZM_Bounds PaintedBox(const CZM_TalvoObject& object);

/// Whether a shadow or a decoration in the object's tree may paint past its PaintedBox: where
/// none does, its CullBox is that box.
bool PaintsPastItsBox(const CZM_TalvoObject& object);

/// The box (internal units) by which the canvas culls the object and everything in it: its
/// PaintedBox, united with where each shadow and decoration of the tree paints (a shadow is the
/// outline grown, rhinestones lie across the outline, the strips of a lattice or a line fill and
/// the marks of a pierce carry strokes of their own), each one's box widened by its widest stroke.
/// The all-zero box of an empty outline stays as it is.
CZM_Bounds CullBox(const CZM_TalvoObject& object);

/// How many stroke widths a mitred join under the limit may reach past its corner: its tip lies
/// up to half the limit's widths away, a whole width covers every other join and end.
inline double MitreReach(double limit)
{
    return std::max(1.0, limit / 2.0);
}

/// The object's stroke width as painted, internal units: the width (strokes are kept in internal
/// units), stretched by the stroke's frame; 0 where no one width is set.
double StrokeWidthReach(const CZM_TalvoObject& object);

/// How far the painter takes the object's stroke to reach past its box when it culls, internal
/// units: StrokeWidthReach, which covers round, bevelled and square ends, or the tip of a mitred
/// join where the mitre limit takes it further (half the limit's widths), for a container where
/// it answers one join and one limit for all its members; 0 where no one width is set.
double StrokeCullReach(const CZM_TalvoObject& object);

/// Whether the object is a shape without children every path of whose painted outline is closed,
/// of anchors only, and each of its sides level or upright, stroked whole with an even pen.
bool StrokesLevelSides(const CZM_TalvoObject& object);

/// How far the painter's stroke of a shape that StrokesLevelSides reaches past its box, internal
/// units: half the stroke's width (a right-angled join of such sides reaches half a width past the
/// box on each axis, whatever the join, and a turn back is bevelled). StrokeCullReach for any other
/// object. `levelSides`, where given, tells which of the two it is.
double LevelSidesStrokeReach(const CZM_TalvoObject& object, bool* levelSides = nullptr);

/// How far any stroke of the tree may paint past its object's box, internal units: the widest
/// StrokeCullReach of the object and everything inside it.
double WidestStroke(const CZM_TalvoObject& object);

/// What a range of a container's children, each a plain shape (MovesAlone), answers of their
/// strokes, as a walk in ranges on several threads reads them: the widest reach among them, the
/// first one's width, join and limit, and whether every other one's is exactly the first's. Each
/// range's on a cache line of its own: the threads write them shape by shape.
struct alignas(64) CZM_PlainStrokes {
    double widest = -std::numeric_limits<double>::infinity();
    double width = 0.0;
    CZM_LineJoin join = CZM_LineJoin::Round;
    double limit = 0.0;
    bool any = false;
    bool sameWidth = true;
    bool sameJoin = true;
    bool sameLimit = true;
    /// No child has stroke frames (HasStrokeFrames): each one's reach stays until its stroke changes.
    bool evenPens = true;

    /// The next child of the range.
    void Add(const CZM_TalvoObject& shape);
};

/// WidestStroke of a container whose children are all plain shapes, from its ranges of them, in
/// their order or any other: the same answer as one walk of the children gives.
double WidestStrokeOf(const CZM_TalvoObject& container, std::span<const CZM_PlainStrokes> ranges);

/// Internal units: where drawing the object, and the groups it lies in below the page's root and
/// layer folders, may reach (a group may draw a member by what the others are: clips, texts laid
/// on paths), with the cells a text of the root highlights and what its shadows and decorations
/// paint (CullBox). Nothing when that is not known: an empty outline, whose all-zero box tells
/// nothing, or a tree holding what may paint outside its box (texts on paths or edited inside a
/// group, pattern fills). A plain shape (MovesAlone) whose groups up to that one are plain groups
/// without clips reaches where it does alone: such groups draw each member by itself.
std::optional<CZM_Bounds> PaintReach(const CZM_TalvoObject& object);

/// PaintReach, where `widestStroke` holds the object's WidestStroke as the caller has just read
/// it, for an object that is its own outermost group.
std::optional<CZM_Bounds> PaintReach(const CZM_TalvoObject& object, std::optional<double> widestStroke);

/// PaintReach of the objects united; nothing when one of them is not known, or for none. Where
/// `widestStrokes` is as long as the list, entry i may hold object i's WidestStroke, as for
/// PaintReach.
std::optional<CZM_Bounds> PaintReachOf(std::span<CZM_TalvoObject* const> objects,
                                       std::span<const std::optional<double>> widestStrokes = {});
