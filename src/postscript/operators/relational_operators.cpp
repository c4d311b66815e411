// Comparison, logic and bit operators.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <cstring>

using namespace ps_operands;

namespace {

/// Equality as the language defines it: numbers by value, names and strings by their characters,
/// booleans, null and marks by kind and value, operators by what they do, everything else by
/// identity (arrays and strings sharing the very same cells).
bool Equal(const CZM_PsRef& a, const CZM_PsRef& b)
{
    // Numbers are settled before the kind check below, so the integer 1 equals the real 1.0; only
    // a pair of integers skips the conversion to real.
    if (a->IsNumber() && b->IsNumber()) {
        if (a->Is(CZM_PsKind::Integer) && b->Is(CZM_PsKind::Integer)) {
            return a->GetInt() == b->GetInt();
        }
        return a->GetReal() == b->GetReal();
    }
    // Texts also come before the kind check, so the name /abc equals the string (abc).
    if (a->IsText() && b->IsText()) {
        return a->ToText() == b->ToText();
    }
    // From here on both operands have one kind, which the casts in the switch rely on: they look
    // only at the kind of a.
    if (a->GetKind() != b->GetKind()) {
        return false;
    }
    switch (a->GetKind()) {
    case CZM_PsKind::Boolean:
        return a->GetInt() == b->GetInt();
    case CZM_PsKind::Null:
    case CZM_PsKind::Mark:
        return true;
    // The name plays no part: an operator registered under two names with one function equals
    // itself under either.
    case CZM_PsKind::Operator:
        return static_cast<const CZM_PostscriptVM_Object_Operator&>(*a).Function()
            == static_cast<const CZM_PostscriptVM_Object_Operator&>(*b).Function();
    case CZM_PsKind::Array:
        return static_cast<const CZM_PostscriptVM_Object_Array&>(*a).SameCells(
            static_cast<const CZM_PostscriptVM_Object_Array&>(*b));
    default:
        return a == b;
    }
}

/// Pops the two operands of a comparison; texts compared are counted as the work they are.
bool PopPair(CZM_PostscriptVM& vm, CZM_PsRef& a, CZM_PsRef& b)
{
    // The right-hand operand lies on top, so b comes off first. For `5 3 gt` this gives a = 5 and
    // b = 3. A failure after this point does not put the operands back.
    if (!PopAny(vm, b) || !PopAny(vm, a)) {
        return false;
    }
    // Comparing (abc) with (abcd) is charged 7. When Spend refuses the charge, the operator fails
    // before any characters are compared.
    if (a->IsText() && b->IsText()) {
        return vm.Spend(static_cast<std::uint64_t>(a->GetLength())
                        + static_cast<std::uint64_t>(b->GetLength()));
    }
    return true;
}

// Operands of unrelated kinds are no error here: `1 true eq` pushes false, whereas the ordering
// operators fail with a type error on the same pair.
bool OpEq(CZM_PostscriptVM& vm)
{
    CZM_PsRef a;
    CZM_PsRef b;
    if (!PopPair(vm, a, b)) {
        return false;
    }
    PushBool(vm, Equal(a, b));
    return true;
}

// Negates Equal rather than going through Compare, so it accepts operands of any kind, and a NaN
// is unequal even to itself.
bool OpNe(CZM_PostscriptVM& vm)
{
    CZM_PsRef a;
    CZM_PsRef b;
    if (!PopPair(vm, a, b)) {
        return false;
    }
    PushBool(vm, !Equal(a, b));
    return true;
}

/// -1, 0 or 1 for two numbers or two texts; false (TypeCheck) for other pairs.
bool Compare(CZM_PostscriptVM& vm, int& order)
{
    CZM_PsRef a;
    CZM_PsRef b;
    if (!PopPair(vm, a, b)) {
        return false;
    }
    if (a->IsNumber() && b->IsNumber()) {
        if (a->Is(CZM_PsKind::Integer) && b->Is(CZM_PsKind::Integer)) {
            // Subtracting the two truth values gives the sign without subtracting the operands,
            // which could overflow. For 7 and 3 it is 1 - 0 = 1; for 3 and 7 it is 0 - 1 = -1.
            order = (a->GetInt() > b->GetInt()) - (a->GetInt() < b->GetInt());
            return true;
        }
        const double x = a->GetReal();
        const double y = b->GetReal();
        // Unordered (NaN) answers false to every comparison: 2 is neither below nor above.
        order = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;
        return true;
    }
    if (a->IsText() && b->IsText()) {
        const int c = a->ToText().compare(b->ToText());
        // compare() promises only a sign, not a size, so the result is reduced to -1, 0 or 1. The
        // callers test for exactly these values, and a raw 2 would be taken for unordered. A
        // prefix sorts first: (ab) against (abc) gives -1.
        order = (c > 0) - (c < 0);
        return true;
    }
    return TypeError(vm);
}

bool OpGe(CZM_PostscriptVM& vm)
{
    int order = 0;
    if (!Compare(vm, order)) {
        return false;
    }
    // The accepted values are spelled out because `order >= 0` would also let through the 2 that
    // stands for unordered.
    PushBool(vm, order == 0 || order == 1);
    return true;
}

bool OpGt(CZM_PostscriptVM& vm)
{
    int order = 0;
    if (!Compare(vm, order)) {
        return false;
    }
    // Must stay an exact test: `order > 0` would answer true for a NaN operand.
    PushBool(vm, order == 1);
    return true;
}

bool OpLe(CZM_PostscriptVM& vm)
{
    int order = 0;
    if (!Compare(vm, order)) {
        return false;
    }
    PushBool(vm, order == 0 || order == -1);
    return true;
}

bool OpLt(CZM_PostscriptVM& vm)
{
    int order = 0;
    if (!Compare(vm, order)) {
        return false;
    }
    PushBool(vm, order == -1);
    return true;
}

enum class Logic { And, Or, Xor };

// Shared body of and, or and xor. Both operands must be booleans or both integers; a mixed pair is
// a type error. The result has the kind of the operands: `12 10 and` pushes the integer 8, or
// gives 14 and xor gives 6.
bool Bitwise(CZM_PostscriptVM& vm, Logic logic)
{
    CZM_PsRef a;
    CZM_PsRef b;
    if (!PopPair(vm, a, b)) {
        return false;
    }
    const bool booleans = a->Is(CZM_PsKind::Boolean) && b->Is(CZM_PsKind::Boolean);
    const bool integers = a->Is(CZM_PsKind::Integer) && b->Is(CZM_PsKind::Integer);
    if (!booleans && !integers) {
        return TypeError(vm);
    }
    // The bits are combined as unsigned values and turned back into a signed integer only when
    // pushed, so negative operands work on their two's complement pattern.
    const std::uint32_t x = static_cast<std::uint32_t>(a->GetInt());
    const std::uint32_t y = static_cast<std::uint32_t>(b->GetInt());
    const std::uint32_t r = logic == Logic::And ? (x & y) : logic == Logic::Or ? (x | y) : (x ^ y);
    if (booleans) {
        PushBool(vm, r != 0);
    } else {
        PushInt(vm, static_cast<std::int32_t>(r));
    }
    return true;
}

bool OpAnd(CZM_PostscriptVM& vm)
{
    return Bitwise(vm, Logic::And);
}

bool OpOr(CZM_PostscriptVM& vm)
{
    return Bitwise(vm, Logic::Or);
}

bool OpXor(CZM_PostscriptVM& vm)
{
    return Bitwise(vm, Logic::Xor);
}

// Booleans are negated logically and integers bit by bit, so `true not` pushes false while `5 not`
// pushes -6.
bool OpNot(CZM_PostscriptVM& vm)
{
    CZM_PsRef a;
    if (!PopAny(vm, a)) {
        return false;
    }
    if (a->Is(CZM_PsKind::Boolean)) {
        PushBool(vm, a->GetInt() == 0);
        return true;
    }
    if (a->Is(CZM_PsKind::Integer)) {
        PushInt(vm, ~a->GetInt());
        return true;
    }
    return TypeError(vm);
}

// A positive shift moves bits left and a negative one right, keeping the sign: `7 3 bitshift`
// gives 56 and `-16 -2 bitshift` gives -4. The shift count is on top of the stack and is popped
// first.
bool OpBitShift(CZM_PostscriptVM& vm)
{
    CZM_PsRef shift;
    CZM_PsRef value;
    if (!PopNumber(vm, shift) || !PopNumber(vm, value)) {
        return false;
    }
    const std::int32_t s = shift->GetInt();
    const std::int32_t v = value->GetInt();
    std::int32_t result = 0;
    // C++ leaves shifts of a 32-bit value by 32 or more undefined, so both far ends are answered
    // without shifting.
    if (s >= 32) {
        result = 0;
    } else if (s > 0) {
        // Shifting as unsigned lets bits run into or past the sign bit without signed overflow: 1
        // shifted by 31 becomes -2147483648.
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << s);
    } else if (s > -32) {
        // Also handles a shift of 0, which returns v unchanged. The bound of -32 keeps -s at 31 or
        // less and keeps the lowest integer, whose negation would overflow, out of this branch.
        result = v >> -s;
    } else {
        // What an arithmetic right shift tends to once all value bits are gone: only copies of the
        // sign remain.
        result = v < 0 ? -1 : 0;
    }
    PushInt(vm, result);
    return true;
}

bool OpTrue(CZM_PostscriptVM& vm)
{
    PushBool(vm, true);
    return true;
}

bool OpFalse(CZM_PostscriptVM& vm)
{
    PushBool(vm, false);
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"and", OpAnd}, {"bitshift", OpBitShift},
    {"eq", OpEq},   {"false", OpFalse},
    {"ge", OpGe},   {"gt", OpGt},
    {"le", OpLe},   {"lt", OpLt},
    {"ne", OpNe},   {"not", OpNot},
    {"or", OpOr},   {"true", OpTrue},
    {"xor", OpXor},
};

}  // namespace

// The span points at a table with static lifetime, so the caller may keep it without copying.
std::span<const CZM_PsOperatorEntry> RelationalOperators()
{
    return kOperators;
}
