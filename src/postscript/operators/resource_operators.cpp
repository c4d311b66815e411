// Operators on the run's resource store: instances a file defines and looks up again.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

using namespace ps_operands;

namespace {

bool OpFindResource(CZM_PostscriptVM& vm)
{
    CZM_PsRef kc[2];
    if (!PopMany(vm, kc, 2)) {
        return false;
    }
    CZM_PsRef found = vm.Resources().FindResource(kc[1]->ToText(), kc[0]->ToText());
    vm.Push(found ? std::move(found) : MakePsNull());
    return true;
}

bool OpDefineResource(CZM_PostscriptVM& vm)
{
    CZM_PsRef kic[3];
    if (!PopMany(vm, kic, 3)) {
        return false;
    }
    (void)vm.Resources().DefineResource(kic[2]->ToText(), kic[0]->ToText(), kic[1]);
    vm.Push(std::move(kic[1]));
    return true;
}

bool OpUndefineResource(CZM_PostscriptVM& vm)
{
    CZM_PsRef kc[2];
    if (!PopMany(vm, kc, 2)) {
        return false;
    }
    vm.Resources().UndefineResource(kc[1]->ToText(), kc[0]->ToText());
    return true;
}

bool OpResourceStatus(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 2)) {
        return false;
    }
    PushBool(vm, false);
    return true;
}

bool OpResourceForAll(CZM_PostscriptVM& vm)
{
    return Consume(vm, 4);
}

// The CMap-building operators of the "CIDInit" procedure set. Character maps only matter to
// composite fonts, whose text is not read, so each operator takes its operands and keeps nothing:
// a file that builds a map in its prolog runs on to its drawing.

/// `n begin...range` / `n begin...char`: the entries follow, up to the matching end operator
/// (`cleartomark`).
bool OpBeginEntries(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 1)) {
        return false;
    }
    vm.Push(MakePsShared<CZM_PostscriptVM_Object_Mark>("["));
    return true;
}

bool OpTakeOne(CZM_PostscriptVM& vm)
{
    return Consume(vm, 1);
}

bool OpNoOperands(CZM_PostscriptVM&)
{
    return true;
}

/// `(Binary) length StartData`: a CIDFont's glyph data, that many bytes of the file, passed over.
bool OpStartData(CZM_PostscriptVM& vm)
{
    double length = 0;
    if (!PopNumber(vm, length) || !Consume(vm, 1)) {
        return false;
    }
    if (length < 0) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    (void)vm.Scanner().ReadBytes(static_cast<std::size_t>(length));
    return true;
}

constexpr CZM_PsOperatorEntry kCidInitOperators[] = {
    {"begincmap", OpNoOperands},
    {"endcmap", OpNoOperands},
    {"usecmap", OpTakeOne},
    {"usefont", OpTakeOne},
    {"begincodespacerange", OpBeginEntries},
    {"begincidrange", OpBeginEntries},
    {"begincidchar", OpBeginEntries},
    {"beginbfrange", OpBeginEntries},
    {"beginbfchar", OpBeginEntries},
    {"beginnotdefrange", OpBeginEntries},
    {"beginnotdefchar", OpBeginEntries},
    {"StartData", OpStartData},
};

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"findresource", OpFindResource},         {"defineresource", OpDefineResource},
    {"undefineresource", OpUndefineResource}, {"resourceforall", OpResourceForAll},
    {"resourcestatus", OpResourceStatus},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> ResourceOperators()
{
    return kOperators;
}

void PopulateCidInitProcSet(CZM_PostscriptVM_Object_Dict& dict)
{
    const auto put = [&dict](std::string_view name, CZM_PsOperatorFn fn) {
        dict.PutText(name, MakePsShared<CZM_PostscriptVM_Object_Operator>(fn, std::string(name)));
    };
    for (const CZM_PsOperatorEntry& entry : kCidInitOperators) {
        put(entry.name, entry.fn);
    }
    // Each list of entries ends by dropping what its begin operator's mark holds.
    const CZM_PsOperatorFn clearToMark = FindSystemOperator("cleartomark");
    for (std::string_view name : {"endcodespacerange", "endcidrange", "endcidchar", "endbfrange", "endbfchar",
                                  "endnotdefrange", "endnotdefchar"}) {
        put(name, clearToMark);
    }
}
