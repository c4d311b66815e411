// The codes and flag words of drawing objects, with the values that project files, undo records
// and the selection store. Flag words are enum classes of bits (geometry/paths/path_flags.h gives
// them |, & and Has()).
#pragma once

#include "geometry/paths/path_flags.h"

#include <cstdint>

/// The most levels of objects a page holds: an object stands at most this many levels below its
/// page's root, a top-level object on level 1 (GetDepth() + 1). Whatever would pass it (a group
/// around the deepest object, an imported drawing) is refused, so that every page the program
/// holds is one its project files store and read back.
inline constexpr int kMaxObjectNesting = 256;

/// What class an object is. Containers are Group, LayerFolder and ClipChild.
enum class CZM_ObjectKind : std::uint8_t {
    Base = 0,
    Group = 1,
    Shape = 2,  // also every class built on the shape without a kind of its own
    Glyph = 5,
    HiliteBox = 6,
    Text = 8,  // every text object: straight, vertical, on a path, on an arc
    Path = 10,
    Rhinestone = 11,
    Image = 13,  // images and pattern-fill objects
    LayerFolder = 16,
    GroupPath = 17,  // a group laid on a path
    Root = 18,
    ClipChild = 19,  // a child that clips the siblings drawn after it
    Pierce = 20,
    Dash = 21,
    Canvas = 22,
};

/// The style kind: which generated outline the object shows and cuts.
enum class CZM_ObjectStyle : std::uint8_t {
    Normal = 0,
    Shadow = 1,
    Blackout = 2,  // the outline without its holes
    ShadowBlackout = 3,
    Mixed = 4,  // only reported by containers whose children differ
};

enum class CZM_ShadowCorner : std::uint8_t { Straight = 0, Rounded = 1, Pointed = 2 };

enum class CZM_FillType : std::uint8_t { None = 0, Color = 1, Pattern = 2, Gradient = 3, Mixed = 4 };

enum class CZM_StrokeType : std::uint8_t { None = 0, Color = 1, Pen = 2, Mixed = 3 };

/// How the cutter treats the outline.
enum class CZM_CutDrawType : std::uint8_t {
    Cut = 0,
    Draw = 1,
    Score = 2,
    PrintCutCut = 3,  // print and cut: the cut line
    PrintCutPrint = 4,  // print and cut: printed only, never cut
    ColorLayerKeyCut = 5,
    Mixed = 6,
};

/// Line cap and join: the drawing context's own codes.
enum class CZM_LineCap : std::int8_t { Butt = 0, Round = 1, Square = 2 };
enum class CZM_LineJoin : std::int8_t { Miter = 0, Round = 1, Bevel = 2 };

enum class CZM_ClipType : std::uint8_t { None = 0, ClipPath = 1, ClipMask = 2 };

/// Pending work for an object's lattice decoration.
enum class CZM_LatticeUpdate : std::uint8_t { None = 0, Move = 1, Rebuild = 2 };

/// What Rotate does with the angle: turn both axes, or only the x axis (a skew).
enum class CZM_RotateType : std::uint8_t { Rotate = 0, Skew = 1 };

/// The answer of a style query: containers answer for all their children.
enum class CZM_QueryAnswer : int {
    Same = 0,  // every child agrees; the value was written
    Empty = 1,  // no children; nothing was written (pointer queries write null)
    Mixed = 2,  // the children differ
};

/// Options of the transform operations.
enum class CZM_TransformFlags : std::uint32_t {
    None = 0,
    MatrixOnly = 1,  // do not touch any path list
    Commit = 2,  // current points become the originals, the matrices are reset
    Store = 4,  // the product becomes the object matrix
    CommitMapped = 0x10,  // TransformPaths: commit the mapped list afterwards
    NoPropagate = 0x20,  // do not refresh the ancestors' bounds
    MembersMoveAlone = 0x40,  // a group's every member was just found a plain shape (MovesAlone)
    RefreshMembers = 0x80,  // a group's members' matrices are first taken times the identity
    SaveMembers = 0x100,  // a group's members' transforms are first saved (before any refresh)
    StoreNoPropagate = Store | NoPropagate,  // what positioning and pushing to leaves use
};
template <> struct CZM_IsFlagSet<CZM_TransformFlags> : std::true_type { };

/// What Clone copies besides the properties.
enum class CZM_CloneFlags : std::uint32_t {
    None = 0,
    Geometry = 1,  // paths, boxes and the object matrix
    KeepId = 2,  // the clone shares the source's object id
};
template <> struct CZM_IsFlagSet<CZM_CloneFlags> : std::true_type { };

/// Which properties CopyPropertiesTo copies. Weld, cut/draw type, clip type and tool always go.
enum class CZM_PropertyFlags : std::uint32_t {
    None = 0,
    Stroke = 1,  // type, colour, pen, width, alpha, cap, join, miter and the dash style
    Fill = 2,  // type, colour, gradient, alpha and the pattern fill
    Rhinestone = 4,
    Lattice = 8,
    Names = 0x10,  // name and library name
    Shadow = 0x20,  // shadow size and type; leaf sources only
    Style = 0x40,  // leaf sources only
    LayerAttributes = 0x100,  // visible, locked, layer colour (and expanded, from containers)
    LineFill = 0x400,
    Pierce = 0x800,
};
template <> struct CZM_IsFlagSet<CZM_PropertyFlags> : std::true_type { };

/// The decoration kinds RemoveDecorations takes.
enum CZM_DecorationKinds : std::uint32_t {
    kDecorationRhinestone = 1,
    kDecorationLattice = 2,
    kDecorationLineFill = 4,
    kDecorationPierce = 8,
    kDecorationAll = 0xFFFF,
};

/// Which path list GetOutlinePaths answers; the first decoration asked for that exists wins.
enum class CZM_OutlineRequest : std::uint32_t {
    Own = 0,
    Rhinestone = 1,
    Lattice = 2,
    Shadow = 4,
    LineFill = 8,
    Pierce = 0x10,
    Any = 0xFF,
};
template <> struct CZM_IsFlagSet<CZM_OutlineRequest> : std::true_type { };

/// What FindMappedObject leaves out.
enum class CZM_CutMapFlags : std::uint32_t {
    None = 0,
    SkipPrintCutLines = 2,  // cut-draw type PrintCutCut
    SkipPrintOnly = 4,  // cut-draw type PrintCutPrint
};
template <> struct CZM_IsFlagSet<CZM_CutMapFlags> : std::true_type { };

/// Filters of CollectLeaves.
enum class CZM_LeafFilter : std::uint32_t {
    All = 0,
    SkipHidden = 1,
    SkipLocked = 2,
};
template <> struct CZM_IsFlagSet<CZM_LeafFilter> : std::true_type { };

/// Options of the page walkers that pick and select objects.
enum class CZM_PickFlags : std::uint32_t {
    None = 0,
    TestOutline = 4,  // PickObjectAt: the outline must be hit, not only the box
    Toggle = 8,  // FindObjectAt: toggle the selection of the object found
    WideOutline = 0x20,  // with TestOutline: widen the outline tolerance
    Touching = 0x100,  // rectangle and lasso: touching is enough, not wholly inside
};
template <> struct CZM_IsFlagSet<CZM_PickFlags> : std::true_type { };
