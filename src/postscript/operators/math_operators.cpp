// Arithmetic and mathematical operators. Integer results wrap around at 32 bits; angles are in
// degrees.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

using namespace ps_operands;

namespace {

// Each operator pops its operands from the VM's stack, computes in C++ arithmetic and pushes one
// result, except the seeding operator, which pushes nothing. A failed pop makes the operator
// return false before it pushes. Addition, subtraction, multiplication, negation and absolute
// value keep integer results for integer operands and otherwise work in reals. The table near the
// end binds names to these functions, and the last function hands it out.
constexpr double kRadians = std::numbers::pi / 180.0;
constexpr double kDegrees = 180.0 / std::numbers::pi;

// The top of the stack is the right-hand operand, so b is popped first; swapping the pops would
// turn "7 2 sub" into 2 - 7.
bool PopTwoNumbers(CZM_PostscriptVM& vm, CZM_PsOperand& a, CZM_PsOperand& b)
{
    return PopNumber(vm, b) && PopNumber(vm, a);
}

bool BothIntegers(const CZM_PsOperand& a, const CZM_PsOperand& b)
{
    return a.IsInteger() && b.IsInteger();
}

// Narrowing through unsigned types reduces the value modulo 2^32: 2147483647 + 1 arrives as
// 2147483648 and leaves as -2147483648.
std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

bool OpAdd(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    CZM_PsOperand b;
    if (!PopTwoNumbers(vm, a, b)) {
        return false;
    }
    if (BothIntegers(a, b)) {
        // One operand is widened before adding, because overflow in a 32-bit signed sum would be
        // undefined behaviour.
        PushInt(vm, Wrap(std::int64_t {a.Int()} + b.Int()));
    } else {
        PushReal(vm, a.Real() + b.Real());
    }
    return true;
}

bool OpSub(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    CZM_PsOperand b;
    if (!PopTwoNumbers(vm, a, b)) {
        return false;
    }
    if (BothIntegers(a, b)) {
        PushInt(vm, Wrap(std::int64_t {a.Int()} - b.Int()));
    } else {
        PushReal(vm, a.Real() - b.Real());
    }
    return true;
}

bool OpMul(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    CZM_PsOperand b;
    if (!PopTwoNumbers(vm, a, b)) {
        return false;
    }
    if (BothIntegers(a, b)) {
        // The product of two 32-bit values always fits in 64 bits, so only Wrap discards high
        // bits.
        PushInt(vm, Wrap(std::int64_t {a.Int()} * b.Int()));
    } else {
        PushReal(vm, a.Real() * b.Real());
    }
    return true;
}

bool OpDiv(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    CZM_PsOperand b;
    if (!PopTwoNumbers(vm, a, b)) {
        return false;
    }
    // The quotient is real even for two integers: 7 and 2 give 3.5.
    PushReal(vm, a.Real() / b.Real());
    return true;
}

/// Integer division and remainder truncate toward zero; a zero divisor is UndefinedResult, and
/// the one quotient that overflows (INT32_MIN by -1) wraps.
bool IntegerDivision(CZM_PostscriptVM& vm, bool remainder)
{
    CZM_PsOperand a;
    CZM_PsOperand b;
    if (!PopTwoNumbers(vm, a, b)) {
        return false;
    }
    // With 64-bit operands, INT32_MIN by -1 is an ordinary division yielding 2147483648, which
    // Wrap then folds. For -7 and 2 the quotient is -3 and the remainder -1.
    const std::int64_t x = a.Int();
    const std::int64_t y = b.Int();
    if (y == 0) {
        return vm.Fail(CZM_PsError::UndefinedResult);
    }
    PushInt(vm, Wrap(remainder ? x % y : x / y));
    return true;
}

bool OpIDiv(CZM_PostscriptVM& vm)
{
    return IntegerDivision(vm, false);
}

bool OpMod(CZM_PostscriptVM& vm)
{
    return IntegerDivision(vm, true);
}

bool OpNeg(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    if (!PopNumber(vm, a)) {
        return false;
    }
    if (a.IsInteger()) {
        // Widening first lets INT32_MIN be negated without overflow; Wrap brings it back to
        // INT32_MIN.
        PushInt(vm, Wrap(-std::int64_t {a.Int()}));
    } else {
        PushReal(vm, -a.Real());
    }
    return true;
}

bool OpAbs(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    if (!PopNumber(vm, a)) {
        return false;
    }
    if (a.IsInteger()) {
        PushInt(vm, Wrap(std::llabs(std::int64_t {a.Int()})));
    } else {
        PushReal(vm, std::fabs(a.Real()));
    }
    return true;
}

// Taking the function as a template argument gives each instantiation the plain operator signature
// the table needs. The result is pushed as a real even when the operand was an integer.
template <double (*F)(double)> bool RealFunction(CZM_PostscriptVM& vm)
{
    double a = 0.0;
    if (!PopNumber(vm, a)) {
        return false;
    }
    PushReal(vm, F(a));
    return true;
}

// The standard maths functions are overloaded, so these wrappers provide one double-to-double
// function each for RealFunction.
double Ceiling(double v)
{
    return std::ceil(v);
}

double Floor(double v)
{
    return std::floor(v);
}

double SquareRoot(double v)
{
    return std::sqrt(v);
}

double NaturalLog(double v)
{
    return std::log(v);
}

double Log10(double v)
{
    return std::log10(v);
}

double SineDegrees(double v)
{
    return std::sin(v * kRadians);
}

double CosineDegrees(double v)
{
    return std::cos(v * kRadians);
}

/// round and truncate keep an integer as it is.
bool Rounding(CZM_PostscriptVM& vm, bool roundHalfUp)
{
    CZM_PsOperand a;
    if (!PopNumber(vm, a)) {
        return false;
    }
    if (a.IsInteger()) {
        vm.Operands().Push(std::move(a));
        return true;
    }
    const double v = a.Real();
    // Halves go toward positive infinity: 2.5 becomes 3 and -2.5 becomes -2. Truncation drops the
    // fraction, so -2.7 becomes -2.
    PushReal(vm, roundHalfUp ? std::floor(v + 0.5) : std::trunc(v));
    return true;
}

bool OpRound(CZM_PostscriptVM& vm)
{
    return Rounding(vm, true);
}

bool OpTruncate(CZM_PostscriptVM& vm)
{
    return Rounding(vm, false);
}

// The base lies below the exponent: 2 then 3 gives 8.0, a real even for integer operands.
bool OpExp(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    CZM_PsOperand b;
    if (!PopTwoNumbers(vm, a, b)) {
        return false;
    }
    PushReal(vm, std::pow(a.Real(), b.Real()));
    return true;
}

bool OpAtan(CZM_PostscriptVM& vm)
{
    CZM_PsOperand num;
    CZM_PsOperand den;
    if (!PopTwoNumbers(vm, num, den)) {
        return false;
    }
    const double n = num.Real();
    const double d = den.Real();
    // atan2 uses both signs to pick the quadrant and returns -180 to 180 degrees once scaled;
    // negative angles are shifted by a full turn, so -1 over 0 gives -90, then 270.
    double angle = (n == 0.0 && d == 0.0) ? 0.0 : std::atan2(n, d) * kDegrees;
    if (angle < 0.0) {
        angle += 360.0;
    }
    PushReal(vm, angle);
    return true;
}

bool OpRand(CZM_PostscriptVM& vm)
{
    // The generator state belongs to the C library and is process-wide, so it is shared between
    // VMs and with other callers of rand.
    PushInt(vm, std::rand());
    return true;
}

bool OpSrand(CZM_PostscriptVM& vm)
{
    CZM_PsOperand a;
    if (!PopNumber(vm, a)) {
        return false;
    }
    // A negative seed converts modulo the unsigned range rather than being rejected.
    std::srand(static_cast<unsigned>(a.Int()));
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"abs", OpAbs},
    {"add", OpAdd},
    {"atan", OpAtan},
    {"ceiling", RealFunction<Ceiling>},
    {"cos", RealFunction<CosineDegrees>},
    {"div", OpDiv},
    {"exp", OpExp},
    {"floor", RealFunction<Floor>},
    {"idiv", OpIDiv},
    {"ln", RealFunction<NaturalLog>},
    {"log", RealFunction<Log10>},
    {"mod", OpMod},
    {"mul", OpMul},
    {"neg", OpNeg},
    {"rand", OpRand},
    {"round", OpRound},
    {"rrand", OpRand},
    {"sin", RealFunction<SineDegrees>},
    {"sqrt", RealFunction<SquareRoot>},
    {"srand", OpSrand},
    {"sub", OpSub},
    {"truncate", OpTruncate},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run.
std::span<const CZM_PsOperatorEntry> MathOperators()
{
    return kOperators;
}
