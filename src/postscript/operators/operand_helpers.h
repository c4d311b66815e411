// Operand handling shared by the operator families: operands are popped top first and consumed
// whatever happens; a missing one is StackUnderflow, one of the wrong kind TypeCheck.
#pragma once

#include "postscript/postscript_vm.h"

#include <cstdint>
#include <memory>

namespace ps_operands {

inline bool Underflow(CZM_PostscriptVM& vm)
{
    return vm.Fail(CZM_PsError::StackUnderflow);
}

inline bool TypeError(CZM_PostscriptVM& vm)
{
    return vm.Fail(CZM_PsError::TypeCheck);
}

/// Pops the top operand; false (StackUnderflow) on an empty stack.
inline bool PopAny(CZM_PostscriptVM& vm, CZM_PsRef& out)
{
    out = vm.Pop();
    return out ? true : Underflow(vm);
}

/// Pops n operands of any kind; out[0] is the deepest.
inline bool PopMany(CZM_PostscriptVM& vm, CZM_PsRef* out, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        if (!PopAny(vm, out[i])) {
            return false;
        }
    }
    return true;
}

/// Pops and drops n operands.
inline bool Consume(CZM_PostscriptVM& vm, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!vm.Pop()) {
            return Underflow(vm);
        }
    }
    return true;
}

/// Pops a number (integer or real); other kinds are TypeCheck.
inline bool PopNumber(CZM_PostscriptVM& vm, CZM_PsRef& out)
{
    if (!PopAny(vm, out)) {
        return false;
    }
    return out->IsNumber() ? true : TypeError(vm);
}

/// Pops a number as the stack holds it, by value or as an object; other kinds are TypeCheck.
inline bool PopNumber(CZM_PostscriptVM& vm, CZM_PsOperand& out)
{
    if (!vm.Operands().PopEntry(out)) {
        return Underflow(vm);
    }
    return out.IsNumber() ? true : TypeError(vm);
}

inline bool PopNumber(CZM_PostscriptVM& vm, double& out)
{
    bool number = false;
    if (!vm.Operands().PopReal(out, number)) {
        return Underflow(vm);
    }
    return number ? true : TypeError(vm);
}

/// Pops n numbers, checked; out[0] is the deepest.
inline bool PopNumbers(CZM_PostscriptVM& vm, double* out, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        if (!PopNumber(vm, out[i])) {
            return false;
        }
    }
    return true;
}

/// Pops n operands read as numbers without a kind check (a non-number reads 0).
inline bool PopReals(CZM_PostscriptVM& vm, double* out, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        bool number = false;
        if (!vm.Operands().PopReal(out[i], number)) {
            return Underflow(vm);
        }
    }
    return true;
}

/// Pops an executable array.
inline bool PopProcedure(CZM_PostscriptVM& vm, CZM_PsRef& out)
{
    if (!PopAny(vm, out)) {
        return false;
    }
    return out->IsProcedure() ? true : TypeError(vm);
}

/// An operand of the kind given (TypeCheck for another).
inline bool PopOfKind(CZM_PostscriptVM& vm, CZM_PsKind kind, CZM_PsRef& out)
{
    if (!PopAny(vm, out)) {
        return false;
    }
    return out->Is(kind) ? true : TypeError(vm);
}

inline bool PopBoolean(CZM_PostscriptVM& vm, bool& out)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    if (!object->Is(CZM_PsKind::Boolean)) {
        return TypeError(vm);
    }
    out = object->GetInt() != 0;
    return true;
}

/// A matrix operand: an array of at least six elements (TypeCheck, RangeCheck otherwise).
inline bool CheckMatrix(CZM_PostscriptVM& vm, const CZM_PsRef& object)
{
    const auto* array = AsPsArray(object);
    if (array == nullptr) {
        return TypeError(vm);
    }
    return array->Size() >= 6 ? true : vm.Fail(CZM_PsError::RangeCheck);
}

inline void PushInt(CZM_PostscriptVM& vm, std::int32_t value)
{
    vm.Operands().PushNumber({.integer = value});
}

inline void PushReal(CZM_PostscriptVM& vm, double value)
{
    vm.Operands().PushNumber({.real = true, .value = value});
}

inline void PushBool(CZM_PostscriptVM& vm, bool value)
{
    vm.Push(MakePsBool(value));
}

/// The executable flag of a value kind is per copy: a number inside a procedure is not changed
/// by `cvx` of what a run pushed from it.
inline CZM_PsRef OwnCopy(const CZM_PsRef& object)
{
    switch (object->GetKind()) {
    case CZM_PsKind::Boolean:
    case CZM_PsKind::Integer:
    case CZM_PsKind::Real:
    case CZM_PsKind::Null:
    case CZM_PsKind::Mark:
    case CZM_PsKind::Name:
    case CZM_PsKind::Operator:
        return object->Duplicate();
    default:
        return object;
    }
}

}  // namespace ps_operands
