/*
 * Compiles the text of a calculator program into lists of instructions and runs them on a stack of
 * typed values. The parser writes each brace-enclosed procedure as its own list and links
 * conditionals to their procedures by index, so the text is not needed once parsing ends. Each run
 * builds a fresh machine, loads the inputs onto its stack, executes procedure 0 and reads the
 * results from the top. Syntax is checked while parsing; types, stack depth and arithmetic are
 * checked while running. A failure at any depth travels up as false or -1 and ends as an empty
 * optional.
 */
#include "exchange/pdf/pdf_calculator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace {

using Instruction = CZM_PdfCalculator::Instruction;

// The code travels from parser to machine as a double in Instruction::value, which holds such
// small integers exactly.
enum class Op : int {
    Abs,
    Add,
    Atan,
    Ceiling,
    Cos,
    Cvi,
    Cvr,
    Div,
    Exp,
    Floor,
    Idiv,
    Ln,
    Log,
    Mod,
    Mul,
    Neg,
    Round,
    Sin,
    Sqrt,
    Sub,
    Truncate,
    And,
    Bitshift,
    Eq,
    Ge,
    Gt,
    Le,
    Lt,
    Ne,
    Not,
    Or,
    Xor,
    Copy,
    Dup,
    Exch,
    Index,
    Pop,
    Roll,
};

struct Named {
    std::string_view name;
    Op op;
};

// Searched by name, so its order need not match the enum. A new operator needs an entry here and a
// case in the machine; one that takes a single operand must also be listed in Apply, which hands
// whatever it does not list to Binary, where an unknown code fails.
constexpr Named kOperators[] = {
    {"abs", Op::Abs},
    {"add", Op::Add},
    {"atan", Op::Atan},
    {"ceiling", Op::Ceiling},
    {"cos", Op::Cos},
    {"cvi", Op::Cvi},
    {"cvr", Op::Cvr},
    {"div", Op::Div},
    {"exp", Op::Exp},
    {"floor", Op::Floor},
    {"idiv", Op::Idiv},
    {"ln", Op::Ln},
    {"log", Op::Log},
    {"mod", Op::Mod},
    {"mul", Op::Mul},
    {"neg", Op::Neg},
    {"round", Op::Round},
    {"sin", Op::Sin},
    {"sqrt", Op::Sqrt},
    {"sub", Op::Sub},
    {"truncate", Op::Truncate},
    {"and", Op::And},
    {"bitshift", Op::Bitshift},
    {"eq", Op::Eq},
    {"ge", Op::Ge},
    {"gt", Op::Gt},
    {"le", Op::Le},
    {"lt", Op::Lt},
    {"ne", Op::Ne},
    {"not", Op::Not},
    {"or", Op::Or},
    {"xor", Op::Xor},
    {"copy", Op::Copy},
    {"dup", Op::Dup},
    {"exch", Op::Exch},
    {"index", Op::Index},
    {"pop", Op::Pop},
    {"roll", Op::Roll},
};

/// Procedures nested deeper than this are refused, so that running them cannot exhaust the stack.
constexpr int kMaxNesting = 64;
/// A program runs at most this many steps (it cannot loop, but "copy" can multiply work).
constexpr std::size_t kMaxSteps = 1 << 20;

// Braces end a token as white space does, so "{dup}" splits into three tokens without any spaces.
bool IsDelimiter(char c)
{
    return c == '{' || c == '}' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Recursive descent over the text, with one call of ParseProcedure for each open brace. The
// procedure list belongs to the caller and is filled in place, so a failed parse leaves it partly
// written.
class Parser {
public:
    Parser(std::string_view text, std::vector<std::vector<Instruction>>& procedures)
        : text_(text)
        , procedures_(procedures)
    { }

    bool ParseProgram()
    {
        if (Next() != "{")
            return false;
        if (ParseProcedure(0) < 0)
            return false;
        return Next().empty();  // nothing may follow the program
    }

private:
    // Answers the next token as a view into the text: a single brace, or a run of characters up to
    // a delimiter. An empty view means the end of the text.
    std::string_view Next()
    {
        // Braces count as delimiters but are tokens too, so the skipping has to stop at them.
        while (pos_ < text_.size() && IsDelimiter(text_[pos_]) && text_[pos_] != '{' && text_[pos_] != '}')
            ++pos_;
        if (pos_ >= text_.size())
            return {};
        // The position stays put once the limit is passed, so each later call answers "}" as well.
        // Open procedures then close one by one, and ParseProgram still finds a token where it
        // expects the end.
        if (++tokens_ > CZM_PdfCalculator::kMaxTokens)
            return "}";  // an endless program ends here and fails its balance
        const std::size_t start = pos_;
        if (text_[pos_] == '{' || text_[pos_] == '}') {
            ++pos_;
        } else {
            while (pos_ < text_.size() && !IsDelimiter(text_[pos_]))
                ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    /// Reads up to the closing brace into a new procedure; answers its index or -1.
    int ParseProcedure(int depth)
    {
        // The outermost procedure has depth 0. Because the machine recurses along the same
        // nesting, this bound limits its call depth as well as the parser's.
        if (depth > kMaxNesting || tokens_ > CZM_PdfCalculator::kMaxTokens)
            return -1;
        // The slot is taken before any inner procedure is read, so the program gets index 0 and a
        // procedure has a lower index than those nested in it. For "{ dup 0 lt { neg } if }" list
        // 0 holds dup, 0, lt and an If naming procedure 1, and list 1 holds neg.
        const int index = static_cast<int>(procedures_.size());
        procedures_.emplace_back();
        std::vector<int> pending;  // procedures waiting for their if or ifelse
        for (;;) {
            const std::string_view token = Next();
            if (token.empty())
                return -1;
            if (token == "}")
                return pending.empty() ? index : -1;
            Instruction step {Instruction::Kind::Operator};
            if (token == "{") {
                const int inner = ParseProcedure(depth + 1);
                if (inner < 0)
                    return -1;
                pending.push_back(inner);
                continue;
            }
            if (token == "if" || token == "ifelse") {
                const bool both = token == "ifelse";
                // The count must match exactly: two procedures before "if" are refused, as is one
                // before "ifelse".
                if (pending.size() != (both ? 2u : 1u))
                    return -1;
                step.kind = both ? Instruction::Kind::IfElse : Instruction::Kind::If;
                // Procedures wait in the order they were written, so the first is the branch for
                // true and the second the branch for false.
                step.procedure = pending[0];
                step.otherwise = both ? pending[1] : 0;
                pending.clear();
            } else if (!pending.empty()) {
                return -1;  // a procedure is only an operand of if and ifelse
            } else if (token == "true" || token == "false") {
                step.kind = Instruction::Kind::Boolean;
                step.value = token == "true" ? 1.0 : 0.0;
            } else if (!ReadOperator(token, step) && !ReadNumber(token, step)) {
                return -1;
            }
            // The list is looked up by index again for each step, since reading an inner procedure
            // can grow the outer vector and move its elements.
            procedures_[static_cast<std::size_t>(index)].push_back(step);
        }
    }

    static bool ReadOperator(std::string_view token, Instruction& step)
    {
        for (const Named& named : kOperators) {
            if (named.name == token) {
                step.kind = Instruction::Kind::Operator;
                step.value = static_cast<int>(named.op);
                return true;
            }
        }
        return false;
    }

    // Accepts a token only if the whole of it is a finite number, so "12abc" and "inf" are
    // refused. "12" becomes an integer, while "12.0" and "1e3" become reals.
    static bool ReadNumber(std::string_view token, Instruction& step)
    {
        const bool integer = token.find_first_of(".eE") == std::string_view::npos;
        std::string_view digits = token;
        // std::from_chars takes a minus sign but no leading plus.
        if (digits.starts_with('+'))
            digits.remove_prefix(1);
        double value = 0.0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
            return false;
        step.kind = Instruction::Kind::Number;
        step.value = value;
        // Whole numbers too large for 32 bits are kept as reals: 2147483648 is one.
        step.integer = integer && std::fabs(value) < 2147483648.0;
        return true;
    }

    std::string_view text_;
    std::vector<std::vector<Instruction>>& procedures_;
    std::size_t pos_ = 0;
    std::size_t tokens_ = 0;
};

// Numbers and booleans share one double; the type decides which operators accept the value. A
// boolean is held as 0 or 1, and a double represents each 32-bit integer exactly.
struct Value {
    enum class Type { Integer, Real, Boolean } type;
    double v;
};

constexpr double kMaxInteger = 2147483647.0;

// Integer results that outgrow the range turn into reals: 2147483647 plus 1 gives the real
// 2147483648. Values typed as integers therefore fit std::int32_t, which the casts in the bitwise
// operators rely on. The range is symmetric, so negating an integer gives an integer.
Value Integer(double v)
{
    return std::fabs(v) <= kMaxInteger ? Value {Value::Type::Integer, v} : Value {Value::Type::Real, v};
}

Value Real(double v)
{
    return {Value::Type::Real, v};
}

Value Boolean(bool b)
{
    return {Value::Type::Boolean, b ? 1.0 : 0.0};
}

// Holds the state of one run. Operators pop their operands before checking them, so after a
// failure the stack is partly consumed and the run cannot be resumed.
class Machine {
public:
    // Runs one procedure and calls itself for the branch a conditional selects. The stack and step
    // count are members, so a branch works on its caller's values and draws on the same step
    // limit.
    bool RunProcedure(const std::vector<std::vector<Instruction>>& procedures, int index)
    {
        for (const Instruction& step : procedures[static_cast<std::size_t>(index)]) {
            if (++steps_ > kMaxSteps)
                return false;
            switch (step.kind) {
            case Instruction::Kind::Number:
                if (!Push(step.integer ? Integer(step.value) : Real(step.value)))
                    return false;
                break;
            case Instruction::Kind::Boolean:
                if (!Push(Boolean(step.value != 0.0)))
                    return false;
                break;
            case Instruction::Kind::If:
            case Instruction::Kind::IfElse: {
                Value condition {};
                // A number does not serve as a condition, not even 0 or 1.
                if (!Pop(condition) || condition.type != Value::Type::Boolean)
                    return false;
                const bool ifElse = step.kind == Instruction::Kind::IfElse;
                // An "if" whose condition is false runs nothing; an "ifelse" runs one of its two
                // procedures either way.
                if (condition.v != 0.0 || ifElse) {
                    if (!RunProcedure(procedures, condition.v != 0.0 ? step.procedure : step.otherwise))
                        return false;
                }
                break;
            }
            case Instruction::Kind::Operator:
                if (!Apply(static_cast<Op>(static_cast<int>(step.value))))
                    return false;
                break;
            }
        }
        return true;
    }

    std::vector<Value> stack;

private:
    // Enforces the depth limit and keeps infinities and NaN off the stack, so an overflowing
    // result such as 1e200 times 1e200 fails the run here.
    bool Push(Value value)
    {
        if (stack.size() >= CZM_PdfCalculator::kMaxStack || !std::isfinite(value.v))
            return false;
        stack.push_back(value);
        return true;
    }

    bool Pop(Value& out)
    {
        if (stack.empty())
            return false;
        out = stack.back();
        stack.pop_back();
        return true;
    }

    bool PopNumber(Value& out) { return Pop(out) && out.type != Value::Type::Boolean; }

    bool PopInteger(std::int64_t& out)
    {
        Value v {};
        if (!Pop(v) || v.type != Value::Type::Integer)
            return false;
        out = static_cast<std::int64_t>(v.v);
        return true;
    }

    bool Unary(Op op)
    {
        Value a {};
        // Handled before the others because it also takes booleans: true becomes false, while an
        // integer has its bits inverted, so 5 gives -6. A real fails.
        if (op == Op::Not) {
            if (!Pop(a) || a.type == Value::Type::Real)
                return false;
            return Push(a.type == Value::Type::Boolean ? Boolean(a.v == 0.0)
                                                       : Integer(~static_cast<std::int32_t>(a.v)));
        }
        if (!PopNumber(a))
            return false;
        const bool integer = a.type == Value::Type::Integer;
        constexpr double kRadians = std::numbers::pi / 180.0;
        switch (op) {
        case Op::Abs:
            return Push(integer ? Integer(std::fabs(a.v)) : Real(std::fabs(a.v)));
        case Op::Neg:
            return Push(integer ? Integer(-a.v) : Real(-a.v));
        case Op::Ceiling:
            return Push(integer ? a : Real(std::ceil(a.v)));
        case Op::Floor:
            return Push(integer ? a : Real(std::floor(a.v)));
        case Op::Round:
            // Adding a half before taking the floor sends 2.5 to 3 and -2.5 to -2, unlike
            // std::round, which would give -3.
            return Push(integer ? a : Real(std::floor(a.v + 0.5)));  // halves go up
        case Op::Truncate:
            return Push(integer ? a : Real(std::trunc(a.v)));
        case Op::Cvi:
            // A real beyond the integer range fails here, where Integer alone would have left it a
            // real.
            return std::fabs(a.v) <= kMaxInteger && Push(Integer(std::trunc(a.v)));
        case Op::Cvr:
            return Push(Real(a.v));
        case Op::Sqrt:
            return a.v >= 0.0 && Push(Real(std::sqrt(a.v)));
        case Op::Sin:
            // Angles are in degrees, so 90 gives 1.
            return Push(Real(std::sin(a.v * kRadians)));
        case Op::Cos:
            return Push(Real(std::cos(a.v * kRadians)));
        case Op::Ln:
            return a.v > 0.0 && Push(Real(std::log(a.v)));
        case Op::Log:
            return a.v > 0.0 && Push(Real(std::log10(a.v)));
        default:
            return false;
        }
    }

    bool Binary(Op op)
    {
        Value b {};
        Value a {};
        // The second operand is on top and comes off first: in "7 2 sub" b is 2 and a is 7, giving
        // 5.
        if (!Pop(b) || !Pop(a))
            return false;
        const bool numbers = a.type != Value::Type::Boolean && b.type != Value::Type::Boolean;
        const bool integers = a.type == Value::Type::Integer && b.type == Value::Type::Integer;
        const bool booleans = a.type == Value::Type::Boolean && b.type == Value::Type::Boolean;
        switch (op) {
        case Op::Add:
            return numbers && Push(integers ? Integer(a.v + b.v) : Real(a.v + b.v));
        case Op::Sub:
            return numbers && Push(integers ? Integer(a.v - b.v) : Real(a.v - b.v));
        case Op::Mul:
            return numbers && Push(integers ? Integer(a.v * b.v) : Real(a.v * b.v));
        case Op::Div:
            // Division gives a real even for two integers: "6 3 div" leaves the real 2.
            return numbers && b.v != 0.0 && Push(Real(a.v / b.v));
        case Op::Idiv:
            // Truncates toward zero, so "-7 2 idiv" gives -3. The remainder below takes the sign
            // of the dividend, here -1, so quotient and remainder agree.
            return integers && b.v != 0.0 && Push(Integer(std::trunc(a.v / b.v)));
        case Op::Mod:
            return integers && b.v != 0.0 && Push(Integer(std::fmod(a.v, b.v)));
        case Op::Exp: {
            // A negative base with a fractional exponent gives NaN and zero to a negative power
            // gives infinity; the finite check refuses both.
            const double r = std::pow(a.v, b.v);
            return numbers && std::isfinite(r) && Push(Real(r));
        }
        case Op::Atan: {
            if (!numbers || (a.v == 0.0 && b.v == 0.0))
                return false;
            // std::atan2 answers from -180 to 180 degrees, and negative angles are moved up a full
            // turn: "-1 0 atan" gives -90, then 270.
            double degrees = std::atan2(a.v, b.v) * 180.0 / std::numbers::pi;
            return Push(Real(degrees < 0.0 ? degrees + 360.0 : degrees));
        }
        case Op::And:
        case Op::Or:
        case Op::Xor: {
            if (!booleans && !integers)
                return false;
            // Booleans are 0 or 1, so the same bit operations serve both types; the result is
            // turned back into the operands' type. "12 10 and" gives 8. A boolean mixed with an
            // integer is refused above.
            const auto x = static_cast<std::int32_t>(a.v);
            const auto y = static_cast<std::int32_t>(b.v);
            const std::int32_t r = op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x ^ y);
            return Push(booleans ? Boolean(r != 0) : Integer(r));
        }
        case Op::Bitshift: {
            if (!integers)
                return false;
            // Shifting as unsigned drops bits past the top and fills with zeros from the left: "5
            // 2 bitshift" gives 20 and "-1 -28 bitshift" gives 15.
            const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(a.v));
            const int shift = static_cast<int>(b.v);
            // C++ leaves shifts of 32 or more undefined for this type, so they are answered as 0.
            const std::uint32_t r = shift >= 32 || shift <= -32 ? 0u : shift >= 0 ? x << shift : x >> -shift;
            return Push(Integer(static_cast<std::int32_t>(r)));
        }
        case Op::Eq:
        case Op::Ne: {
            if (!numbers && !booleans)
                return false;
            // Comparing the equality with the operator negates it for Ne: for "3 4 ne" both sides
            // are false, so the result is true. An integer and a real of the same value are equal.
            return Push(Boolean((a.v == b.v) == (op == Op::Eq)));
        }
        case Op::Gt:
            return numbers && Push(Boolean(a.v > b.v));
        case Op::Ge:
            return numbers && Push(Boolean(a.v >= b.v));
        case Op::Lt:
            return numbers && Push(Boolean(a.v < b.v));
        case Op::Le:
            return numbers && Push(Boolean(a.v <= b.v));
        default:
            return false;
        }
    }

    // Stack operators are carried out here, since they move values of any type; the rest go on by
    // operand count.
    bool Apply(Op op)
    {
        switch (op) {
        case Op::Dup:
            return !stack.empty() && Push(stack.back());
        case Op::Pop: {
            Value ignored {};
            return Pop(ignored);
        }
        case Op::Exch:
            if (stack.size() < 2)
                return false;
            std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
            return true;
        case Op::Copy: {
            std::int64_t n = 0;
            if (!PopInteger(n) || n < 0 || static_cast<std::size_t>(n) > stack.size())
                return false;
            // The start is fixed before pushing, as the stack grows during the loop. With 1 2 3 on
            // the stack, "2 copy" leaves 1 2 3 2 3.
            const std::size_t from = stack.size() - static_cast<std::size_t>(n);
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                if (!Push(stack[from + i]))
                    return false;
            }
            return true;
        }
        case Op::Index: {
            std::int64_t n = 0;
            // The count is already popped here, so 0 names the value just below it and n must be
            // less than what remains.
            if (!PopInteger(n) || n < 0 || static_cast<std::size_t>(n) >= stack.size())
                return false;
            return Push(stack[stack.size() - 1 - static_cast<std::size_t>(n)]);
        }
        case Op::Roll: {
            std::int64_t j = 0;
            std::int64_t n = 0;
            if (!PopInteger(j) || !PopInteger(n) || n < 0 || static_cast<std::size_t>(n) > stack.size())
                return false;
            // Leaves early because the remainder by n below would divide by zero.
            if (n == 0)
                return true;
            // A positive j moves the n items up the stack; those pushed past the top wrap round.
            const auto first = stack.end() - n;
            // Brings any j into 0 to n - 1, since % keeps the sign of a negative j. On 1 2 3 with
            // n = 3, j = 1 gives a shift of 1 and leaves 3 1 2; j = -1 gives 2 and leaves 2 3 1.
            const std::int64_t shift = ((j % n) + n) % n;
            std::rotate(first, stack.end() - shift, stack.end());
            return true;
        }
        case Op::Abs:
        case Op::Neg:
        case Op::Ceiling:
        case Op::Floor:
        case Op::Round:
        case Op::Truncate:
        case Op::Cvi:
        case Op::Cvr:
        case Op::Sqrt:
        case Op::Sin:
        case Op::Cos:
        case Op::Ln:
        case Op::Log:
        case Op::Not:
            return Unary(op);
        default:
            return Binary(op);
        }
    }

    std::size_t steps_ = 0;
};

}  // namespace

// The parser fills the new object's own list, and a failed parse discards that object with
// whatever was written to it.
std::optional<CZM_PdfCalculator> CZM_PdfCalculator::Parse(std::string_view text)
{
    CZM_PdfCalculator calculator;
    Parser parser(text, calculator.procedures_);
    if (!parser.ParseProgram())
        return std::nullopt;
    return calculator;
}

std::optional<std::vector<double>> CZM_PdfCalculator::Run(std::span<const double> inputs,
                                                          std::size_t outputs) const
{
    // Checking the input count here matters because the inputs go onto the stack directly,
    // bypassing the limit in Push.
    if (procedures_.empty() || inputs.size() > kMaxStack)
        return std::nullopt;
    Machine machine;
    // Inputs enter as reals, so a program must apply cvi before using one with idiv, mod, index or
    // another operator that demands integers. One that is not finite counts as 0.
    for (const double input : inputs)
        machine.stack.push_back(Real(std::isfinite(input) ? input : 0.0));
    if (!machine.RunProcedure(procedures_, 0) || machine.stack.size() < outputs)
        return std::nullopt;
    std::vector<double> out;
    // Results come out in stack order, with the top value last; extra values beneath them are
    // ignored. With 3 5 on the stack and one output, the answer is 5.
    for (std::size_t i = machine.stack.size() - outputs; i < machine.stack.size(); ++i) {
        if (machine.stack[i].type == Value::Type::Boolean)
            return std::nullopt;
        out.push_back(machine.stack[i].v);
    }
    return out;
}
