// Operators that make dictionaries, work on the dictionary stack and look names up.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_device.h"

using namespace ps_operands;

namespace {

// The kind is checked before the static cast, which has no check of its own. The count is compared
// before the push, so the stack stops at kMaxDictionaries entries and one more `begin` is a
// LimitCheck. By then the operand is already popped, and a failure does not put it back.
bool OpBegin(CZM_PostscriptVM& vm)
{
    CZM_PsRef dict;
    if (!PopAny(vm, dict)) {
        return false;
    }
    if (!dict->Is(CZM_PsKind::Dict)) {
        return TypeError(vm);
    }
    if (vm.GetDictStack().Count() >= CZM_PostscriptVM::kMaxDictionaries) {
        return vm.Fail(CZM_PsError::LimitCheck);
    }
    vm.GetDictStack().Push(std::static_pointer_cast<CZM_PostscriptVM_Object_Dict>(dict));
    return true;
}

bool OpEnd(CZM_PostscriptVM& vm)
{
    return vm.GetDictStack().Pop() ? true : Underflow(vm);
}

// Defines the key in the top dictionary only, even where a lower one already holds the same key;
// OpStore is the operator that looks further down. A key must be a literal name or a number: an
// executable name or a string is a type error.
bool OpDef(CZM_PostscriptVM& vm)
{
    CZM_PsRef kv[2];
    if (!PopMany(vm, kv, 2)) {
        return false;
    }
    const CZM_PsRef& key = kv[0];
    const bool literalName = key->Is(CZM_PsKind::Name) && !key->IsExecutable();
    if (!literalName && !key->IsNumber()) {
        return TypeError(vm);
    }
    // Charged before the entry is made, so a refused charge leaves the dictionary as it was.
    if (!vm.Charge(1)) {
        return false;
    }
    vm.GetDictStack().Top()->Put(key, std::move(kv[1]));
    return true;
}

// The size operand has to be a number but is not passed on, so `5 dict` and `500 dict` make the
// same dictionary.
bool OpDict(CZM_PostscriptVM& vm)
{
    CZM_PsRef n;
    if (!PopNumber(vm, n)) {
        return false;
    }
    CZM_PsDictRef dict = vm.MakeDict();
    if (!dict) {
        return false;
    }
    vm.Push(std::move(dict));
    return true;
}

bool OpCurrentDict(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().Top());
    return true;
}

bool OpCountDictStack(CZM_PostscriptVM& vm)
{
    PushInt(vm, static_cast<std::int32_t>(vm.GetDictStack().Count()));
    return true;
}

// Fills the caller's array from its start and gives back only the part filled: with 4 dictionaries
// on the stack, an array of 10 comes back as an interval of its first 4 elements, and an array of
// 3 is a RangeCheck before anything is written.
bool OpDictStack(CZM_PostscriptVM& vm)
{
    CZM_PsRef operand;
    if (!PopAny(vm, operand)) {
        return false;
    }
    auto* array = AsPsArray(operand);
    if (array == nullptr) {
        return TypeError(vm);
    }
    const auto& dicts = vm.GetDictStack().Entries();
    if (array->Size() < dicts.size()) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    for (std::size_t i = 0; i < dicts.size(); ++i) {
        (void)array->PutElement(static_cast<std::int64_t>(i), dicts[i]);
    }
    vm.Push(array->Interval(0, static_cast<std::int64_t>(dicts.size())));
    return true;
}

bool OpErrorDict(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().ErrorDict());
    return true;
}

bool OpGlobalDict(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().GlobalDict());
    return true;
}

// The operand is consumed without its value being read.
bool OpInternalDict(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 1)) {
        return false;
    }
    vm.Push(vm.GetDictStack().InternalDict());
    return true;
}

// Looks in the given dictionary alone, whereas OpLoad and OpWhere search the dictionary stack.
bool OpKnown(CZM_PostscriptVM& vm)
{
    CZM_PsRef dk[2];
    if (!PopMany(vm, dk, 2)) {
        return false;
    }
    const auto* dict = AsPsDict(dk[0]);
    if (dict == nullptr) {
        return TypeError(vm);
    }
    PushBool(vm, dict->Lookup(*dk[1]) != nullptr);
    return true;
}

// The value found is pushed, not run, even when it is a procedure. A key that is not found is an
// Undefined error, where OpWhere answers false.
bool OpLoad(CZM_PostscriptVM& vm)
{
    CZM_PsRef key;
    if (!PopAny(vm, key)) {
        return false;
    }
    const CZM_PsRef* value = vm.GetDictStack().Lookup(CZM_PostscriptVM_Object_Dict::KeyOf(*key));
    if (value == nullptr) {
        return vm.Fail(CZM_PsError::Undefined);
    }
    vm.Push(*value);
    return true;
}

// Answers with the dictionary's own length, since OpDict does not keep the size a program asked
// for.
bool OpMaxLength(CZM_PostscriptVM& vm)
{
    CZM_PsRef dict;
    if (!PopAny(vm, dict)) {
        return false;
    }
    if (!dict->Is(CZM_PsKind::Dict)) {
        return TypeError(vm);
    }
    PushInt(vm, dict->GetLength());
    return true;
}

bool OpStore(CZM_PostscriptVM& vm)
{
    CZM_PsRef kv[2];
    if (!PopMany(vm, kv, 2)) {
        return false;
    }
    const std::string key = CZM_PostscriptVM_Object_Dict::KeyOf(*kv[0]);
    // The value is passed without a move, because the fallback below still needs it when Store
    // answers false. Only that fallback, which defines the key in the top dictionary as OpDef
    // does, is charged.
    if (!vm.GetDictStack().Store(key, kv[1])) {
        if (!vm.Charge(1)) {
            return false;
        }
        vm.GetDictStack().Top()->Put(kv[0], std::move(kv[1]));
    }
    return true;
}

bool OpSystemDict(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().SystemDict());
    return true;
}

bool OpUserDict(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().UserDict());
    return true;
}

// Leaves the holding dictionary with true above it, or false alone; a missing key is an answer
// here, not an error.
bool OpWhere(CZM_PostscriptVM& vm)
{
    CZM_PsRef key;
    if (!PopAny(vm, key)) {
        return false;
    }
    CZM_PostscriptVM_Object_Dict* holder = nullptr;
    if (vm.GetDictStack().Lookup(CZM_PostscriptVM_Object_Dict::KeyOf(*key), &holder) == nullptr) {
        PushBool(vm, false);
        return true;
    }
    // Lookup hands back a plain pointer, so the operand stack takes shared ownership through the
    // dictionary itself.
    vm.Push(holder->shared_from_this());
    PushBool(vm, true);
    return true;
}

// Remove's result is dropped, so undefining a key that is not there succeeds.
bool OpUndef(CZM_PostscriptVM& vm)
{
    CZM_PsRef dk[2];
    if (!PopMany(vm, dk, 2)) {
        return false;
    }
    auto* dict = AsPsDict(dk[0]);
    if (dict == nullptr) {
        return TypeError(vm);
    }
    (void)dict->Remove(CZM_PostscriptVM_Object_Dict::KeyOf(*dk[1]));
    return true;
}

// Checks that the operand is a dictionary and ignores its contents.
bool PopDictOnly(CZM_PostscriptVM& vm)
{
    CZM_PsRef dict;
    if (!PopAny(vm, dict)) {
        return false;
    }
    return dict->Is(CZM_PsKind::Dict) ? true : TypeError(vm);
}

/// setpagedevice takes the page size it is given; the device's other settings mean nothing to a
/// drawing.
bool OpSetPageDevice(CZM_PostscriptVM& vm)
{
    CZM_PsRef dict;
    if (!PopAny(vm, dict)) {
        return false;
    }
    const auto* settings = AsPsDict(dict);
    if (settings == nullptr) {
        return TypeError(vm);
    }
    const CZM_PsRef* size = settings->Lookup("PageSize");
    // A missing or malformed /PageSize is passed over without an error and the page keeps its
    // size; [612 792] sets a width of 612 and a height of 792.
    const auto* array = size != nullptr ? AsPsArray(*size) : nullptr;
    if (array != nullptr && array->Size() == 2 && array->At(0)->IsNumber() && array->At(1)->IsNumber()) {
        vm.SetPageSize(array->At(0)->GetReal(), array->At(1)->GetReal());
    }
    return true;
}

/// The page device's dictionary: its /PageSize the page's width and height in points, its
/// /HWResolution the device's dots an inch across and up.
bool OpCurrentPageDevice(CZM_PostscriptVM& vm)
{
    const std::array<double, 4>& page = vm.PageBox();
    // The box holds two corners, so a page from (10, 20) to (622, 812) gives [612 792].
    auto size = vm.MakeArray(CZM_PostscriptVM_Object_Array::Storage {MakePsReal(page[2] - page[0]),
                                                                     MakePsReal(page[3] - page[1])});
    auto resolution = vm.MakeArray(CZM_PostscriptVM_Object_Array::Storage {
        MakePsReal(CZM_PsDevice::kDotsPerInch), MakePsReal(CZM_PsDevice::kDotsPerInch)});
    // Both arrays are made before the dictionary is touched, so a failure cannot leave it with one
    // entry renewed and the other old.
    if (!size || !resolution) {
        return false;
    }
    // One dictionary serves every call: its two entries are overwritten, and a reference pushed by
    // an earlier call shows the new values too.
    const CZM_PsDictRef& device = vm.GetDictStack().PageDeviceDict();
    device->PutText("PageSize", std::move(size));
    device->PutText("HWResolution", std::move(resolution));
    vm.Push(device);
    return true;
}

// This is the directory in which `findfont` looks first and `definefont` enters its fonts.
bool OpGlobalFontDirectory(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().GlobalFontDirectory());
    return true;
}

// A fresh dictionary for each call, so what a program writes into it does not reach a later call.
bool OpCurrentSystemParams(CZM_PostscriptVM& vm)
{
    CZM_PsDictRef dict = vm.MakeDict();
    if (!dict) {
        return false;
    }
    vm.Push(std::move(dict));
    return true;
}

// Several names share a function and so a dictionary: `$error` with `errordict`, `shareddict` with
// `globaldict`, and `statusdict` with `systemdict`. An entry put through one name is seen through
// the other.
constexpr CZM_PsOperatorEntry kOperators[] = {
    {"begin", OpBegin},
    {"currentdict", OpCurrentDict},
    {"countdictstack", OpCountDictStack},
    {"def", OpDef},
    {"dict", OpDict},
    {"dictstack", OpDictStack},
    {"end", OpEnd},
    {"$error", OpErrorDict},
    {"errordict", OpErrorDict},
    {"internaldict", OpInternalDict},
    {"globaldict", OpGlobalDict},
    {"shareddict", OpGlobalDict},
    {"known", OpKnown},
    {"load", OpLoad},
    {"maxlength", OpMaxLength},
    {"store", OpStore},
    {"systemdict", OpSystemDict},
    {"userdict", OpUserDict},
    {"where", OpWhere},
    {"statusdict", OpSystemDict},
    {"setuserparams", PopDictOnly},
    {"SharedFontDirectory", OpGlobalFontDirectory},
    {"GlobalFontDirectory", OpGlobalFontDirectory},
    {"setpagedevice", OpSetPageDevice},
    {"currentpagedevice", OpCurrentPageDevice},
    {"currentsystemparams", OpCurrentSystemParams},
    {"undef", OpUndef},
};

}  // namespace

// The span refers to the table above, which has static storage, so it stays valid for the whole
// run.
std::span<const CZM_PsOperatorEntry> DictOperators()
{
    return kOperators;
}
