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
