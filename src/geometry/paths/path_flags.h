// Codes and bit flags of the outline records: node types and kinds, containment kinds, and the
// flag sets that the path and path-list operations take. A flag set is an enum class whose values
// are bits; combine them with | and test them with Has().
#pragma once

#include <cstdint>
#include <type_traits>

/// Opt-in marker: enum classes declared as flag sets get the bit operators below.
template <typename E> struct CZM_IsFlagSet : std::false_type { };

template <typename E>
concept CZM_FlagSet = std::is_enum_v<E> && CZM_IsFlagSet<E>::value;

template <CZM_FlagSet E> constexpr E operator|(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <CZM_FlagSet E> constexpr E operator&(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

/// True when every bit of `bit` is set in `set`.
template <CZM_FlagSet E> constexpr bool Has(E set, E bit)
{
    return (set & bit) == bit;
}

/// What a node of a path is: a point on the curve, or a Bezier control point.
enum class CZM_NodeType : std::uint8_t {
    Anchor = 0,
    Control = 2,
};

/// How an anchor treats its two handles.
enum class CZM_NodeKind : std::uint8_t {
    Cusp = 0,  // two independent handles
    Corner = 1,  // no handles: the control points sit on the anchor and are hidden
    Smooth = 2,  // collinear handles of independent lengths
    Symmetric = 3,  // collinear handles of equal length
};

/// Whether a pen click may straighten the segment it fixes.
enum class CZM_PenCloseMode : int {
    Straighten = 0,  // a curve whose handles lie on their anchors becomes a line
    KeepCurves = 1,
};

/// How the pen path is ended by the list.
enum class CZM_PenEnd : std::uint32_t {
    Commit = 0,  // drop the rubber band
    Close = 1,  // commit, then close the path
    Abandon = 8,  // stop drawing, keeping the nodes as they are
};
template <> struct CZM_IsFlagSet<CZM_PenEnd> : std::true_type { };

/// Whether a path lies inside another path of its list. Outer and Only both mean "not a hole".
enum class CZM_Containment : std::uint8_t {
    Outer = 0,
    Only = 1,  // the one path of its list
    Inner = 2,  // inside some other path of its list: a hole, or an island in a hole
};

/// How a path under construction is finished (the first listed flag that is set decides).
enum class CZM_PathEnd : std::uint32_t {
    AsIs = 0,
    Close = 1,
    CloseIfEndsMeet = 2,  // ends within 0.5 units
    Detach = 4,  // not added to the list
};
template <> struct CZM_IsFlagSet<CZM_PathEnd> : std::true_type { };

/// Options of copying paths.
enum class CZM_PathCopy : std::uint32_t {
    Plain = 0,
    SkipInner = 1,  // refuse paths of kind Inner, then drop contained paths from the target
    BakeCurrent = 2,  // the copies' original points are the source's current points
};
template <> struct CZM_IsFlagSet<CZM_PathCopy> : std::true_type { };

/// Options of the outline hit tests.
enum class CZM_HitTest : std::uint32_t {
    Plain = 0,
    OuterOnly = 1,  // skip paths of kind Inner (classifying first when needed)
    Wide = 2,  // widen the tolerance by the drawing settings' hit-test extra
    SkipLastSegment = 4,  // ignore the segment that ends at a path's last node
};
template <> struct CZM_IsFlagSet<CZM_HitTest> : std::true_type { };

/// Options of the node searches over a path list.
enum class CZM_NodeSearch : std::uint32_t {
    Plain = 0,
    SkipSelected = 2,
    AnchorsOnly = 4,
    MarkedHandlesOnly = 8,  // control points only with their handle mark; not with SkipSelected
    OuterOnly = 0x10,
    SkipLastNode = 0x20,
};
template <> struct CZM_IsFlagSet<CZM_NodeSearch> : std::true_type { };
