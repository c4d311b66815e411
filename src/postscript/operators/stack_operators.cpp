// Operators that rearrange the operand stack itself.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

using namespace ps_operands;

namespace {

// The charge is the number of entries and is made first, so a refused charge leaves the stack as
// it was.
bool OpClear(CZM_PostscriptVM& vm)
{
    if (!vm.Spend(vm.Operands().Count())) {
        return false;
    }
    vm.Operands().Clear();
    return true;
}

// Charges for the entries counted down to the mark before removing anything; the same function
// also serves as the end operator of the CIDInit entry lists.
bool OpClearToMark(CZM_PostscriptVM& vm)
{
    if (!vm.Spend(vm.Operands().CountToMark())) {
        return false;
    }
    vm.Operands().ClearToMark();
    return true;
}

/// Copies a container's elements into the front of another of its kind; the result is the
/// written part of the destination (the destination itself for dictionaries).
bool CopyComposite(CZM_PostscriptVM& vm, const CZM_PsRef& source, const CZM_PsRef& destination)
{
    // Each branch needs both operands to be of its kind. A mixed pair, such as a string and an
    // array, falls through all three to the type error at the end.
    if (auto* from = AsPsArray(source); from != nullptr && AsPsArray(destination) != nullptr) {
        auto* to = AsPsArray(destination);
        // Checked before the first write, so a destination that is too short is left unchanged.
        if (to->Size() < from->Size()) {
            return vm.Fail(CZM_PsError::RangeCheck);
        }
        if (!vm.Spend(from->Size())) {
            return false;
        }
        for (std::size_t i = 0; i < from->Size(); ++i) {
            (void)to->PutElement(static_cast<std::int64_t>(i), from->At(i)->Duplicate());
        }
        // Only the written front is pushed: copying 3 elements into an array of 5 replaces the
        // first three, leaves the last two alone and pushes an interval of length 3.
        vm.Push(to->Interval(0, static_cast<std::int64_t>(from->Size())));
        return true;
    }
    if (auto* from = AsPsString(source); from != nullptr && AsPsString(destination) != nullptr) {
        auto* to = AsPsString(destination);
        if (to->Size() < from->Size()) {
            return vm.Fail(CZM_PsError::RangeCheck);
        }
        if (!vm.Spend(from->Size())) {
            return false;
        }
        for (std::size_t i = 0; i < from->Size(); ++i) {
            (void)to->PutCharCode(static_cast<std::int64_t>(i),
                                  from->GetCharCode(static_cast<std::int64_t>(i)));
        }
        vm.Push(to->Interval(0, static_cast<std::int64_t>(from->Size())));
        return true;
    }
    // There is no size check for dictionaries, and the values are put as they are rather than
    // duplicated as array elements are. Entries are merged in, as nothing clears the destination
    // first.
    if (auto* from = AsPsDict(source); from != nullptr && AsPsDict(destination) != nullptr) {
        auto* to = AsPsDict(destination);
        if (!vm.Spend(static_cast<std::uint64_t>(from->GetLength()))) {
            return false;
        }
        for (auto& [key, value] : from->SortedEntries()) {
            to->Put(key, value);
        }
        vm.Push(destination);
        return true;
    }
    return TypeError(vm);
}

// Two operators in one, chosen by the top entry. An integer n copies the top n entries, so `1 2 3
// 2 copy` leaves 1 2 3 2 3; anything else is taken as the destination container, with the source
// beneath it.
bool OpCopy(CZM_PostscriptVM& vm)
{
    CZM_PsOperand count;
    if (!vm.Operands().PopEntry(count)) {
        return Underflow(vm);
    }
    if (count.IsInteger()) {
        const std::int32_t n = count.Int();
        // Testing n > 0 first keeps a negative count from becoming a huge size_t in the cast. A
        // count that is zero, negative or larger than the stack copies nothing, yet the operator
        // succeeds with the count consumed.
        if (n > 0 && static_cast<std::size_t>(n) <= vm.Operands().Count()) {
            if (!vm.Spend(static_cast<std::uint64_t>(n))) {
                return false;
            }
            (void)vm.Operands().CopyTop(n);
        }
        return true;
    }
    const CZM_PsRef top = count.TakeObject();
    CZM_PsRef source;
    if (!PopAny(vm, source)) {
        return false;
    }
    return CopyComposite(vm, source, top);
}

bool OpCount(CZM_PostscriptVM& vm)
{
    // The count is read before the result is pushed, so it does not include itself.
    PushInt(vm, static_cast<std::int32_t>(vm.Operands().Count()));
    return true;
}

bool OpCountToMark(CZM_PostscriptVM& vm)
{
    const std::size_t count = vm.Operands().CountToMark();
    if (!vm.Spend(count)) {
        return false;
    }
    PushInt(vm, static_cast<std::int32_t>(count));
    return true;
}

bool OpDup(CZM_PostscriptVM& vm)
{
    // Entry 0 is the top of the stack; a failed copy is reported as an underflow.
    return vm.Operands().CopyEntry(0) ? true : Underflow(vm);
}

bool OpExch(CZM_PostscriptVM& vm)
{
    // With two entries present they are swapped in place by rolling the pair one step, without
    // taking the objects off the stack.
    if (vm.Operands().Count() >= 2) {
        return vm.Operands().Roll(2, 1);
    }
    CZM_PsRef ab[2];
    if (!PopMany(vm, ab, 2)) {
        return false;
    }
    // PopMany leaves the former top in the last slot, so pushing ab[1] before ab[0] reverses the
    // pair.
    vm.Push(std::move(ab[1]));
    vm.Push(std::move(ab[0]));
    return true;
}

// The index counts from the top once n itself is gone: after `a b c`, `0 index` copies c and `2
// index` copies a. The result of CopyEntry is ignored, so an index it refuses does not stop the
// run.
bool OpIndex(CZM_PostscriptVM& vm)
{
    CZM_PsOperand n;
    if (!PopNumber(vm, n)) {
        return false;
    }
    (void)vm.Operands().CopyEntry(n.Int());
    return true;
}

bool OpMark(CZM_PostscriptVM& vm)
{
    return vm.ExecuteObject(MakePsShared<CZM_PostscriptVM_Object_Mark>("["));
}

/// With nothing to pop the run ends, without an error code.
bool OpPop(CZM_PostscriptVM& vm)
{
    return vm.Operands().Drop();
}

// Rolls the top n entries by j steps, with j on top of n: `a b c 3 1 roll` leaves c a b. As with
// index, a roll the stack refuses does not fail the operator.
bool OpRoll(CZM_PostscriptVM& vm)
{
    CZM_PsOperand j;
    CZM_PsOperand n;
    if (!PopNumber(vm, j) || !PopNumber(vm, n)) {
        return false;
    }
    // The work is charged by the n entries involved, whatever j is. A negative n must not reach
    // the cast, where it would turn into an enormous charge.
    if (n.Int() > 0 && !vm.Spend(static_cast<std::uint64_t>(n.Int()))) {
        return false;
    }
    (void)vm.Operands().Roll(n.Int(), j.Int());
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"clear", OpClear},
    {"cleartomark", OpClearToMark},
    {"copy", OpCopy},
    {"count", OpCount},
    {"counttomark", OpCountToMark},
    {"dup", OpDup},
    {"exch", OpExch},
    {"index", OpIndex},
    {"mark", OpMark},
    {"pop", OpPop},
    {"roll", OpRoll},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> StackOperators()
{
    return kOperators;
}
