// The interpreter's error codes. A failing operator sets one in its context and answers false;
// the codes carry no message text of their own.
#pragma once

#include <cstdint>

enum class CZM_PsError : std::int32_t {
    None = 0,
    TypeCheck = 2,  // an operand of the wrong kind; a "]" without "["
    StackUnderflow = 3,  // too few operands; the input ended while the run went on
    RangeCheck = 6,  // an index or count outside its container
    Undefined = 7,  // `load` of a key no dictionary holds
    Quit = 8,
    Exit = 9,  // `exit` outside every loop
    Stop = 10,  // `stop` outside every `stopped`
    LimitCheck = 11,  // nesting, work or memory beyond the interpreter's limits
    UndefinedResult = 12,  // integer division by zero
    SyntaxError = 13,  // a token the scanner cannot read
    Refused = 14,  // a kind of file the importer declines to run
    NoCurrentPoint = 15,  // a relative or joining path segment with no current point
};
