// CZM_PdfCalculator: the small stack language of PDF calculator functions (type 4): numbers,
// booleans, arithmetic, comparison, bitwise and stack operators, and "if"/"ifelse" over nested
// procedures. No loops, names or dictionaries exist in it, so every program ends; the reader still
// bounds its length, the stack and the steps, since the programs come from files.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

class CZM_PdfCalculator {
public:
    /// Programs longer than this many tokens, or stacks deeper than this, are refused.
    static constexpr std::size_t kMaxTokens = 1 << 16;
    static constexpr std::size_t kMaxStack = 100;

    /// The program "{ ... }"; nothing for text that is no program (unknown operator, unbalanced
    /// braces, an "if" without its procedure).
    static std::optional<CZM_PdfCalculator> Parse(std::string_view text);

    /// Runs the program on the inputs and answers the last `outputs` values of the stack; nothing
    /// when it fails (stack underflow or overflow, a type error, too few results). Division by
    /// zero and the like fail too: a file gives no meaning to them.
    std::optional<std::vector<double>> Run(std::span<const double> inputs, std::size_t outputs) const;

    /// One step: push a number or a boolean, run an operator, or a conditional over procedures.
    struct Instruction {
        enum class Kind { Number, Boolean, Operator, If, IfElse } kind;
        double value = 0.0;  // the number, the boolean (0 or 1), or the operator's code
        bool integer = false;  // a number written without a point stays an integer
        int procedure = 0;  // If, IfElse: the procedure when true
        int otherwise = 0;  // IfElse: the procedure when false
    };

private:
    // Procedure 0 is the program; "if" and "ifelse" name the others by index.
    std::vector<std::vector<Instruction>> procedures_;
};
