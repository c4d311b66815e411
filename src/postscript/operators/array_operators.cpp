// Operators that make, read and write arrays, procedures, strings and (for the polymorphic ones)
// dictionaries.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <algorithm>

using namespace ps_operands;

namespace {

/// Arrays and strings longer than this are refused (LimitCheck): no drawing needs them, and a
/// file asking for billions of cells must not exhaust memory.
constexpr std::int64_t kMaxArrayLength = 1 << 20;
// 1 << 24 is 16,777,216 characters, sixteen times the array limit of 1,048,576. A request of
// exactly the limit still passes, because both checks use ">".
constexpr std::int64_t kMaxStringLength = 1 << 24;

/// The value of container[key], pushed; shared with the container.
bool Get(CZM_PostscriptVM& vm, const CZM_PsRef& container, const CZM_PsRef& key)
{
    // The container's kind decides how the key is read: arrays and strings take it as an integer
    // index, a dictionary looks the object itself up.
    switch (container->GetKind()) {
    case CZM_PsKind::Name: {
        // A name stands for the dictionary found under it on the dictionary stack. The second call
        // receives that dictionary, so this recursion goes one level deep.
        const CZM_PsDictRef dict = vm.GetDictStack().FindByName(container->Text());
        if (!dict) {
            return TypeError(vm);
        }
        return Get(vm, dict, key);
    }
    case CZM_PsKind::Dict: {
        // A missing key gives a null object instead of an error, so a caller can't tell it from a
        // key whose stored value is null.
        const CZM_PsRef* value = AsPsDict(container)->Lookup(*key);
        vm.Push(value != nullptr ? *value : MakePsNull());
        return true;
    }
    // Reading from null gives null again, so a chain such as "d /a get /b get" runs through when
    // /a is missing: the first get leaves null and the second passes it on.
    case CZM_PsKind::Null:
        vm.Push(MakePsNull());
        return true;
    case CZM_PsKind::Array: {
        CZM_PsRef element = AsPsArray(container)->GetElement(key->GetInt());
        if (!element) {
            return vm.Fail(CZM_PsError::RangeCheck);
        }
        vm.Push(std::move(element));
        return true;
    }
    case CZM_PsKind::String: {
        const auto* string = AsPsString(container);
        const std::int64_t index = key->GetInt();
        if (index < 0 || static_cast<std::size_t>(index) >= string->Size()) {
            return vm.Fail(CZM_PsError::RangeCheck);
        }
        // The mask keeps the result within 0 to 255 even for a code held as a signed character:
        // -23 & 0xFF is 233.
        PushInt(vm, string->GetCharCode(index) & 0xFF);
        return true;
    }
    default:
        return TypeError(vm);
    }
}

// Writes into the container itself, so everyone who holds the same object sees the change. Nothing
// is pushed. Unlike Get, a name is not resolved to a dictionary here and ends in a type error.
bool Put(CZM_PostscriptVM& vm, const CZM_PsRef& container, const CZM_PsRef& key, CZM_PsRef value)
{
    switch (container->GetKind()) {
    // A write to null is dropped without an error, the counterpart of Get reading null from null.
    case CZM_PsKind::Null:
        return true;
    case CZM_PsKind::Array:
        return AsPsArray(container)->PutElement(key->GetInt(), std::move(value))
            ? true
            : vm.Fail(CZM_PsError::RangeCheck);
    case CZM_PsKind::Dict:
        // Only the dictionary branch charges the machine, and does so before the entry goes in.
        // Array and string writes replace a cell that already exists.
        if (!vm.Charge(1)) {
            return false;
        }
        AsPsDict(container)->Put(key, std::move(value));
        return true;
    case CZM_PsKind::String:
        return AsPsString(container)->PutCharCode(key->GetInt(), value->GetInt())
            ? true
            : vm.Fail(CZM_PsError::RangeCheck);
    default:
        return TypeError(vm);
    }
}

bool OpGet(CZM_PostscriptVM& vm)
{
    // PopMany fills the array in the order the operands were pushed: for "[7 8 9] 1 get", ck[0] is
    // the array and ck[1] the index, and 8 is pushed.
    CZM_PsRef ck[2];
    return PopMany(vm, ck, 2) && Get(vm, ck[0], ck[1]);
}

bool OpPut(CZM_PostscriptVM& vm)
{
    CZM_PsRef ckv[3];
    return PopMany(vm, ckv, 3) && Put(vm, ckv[0], ckv[1], std::move(ckv[2]));
}

bool OpLength(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    // No kind is refused here; the object's own GetLength gives the answer.
    PushInt(vm, object->GetLength());
    return true;
}

/// Runs the procedure once per element; `exit` ends the loop, a failure ends it and is passed on.
bool OpForAll(CZM_PostscriptVM& vm)
{
    CZM_PsRef procedure;
    CZM_PsRef container;
    // The procedure lies on top of the container, so it has to be popped first.
    if (!PopProcedure(vm, procedure) || !PopAny(vm, container)) {
        return false;
    }
    // One turn of the loop: pushes what the element contributes, then runs the procedure. False
    // means the walk must stop, whether through `exit` or a failure.
    auto pass = [&](auto&& pushElement) {
        pushElement();
        if (vm.ExecuteValue(procedure)) {
            return true;
        }
        return false;
    };
    // Called once a turn has returned false, to tell `exit` from a failure. Clearing the flag
    // makes `exit` end this loop alone; left set, it would still be seen by whatever loop encloses
    // this one.
    auto finish = [&]() {
        if (vm.exitFlag) {
            vm.exitFlag = false;
            return true;
        }
        return false;
    };
    if (const auto* array = AsPsArray(container)) {
        // Holds the array while the procedure runs, which may drop every other reference to it.
        const CZM_PsRef keep = container;  // NOLINT(performance-unnecessary-copy-initialization)
        // Size and element are read afresh on each turn, so a change the procedure makes to a
        // later element is seen when the walk gets there. An empty array runs nothing and
        // succeeds.
        for (std::size_t i = 0; i < array->Size(); ++i) {
            if (!pass([&] { vm.Push(array->At(i)->Duplicate()); })) {
                return finish();
            }
        }
    } else if (const auto* string = AsPsString(container)) {
        // The characters as they are now: the procedure may change the string.
        const std::string text = string->ToText();
        for (char c : text) {
            // The cast avoids negative codes where char is signed: byte 0xE9 is pushed as 233, not
            // -23.
            if (!pass([&] { PushInt(vm, static_cast<std::uint8_t>(c)); })) {
                return finish();
            }
        }
    } else if (const auto* dict = AsPsDict(container)) {
        // The whole walk is paid for before the entries are copied, so a refusal comes before the
        // work of the snapshot.
        if (!vm.Spend(static_cast<std::uint64_t>(dict->GetLength()))) {
            return false;
        }
        // A snapshot of the entries, so the walk is linear and safe while the procedure changes
        // the dictionary.
        for (const auto& entry : dict->SortedEntries()) {
            if (!pass([&] {
                    // The key goes below the value, so the procedure finds the value on top.
                    vm.Push(entry.first);
                    vm.Push(entry.second->Duplicate());
                })) {
                return finish();
            }
        }
    } else {
        return TypeError(vm);
    }
    return true;
}

bool OpGetInterval(CZM_PostscriptVM& vm)
{
    CZM_PsRef cic[3];
    if (!PopMany(vm, cic, 3)) {
        return false;
    }
    const std::int64_t index = cic[1]->GetInt();
    const std::int64_t count = cic[2]->GetInt();
    CZM_PsRef interval;
    if (const auto* array = AsPsArray(cic[0])) {
        // Index and count select a run of elements: "(abcdef) 2 3 getinterval" gives (cde). A run
        // that doesn't fit comes back as a null reference and becomes the range error below.
        interval = array->Interval(index, count);
    } else if (const auto* string = AsPsString(cic[0])) {
        interval = string->Interval(index, count);
    } else {
        return TypeError(vm);
    }
    if (!interval) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    vm.Push(std::move(interval));
    return true;
}

// Copies in two passes, reading all of the source and then writing the target. Every check comes
// before the first write, so a refused call leaves the target unchanged.
bool OpPutInterval(CZM_PostscriptVM& vm)
{
    CZM_PsRef tis[3];
    if (!PopMany(vm, tis, 3)) {
        return false;
    }
    const CZM_PsRef& target = tis[0];
    const std::int64_t index = tis[1]->GetInt();
    const CZM_PsRef& source = tis[2];
    const std::int64_t length = source->GetLength();
    if (!(AsPsArray(source) || AsPsString(source)) || !(AsPsArray(target) || AsPsString(target))) {
        return TypeError(vm);
    }
    // The run must end within the target, which never grows. For a target of 5 and a source of 2,
    // index 3 passes (3 + 2 = 5) and index 4 fails (6 > 5). An empty source may sit at the very
    // end.
    if (index < 0 || index + length > target->GetLength()) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    if (!vm.Spend(static_cast<std::uint64_t>(length))) {
        return false;
    }
    // Elements or characters are read first, so a source overlapping its target copies right.
    std::vector<CZM_PsRef> values;
    values.reserve(static_cast<std::size_t>(length));
    for (std::int64_t j = 0; j < length; ++j) {
        if (const auto* array = AsPsArray(source)) {
            values.push_back(array->At(static_cast<std::size_t>(j)));
        } else {
            // Characters travel as integer objects, so the two kinds can be mixed: a string put
            // into an array leaves character codes there, and an array put into a string has its
            // elements read as integers.
            values.push_back(MakePsInt(AsPsString(source)->GetCharCode(j)));
        }
    }
    // With [1 2 3 4] and its first three elements put at index 1, the result is 1 1 2 3. Writing
    // while reading shared cells would carry the first element along and give 1 1 1 1.
    for (std::int64_t j = 0; j < length; ++j) {
        if (auto* array = AsPsArray(target)) {
            (void)array->PutElement(index + j, std::move(values[static_cast<std::size_t>(j)]));
        } else {
            (void)AsPsString(target)->PutCharCode(index + j, values[static_cast<std::size_t>(j)]->GetInt());
        }
    }
    return true;
}

bool OpArray(CZM_PostscriptVM& vm)
{
    CZM_PsRef n;
    if (!PopAny(vm, n)) {
        return false;
    }
    const std::int64_t count = n->GetInt();
    if (count < 0) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    if (count > kMaxArrayLength) {
        return vm.Fail(CZM_PsError::LimitCheck);
    }
    auto array = vm.MakeArray(static_cast<std::size_t>(count));
    if (!array) {
        return false;
    }
    vm.Push(std::move(array));
    return true;
}

bool OpAload(CZM_PostscriptVM& vm)
{
    CZM_PsRef operand;
    if (!PopAny(vm, operand)) {
        return false;
    }
    const auto* array = AsPsArray(operand);
    if (array == nullptr) {
        return TypeError(vm);
    }
    if (!vm.Spend(array->Size())) {
        return false;
    }
    // The first element ends up deepest and the array itself on top: "[5 6] aload" leaves 5 6 [5
    // 6]. `operand` is moved only after the loop because `array` points into the object it holds.
    for (std::size_t i = 0; i < array->Size(); ++i) {
        vm.Push(array->At(i));
    }
    vm.Push(std::move(operand));
    return true;
}

bool OpAstore(CZM_PostscriptVM& vm)
{
    CZM_PsRef operand;
    if (!PopAny(vm, operand)) {
        return false;
    }
    auto* array = AsPsArray(operand);
    if (array == nullptr) {
        return TypeError(vm);
    }
    // The array's own length says how many operands are taken; an empty array takes none and is
    // pushed back.
    const std::size_t n = array->Size();
    if (!vm.Spend(n)) {
        return false;
    }
    // This check must precede TakeFrom, whose start Count() - n would otherwise fall below zero.
    // When operands are short, the rest of the stack is dropped before the error is raised.
    if (vm.Operands().Count() < n) {
        vm.Operands().Clear();
        return Underflow(vm);
    }
    // The values keep their stack order, deepest first: "5 6 7" stored into a three-element array
    // puts 5 at index 0 and 7 at index 2.
    std::vector<CZM_PsRef> values = vm.Operands().TakeFrom(vm.Operands().Count() - n);
    for (std::size_t i = 0; i < n; ++i) {
        (void)array->PutElement(static_cast<std::int64_t>(i), std::move(values[i]));
    }
    vm.Push(std::move(operand));
    return true;
}

bool OpString(CZM_PostscriptVM& vm)
{
    CZM_PsRef n;
    if (!PopAny(vm, n)) {
        return false;
    }
    // The length must be an integer object; a real such as 3.0 is a type error.
    if (!n->Is(CZM_PsKind::Integer)) {
        return TypeError(vm);
    }
    const std::int64_t count = n->GetInt();
    if (count < 0) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    if (count > kMaxStringLength) {
        return vm.Fail(CZM_PsError::LimitCheck);
    }
    auto string = vm.MakeString(static_cast<std::size_t>(count));
    if (!string) {
        return false;
    }
    vm.Push(std::move(string));
    return true;
}

/// string seek -> post match pre true, or string false (anchorsearch gives no pre): the pieces are
/// intervals of the string searched, sharing its characters.
bool Search(CZM_PostscriptVM& vm, bool anchored)
{
    CZM_PsRef ss[2];
    if (!PopMany(vm, ss, 2)) {
        return false;
    }
    const auto* string = AsPsString(ss[0]);
    const auto* sought = AsPsString(ss[1]);
    if (string == nullptr || sought == nullptr) {
        return TypeError(vm);
    }
    // Both views look into the strings held by `ss`, so those references must stay in place until
    // the search is done.
    const std::string_view text = string->View();
    const std::string_view seek = sought->View();
    if (!vm.Spend(text.size() + seek.size())) {
        return false;
    }
    // An anchored search accepts a match at offset 0 only. An empty `seek` matches there in both
    // modes, giving an empty match.
    const std::size_t at = anchored ? (text.starts_with(seek) ? 0 : std::string_view::npos) : text.find(seek);
    if (at == std::string_view::npos) {
        vm.Push(std::move(ss[0]));
        PushBool(vm, false);
        return true;
    }
    const auto start = static_cast<std::int64_t>(at);
    const auto length = static_cast<std::int64_t>(seek.size());
    const auto end = start + length;
    // Pushed from the deepest up. For (abcabc) and (bc), `at` is 1 and `end` is 3, so post is
    // (abc), match is (bc) and pre is (a).
    vm.Push(string->Interval(end, static_cast<std::int64_t>(text.size()) - end));
    vm.Push(string->Interval(start, length));
    if (!anchored) {
        vm.Push(string->Interval(0, start));
    }
    PushBool(vm, true);
    return true;
}

bool OpSearch(CZM_PostscriptVM& vm)
{
    return Search(vm, false);
}

bool OpAnchorSearch(CZM_PostscriptVM& vm)
{
    return Search(vm, true);
}

/// The next token the scanner reads, comments passed over; null at the end or on a syntax error.
CZM_PsRef NextToken(CZM_PostscriptVM_Scanner& scanner, CZM_PostscriptVM& vm)
{
    for (;;) {
        CZM_PsRef token = scanner.Next(vm);
        // The null test comes first: it ends the loop when input runs out and keeps the kind tests
        // from touching an absent token.
        if (!token || (!token->Is(CZM_PsKind::Comment) && !token->Is(CZM_PsKind::CommentStructured))) {
            return token;
        }
    }
}

/// string token -> post any true, or false; file token -> any true, or false: the first token
/// of the string, or of what follows in the current file, read as the program itself is read.
bool OpToken(CZM_PostscriptVM& vm)
{
    CZM_PsRef source;
    if (!PopAny(vm, source)) {
        return false;
    }
    if (const auto* string = AsPsString(source)) {
        const std::string text(string->View());
        CZM_PostscriptVM_Scanner scanner;
        scanner.Attach(text);
        CZM_PsRef token = NextToken(scanner, vm);
        if (!token) {
            // NextToken returns null both at the end and on bad syntax; the scanner's error state
            // tells them apart, and a string with no token left is simply false.
            if (scanner.GetError() != CZM_PsError::None) {
                return vm.Fail(CZM_PsError::SyntaxError);
            }
            PushBool(vm, false);
            return true;
        }
        // The scanner worked on a copy with the same offsets, so its position also marks where the
        // rest begins in the original string. The clamp keeps the remaining length from going
        // negative.
        const auto at = static_cast<std::int64_t>(std::min(scanner.Position(), text.size()));
        vm.Push(string->Interval(at, static_cast<std::int64_t>(text.size()) - at));
        vm.Push(std::move(token));
        PushBool(vm, true);
        return true;
    }
    const auto* file = source->Is(CZM_PsKind::File)
        ? static_cast<const CZM_PostscriptVM_Object_File*>(source.get())
        : nullptr;
    if (file == nullptr) {
        return TypeError(vm);
    }
    CZM_PsRef token;
    if (file->Source() == CZM_PsFileSource::CurrentFile && !file->Stream()) {
        // Reads through the machine's own scanner, so the token is consumed from the running
        // program and execution goes on after it.
        token = NextToken(vm.Scanner(), vm);
    }
    const bool found = token != nullptr;
    if (found) {
        vm.Push(std::move(token));
    }
    PushBool(vm, found);
    return true;
}

bool OpSetPacking(CZM_PostscriptVM& vm)
{
    CZM_PsRef flag = vm.Pop();
    // With nothing on the stack the mode stays as it is and the operator still succeeds.
    if (!flag) {
        return true;
    }
    if (!flag->Is(CZM_PsKind::Boolean)) {
        return TypeError(vm);
    }
    vm.packing = flag->GetInt() != 0;
    return true;
}

bool OpCurrentPacking(CZM_PostscriptVM& vm)
{
    PushBool(vm, vm.packing);
    return true;
}

// Binds each PostScript name to its function. The functions are local to this namespace, so an
// operator without an entry here can't be reached through ArrayOperators.
constexpr CZM_PsOperatorEntry kOperators[] = {
    {"array", OpArray},
    {"getinterval", OpGetInterval},
    {"putinterval", OpPutInterval},
    {"aload", OpAload},
    {"astore", OpAstore},
    {"setpacking", OpSetPacking},
    {"currentpacking", OpCurrentPacking},
    {"forall", OpForAll},
    {"get", OpGet},
    {"length", OpLength},
    {"put", OpPut},
    {"string", OpString},
    {"anchorsearch", OpAnchorSearch},
    {"search", OpSearch},
    {"token", OpToken},
};

}  // namespace

// The span refers to the constant table above, which lives as long as the program, so callers may
// keep it without copying.
std::span<const CZM_PsOperatorEntry> ArrayOperators()
{
    return kOperators;
}
