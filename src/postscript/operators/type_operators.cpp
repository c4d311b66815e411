// Operators that inspect and convert objects: types, the literal and executable attribute, the
// recorded access level, and conversions between numbers, names and strings. Numbers become
// text without regard to the locale.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <charconv>

using namespace ps_operands;

namespace {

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

bool OpCvn(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    if (!object->IsText()) {
        return TypeError(vm);
    }
    vm.Push(MakePsName(object->ToText(), object->IsExecutable()));
    return true;
}

std::string FormatUnsigned(std::int32_t value, int base, bool upper)
{
    char buffer[40];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(value), base);
    std::string text(buffer, result.ptr);
    if (upper) {
        for (char& c : text) {
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    return text;
}

/// Writes the text over the string from its start and pushes the part written (the language's
/// result); a string too short for the text is RangeCheck.
bool WriteInto(CZM_PostscriptVM& vm, const CZM_PsRef& target, const std::string& text)
{
    auto* string = AsPsString(target);
    if (string->Size() < text.size()) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    string->SetText(text);
    vm.Push(string->Interval(0, static_cast<std::int64_t>(text.size())));
    return true;
}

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
    const std::int32_t base = radix->GetInt();
    if (base < 2 || base > 36) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    std::string text;
    if (base == 10) {
        text = number->Is(CZM_PsKind::Integer) ? std::to_string(number->GetInt())
                                               : FormatPsReal(number->GetReal());
    } else {
        text = FormatUnsigned(number->GetInt(), base, true);
    }
    return WriteInto(vm, target, text);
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
        text = std::to_string(value->GetInt());
        break;
    case CZM_PsKind::Real:
        text = FormatPsReal(value->GetReal());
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
    return WriteInto(vm, target, text);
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
