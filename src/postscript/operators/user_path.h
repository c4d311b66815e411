// User paths: a whole path written as one object, for the operators that fill, stroke, append and
// test it in one call. Two forms are read: a procedure (or array) of numbers and path operators,
// and the encoded form, a two-element array of the operands (an array of numbers, or a string of
// packed numbers) and a string of operator codes, in which a code from 32 on repeats the code after
// it that many times less 32. Either form starts with `setbbox`, after an optional `ucache`.
//
// What is read is appended through the path operators themselves, so a user path draws exactly as
// the same operators written out would. The operator names of the procedure form are read as the
// system's own: a file that redefines `moveto` does not change what its user paths draw.
#pragma once

#include "postscript/postscript_object.h"

#include <array>
#include <cstdint>
#include <vector>

class CZM_PostscriptVM;

/// The operators a user path may hold, by their codes in the encoded form.
enum class CZM_PsUserPathOp : std::uint8_t {
    SetBBox = 0,
    MoveTo = 1,
    RMoveTo = 2,
    LineTo = 3,
    RLineTo = 4,
    CurveTo = 5,
    RCurveTo = 6,
    Arc = 7,
    ArcN = 8,
    ArcT = 9,
    ClosePath = 10,
    UCache = 11,
};

/// One operator of a user path with its operands, in user space.
struct CZM_PsUserPathStep {
    CZM_PsUserPathOp op = CZM_PsUserPathOp::ClosePath;
    std::array<double, 6> operands {};
};

using CZM_PsUserPath = std::vector<CZM_PsUserPathStep>;

/// True for an operand that can only be a matrix, never a user path: a literal array of six
/// numbers (a user path's array holds operators, and an encoded one has two elements).
bool IsMatrixOperand(const CZM_PsRef& object);

/// Reads a user path. TypeCheck for an operand that is no array, or an element or operand of the
/// wrong kind; RangeCheck for a path that does not start with setbbox, a box whose corners are the
/// wrong way round, an unknown operator code, or operands that run out.
[[nodiscard]] bool ReadUserPath(CZM_PostscriptVM& vm, const CZM_PsRef& object, CZM_PsUserPath& path);

/// Appends the user path to the current path under the current matrix. NoCurrentPoint for a
/// relative move or a segment that comes before the path has a current point.
[[nodiscard]] bool AppendUserPath(CZM_PostscriptVM& vm, const CZM_PsUserPath& path);

/// The current path as a user-path procedure in the present user space, its box around every
/// point; with `cache`, ucache first. Null, with the error set, when the matrix cannot be inverted
/// or the budget is spent.
CZM_PsRef CurrentPathAsUserPath(CZM_PostscriptVM& vm, bool cache);
