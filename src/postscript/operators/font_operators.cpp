// Font, text and font-cache operators. Text is not drawn: no font is loaded, the text operators
// consume their operands, and the font results are null objects. Results the language defines
// (a string's width, the font directory, the standard encoding) are given in neutral form so
// that the operand stack stays balanced.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

using namespace ps_operands;

namespace {

template <int N> bool Drop(CZM_PostscriptVM& vm)
{
    return Consume(vm, N);
}

template <int N> bool DropAndPushNull(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, N)) {
        return false;
    }
    vm.Push(MakePsNull());
    return true;
}

bool OpStringWidth(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 1)) {
        return false;
    }
    PushReal(vm, 0.0);
    PushReal(vm, 0.0);
    return true;
}

bool OpFontDirectory(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().GlobalFontDirectory());
    return true;
}

bool OpStandardEncoding(CZM_PostscriptVM& vm)
{
    auto encoding = vm.MakeArray(256);
    if (!encoding) {
        return false;
    }
    const CZM_PsRef notdef = MakePsName(".notdef");
    for (int i = 0; i < 256; ++i) {
        (void)encoding->PutElement(i, notdef);
    }
    vm.Push(std::move(encoding));
    return true;
}

bool OpCacheStatus(CZM_PostscriptVM& vm)
{
    for (std::int32_t value : {1000, 10000, 1101, 11001, 1202, 12002}) {
        PushInt(vm, value);
    }
    PushInt(vm, vm.cacheLimit);
    return true;
}

bool OpSetCacheLimit(CZM_PostscriptVM& vm)
{
    CZM_PsRef limit;
    if (!PopAny(vm, limit)) {
        return false;
    }
    vm.cacheLimit = limit->GetInt();
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"definefont", DropAndPushNull<2>},
    {"findfont", DropAndPushNull<1>},
    {"scalefont", DropAndPushNull<2>},
    {"makefont", DropAndPushNull<2>},
    {"setfont", Drop<1>},
    {"currentfont", DropAndPushNull<0>},
    {"show", Drop<1>},
    {"ashow", Drop<3>},
    {"widthshow", Drop<4>},
    {"awidthshow", Drop<6>},
    {"kshow", Drop<2>},
    {"stringwidth", OpStringWidth},
    {"FontDirectory", OpFontDirectory},
    {"StandardEncoding", OpStandardEncoding},
    {"cachestatus", OpCacheStatus},
    {"setcachelimit", OpSetCacheLimit},
    {"setcacheparams", Drop<4>},
    {"setcachedevice", Drop<6>},
    {"setcachedevice2", Drop<10>},
    {"charpath", Drop<2>},
    {"xshow", Drop<2>},
    {"xyshow", Drop<2>},
    {"yshow", Drop<2>},
    {"cshow", Drop<2>},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> FontOperators()
{
    return kOperators;
}
