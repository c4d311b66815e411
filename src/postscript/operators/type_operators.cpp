// Operators that inspect and convert objects: types, the literal and executable attribute, the
// recorded access level, and conversions between numbers, names and strings. Numbers become
// text without regard to the locale.
#include "foundation/strings/ascii_case.h"
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace ps_operands;

namespace {

/// A real in the fewest significant digits (six at least) that read back as the same number,
/// exponent form for the very small and large, always with a decimal point in the digits:
/// 2.5, 1.0, 0.3, 1.0e-05. Reals are single precision, so a value a float holds is read back
/// as a float.
std::string FormatReal(double value)
{
    char buffer[64];
    const bool single = std::fabs(value) <= std::numeric_limits<float>::max();
    std::to_chars_result written {};
    for (int digits = 6; digits <= 17; ++digits) {
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
        double back = 0.0;
        (void)std::from_chars(buffer, written.ptr, back);
        if (!std::isfinite(value)
            || (single ? static_cast<float>(back) == static_cast<float>(value) : back == value)) {
            break;
        }
    }
    std::string text(buffer, written.ptr);
    if (std::isfinite(value) && text.find('.') == std::string::npos) {
        const std::size_t exponent = text.find('e');
        text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    }
    return text;
}

bool OpType(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    static constexpr std::string_view names[] = {
        "",           "booleantype",     "fonttype", "integertype", "marktype", "nametype",
        "nulltype",   "operatortype",    "realtype", "arraytype",   "dicttype", "filetype",
        "gstatetype", "packedarraytype", "savetype", "stringtype",
    };
    const auto kind = static_cast<std::size_t>(object->GetKind());
    vm.Push(MakePsName(std::string(kind < std::size(names) ? names[kind] : "")));
    return true;
}

bool SetExecutable(CZM_PostscriptVM& vm, bool executable)
{
    CZM_PsRef object = vm.Pop();
    if (!object) {
        return executable ? Underflow(vm) : true;
    }
    CZM_PsRef result = OwnCopy(object);
    result->SetExecutable(executable);
    vm.Push(std::move(result));
    return true;
}

bool OpCvlit(CZM_PostscriptVM& vm)
{
    return SetExecutable(vm, false);
}

bool OpCvx(CZM_PostscriptVM& vm)
{
    return SetExecutable(vm, true);
}

bool OpXCheck(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    PushBool(vm, object->IsExecutable());
    return true;
}

template <CZM_PsAccess Level> bool SetAccess(CZM_PostscriptVM& vm)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr) {
        return Underflow(vm);
    }
    (*top)->SetAccess(Level);
    return true;
}

bool OpRCheck(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    const CZM_PsAccess access = object->GetAccess();
    PushBool(vm, access == CZM_PsAccess::Unlimited || access == CZM_PsAccess::ReadOnly);
    return true;
}

bool OpWCheck(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    PushBool(vm, object->GetAccess() == CZM_PsAccess::Unlimited);
    return true;
}

bool PopConvertible(CZM_PostscriptVM& vm, CZM_PsRef& object)
{
    if (!PopAny(vm, object)) {
        return false;
    }
    return object->IsNumber() || object->Is(CZM_PsKind::String) ? true : TypeError(vm);
}

bool OpCvi(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopConvertible(vm, object)) {
        return false;
    }
    PushInt(vm, object->GetInt());
    return true;
}

bool OpCvr(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopConvertible(vm, object)) {
        return false;
    }
    PushReal(vm, object->GetReal());
    return true;
}

/// A name of the text of a string, or of a number (whose text is empty).
bool OpCvn(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopConvertible(vm, object)) {
        return false;
    }
    vm.Push(MakePsName(object->ToText(), object->IsExecutable()));
    return true;
}

/// The number with printf's "%" + conversion, of its integer value.
std::string FormatInteger(std::int32_t value, const char* format)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

/// Writes the text over the string from its start (a shorter string grows to it) and pushes the
/// part of the string that holds the text, sharing its characters: programs take the length of
/// what a conversion gives to build names and place text.
void WriteInto(CZM_PostscriptVM& vm, const CZM_PsRef& target, const std::string& text)
{
    target->SetText(text);
    const CZM_PostscriptVM_Object_String* string = AsPsString(target);
    if (string != nullptr && string->Size() > text.size()) {
        vm.Push(string->Interval(0, static_cast<std::int64_t>(text.size())));
        return;
    }
    vm.Push(target);
}

/// Radix 10 writes the number as cvs does; any other radix from 2 to 36 the digits (upper-case
/// letters past 9) of its integer value as an unsigned 32-bit number.
bool OpCvrs(CZM_PostscriptVM& vm)
{
    CZM_PsRef target;
    CZM_PsRef radix;
    CZM_PsRef number;
    if (!PopAny(vm, target)) {
        return false;
    }
    if (!target->Is(CZM_PsKind::String)) {
        return TypeError(vm);
    }
    if (!PopNumber(vm, radix) || !PopNumber(vm, number)) {
        return false;
    }
    if (!radix->Is(CZM_PsKind::Integer)) {
        return TypeError(vm);
    }
    const std::int32_t base = radix->GetInt();
    if (base < 2 || base > 36) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    std::string text;
    if (base == 10) {
        text = number->Is(CZM_PsKind::Integer) ? FormatInteger(number->GetInt(), "%d")
                                               : FormatReal(number->GetReal());
    } else {
        char buffer[40];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer,
                                           static_cast<std::uint32_t>(number->GetInt()), base);
        text.assign(buffer, written.ptr);
        for (char& c : text) {
            c = static_cast<char>(AsciiToUpper(static_cast<unsigned char>(c)));
        }
    }
    WriteInto(vm, target, text);
    return true;
}

bool OpCvs(CZM_PostscriptVM& vm)
{
    CZM_PsRef target;
    CZM_PsRef value;
    if (!PopAny(vm, target)) {
        return false;
    }
    if (!target->Is(CZM_PsKind::String)) {
        return TypeError(vm);
    }
    if (!PopAny(vm, value)) {
        return false;
    }
    std::string text;
    switch (value->GetKind()) {
    case CZM_PsKind::Boolean:
        text = value->GetInt() != 0 ? "true" : "false";
        break;
    case CZM_PsKind::Integer:
        text = FormatInteger(value->GetInt(), "%d");
        break;
    case CZM_PsKind::Real:
        text = FormatReal(value->GetReal());
        break;
    case CZM_PsKind::Name:
    case CZM_PsKind::Operator:
    case CZM_PsKind::String:
        text = value->ToText();
        break;
    default:
        text = "-nostringval-";
        break;
    }
    WriteInto(vm, target, text);
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"type", OpType},
    {"cvlit", OpCvlit},
    {"cvx", OpCvx},
    {"xcheck", OpXCheck},
    {"executeonly", SetAccess<CZM_PsAccess::ExecuteOnly>},
    {"noaccess", SetAccess<CZM_PsAccess::None>},
    {"readonly", SetAccess<CZM_PsAccess::ReadOnly>},
    {"rcheck", OpRCheck},
    {"wcheck", OpWCheck},
    {"cvi", OpCvi},
    {"cvn", OpCvn},
    {"cvr", OpCvr},
    {"cvrs", OpCvrs},
    {"cvs", OpCvs},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> TypeOperators()
{
    return kOperators;
}
