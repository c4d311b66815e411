// Operators that run procedures conditionally or repeatedly, leave loops and stop execution.
//
// Procedures run as nested calls. `exit` and `stop` unwind by answering false with a flag set:
// the innermost loop takes `exit` (and goes on after itself), `stopped` takes `stop` and every
// error but `quit` and the interpreter's limits.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <vector>

using namespace ps_operands;

namespace {

/// After a pass of a loop answered false: true when the loop ends normally (an `exit`), false
/// when the failure goes on outward.
bool LeaveLoop(CZM_PostscriptVM& vm)
{
    if (vm.exitFlag) {
        vm.exitFlag = false;
        return true;
    }
    return false;
}

bool OpExec(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    if (object->IsExecutable()) {
        return vm.ExecuteValue(object);
    }
    vm.Push(std::move(object));
    return true;
}

bool OpIf(CZM_PostscriptVM& vm)
{
    CZM_PsRef procedure;
    bool condition = false;
    if (!PopProcedure(vm, procedure) || !PopBoolean(vm, condition)) {
        return false;
    }
    return condition ? vm.ExecuteValue(procedure) : true;
}

bool OpIfElse(CZM_PostscriptVM& vm)
{
    CZM_PsRef otherwise;
    CZM_PsRef then;
    bool condition = false;
    if (!PopProcedure(vm, otherwise) || !PopProcedure(vm, then) || !PopBoolean(vm, condition)) {
        return false;
    }
    return vm.ExecuteValue(condition ? then : otherwise);
}

bool OpFor(CZM_PostscriptVM& vm)
{
    CZM_PsRef procedure;
    CZM_PsRef limit;
    CZM_PsRef increment;
    CZM_PsRef initial;
    if (!PopProcedure(vm, procedure) || !PopNumber(vm, limit) || !PopNumber(vm, increment)
        || !PopNumber(vm, initial)) {
        return false;
    }
    vm.exitFlag = false;
    if (initial->Is(CZM_PsKind::Integer) && increment->Is(CZM_PsKind::Integer)
        && limit->Is(CZM_PsKind::Integer)) {
        const std::int64_t step = increment->GetInt();
        const std::int64_t end = limit->GetInt();
        for (std::int64_t i = initial->GetInt(); step > 0 ? i <= end : i >= end; i += step) {
            PushInt(vm, static_cast<std::int32_t>(i));
            if (!vm.ExecuteValue(procedure)) {
                return LeaveLoop(vm);
            }
        }
        return true;
    }
    const double step = increment->GetReal();
    const double end = limit->GetReal();
    for (double v = initial->GetReal(); step > 0 ? v <= end : v >= end; v += step) {
        PushReal(vm, v);
        if (!vm.ExecuteValue(procedure)) {
            return LeaveLoop(vm);
        }
    }
    return true;
}

bool OpRepeat(CZM_PostscriptVM& vm)
{
    CZM_PsRef procedure;
    CZM_PsRef count;
    if (!PopProcedure(vm, procedure) || !PopNumber(vm, count)) {
        return false;
    }
    vm.exitFlag = false;
    for (std::int32_t i = 0; i < count->GetInt(); ++i) {
        if (!vm.ExecuteValue(procedure)) {
            return LeaveLoop(vm);
        }
    }
    return true;
}

bool OpLoop(CZM_PostscriptVM& vm)
{
    CZM_PsRef procedure;
    if (!PopProcedure(vm, procedure)) {
        return false;
    }
    vm.exitFlag = false;
    // The step limit of the context ends a loop that never exits.
    for (;;) {
        if (!vm.ExecuteValue(procedure)) {
            return LeaveLoop(vm);
        }
    }
}

bool OpExit(CZM_PostscriptVM& vm)
{
    vm.exitFlag = true;
    return false;
}

bool OpStop(CZM_PostscriptVM& vm)
{
    vm.stopFlag = true;
    return false;
}

bool OpStopped(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    const CZM_PsError before = vm.GetError();
    if (vm.ExecuteValue(object)) {
        PushBool(vm, false);
        return true;
    }
    const CZM_PsError error = vm.GetError();
    if (error == CZM_PsError::Quit || error == CZM_PsError::LimitCheck || error == CZM_PsError::Refused) {
        return false;
    }
    if (vm.exitFlag) {
        // An `exit` with no loop inside the stopped context: the language's invalid exit.
        vm.exitFlag = false;
    }
    vm.stopFlag = false;
    vm.SetError(before);
    PushBool(vm, true);
    return true;
}

bool OpQuit(CZM_PostscriptVM& vm)
{
    return vm.Fail(CZM_PsError::Quit);
}

bool OpNothing(CZM_PostscriptVM&)
{
    return true;
}

/// Replaces every executable name of the procedure (and of the procedures inside it) that
/// names an operator by that operator, so a later redefinition of the name does not change what
/// the procedure does: `/fill {fill} bind def` then calls the operator, not itself. A name
/// that only a short alias resolves ("f" for fill) is left alone: the file may define it later.
/// Every
/// procedure visited counts as work, since shared inner procedures are visited once per use;
/// false once the steps are spent.
bool BindProcedure(CZM_PostscriptVM& vm, CZM_PostscriptVM_Object_Array& procedure, int depth)
{
    if (depth > CZM_PostscriptVM::kMaxDepth || procedure.GetAccess() != CZM_PsAccess::Unlimited) {
        return true;
    }
    if (!vm.Spend(procedure.Size() + CZM_PostscriptVM::kElementsPerStep)) {
        return false;
    }
    for (std::size_t i = 0; i < procedure.Size(); ++i) {
        const CZM_PsRef& element = procedure.At(i);
        if (element->Is(CZM_PsKind::Name) && element->IsExecutable()) {
            const CZM_PsRef* value = vm.GetDictStack().LookupDefined(element->Text());
            if (value != nullptr && (*value)->Is(CZM_PsKind::Operator)) {
                (void)procedure.PutElement(static_cast<std::int64_t>(i), *value);
            }
        } else if (element->IsProcedure()
                   && !BindProcedure(vm, static_cast<CZM_PostscriptVM_Object_Array&>(*element), depth + 1)) {
            return false;
        }
    }
    return true;
}

bool OpBind(CZM_PostscriptVM& vm)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr) {
        return Underflow(vm);
    }
    if (!(*top)->IsProcedure()) {
        return TypeError(vm);
    }
    return BindProcedure(vm, static_cast<CZM_PostscriptVM_Object_Array&>(**top), 0);
}

bool OpUsertime(CZM_PostscriptVM& vm)
{
    PushInt(vm, 0);
    return true;
}

bool OpNull(CZM_PostscriptVM& vm)
{
    vm.Push(MakePsNull());
    return true;
}

bool OpVersion(CZM_PostscriptVM& vm)
{
    vm.Push(MakePsString("1.0"));
    return true;
}

/// Prologues ask which interpreter runs them, as in `product (Name) search`, to work around the
/// faults of one; this one is none of those they know.
bool OpProduct(CZM_PostscriptVM& vm)
{
    vm.Push(MakePsString("Marlo"));
    return true;
}

bool OpRevision(CZM_PostscriptVM& vm)
{
    PushInt(vm, 1);
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"exec", OpExec},
    {"if", OpIf},
    {"ifelse", OpIfElse},
    {"for", OpFor},
    {"repeat", OpRepeat},
    {"loop", OpLoop},
    {"exit", OpExit},
    {"stop", OpStop},
    {"break", OpStop},
    {"stopped", OpStopped},
    {"countexecstack", OpNothing},
    {"execstack", OpNothing},
    {"quit", OpQuit},
    {"start", OpNothing},
    {"bind", OpBind},
    {"null", OpNull},
    {"usertime", OpUsertime},
    {"version", OpVersion},
    {"product", OpProduct},
    {"revision", OpRevision},
    {"annotatepage", OpNothing},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> ControlOperators()
{
    return kOperators;
}
