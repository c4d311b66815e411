// File and print operators. The only file that can be read is the one being run, through
// `currentfile`, so that inline data a program reads (picture samples, lines up to an end marker)
// is taken out of the input instead of reaching the scanner as tokens. No other file is opened,
// nothing is written and nothing is printed.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

using namespace ps_operands;

namespace {

template <int N> bool Drop(CZM_PostscriptVM& vm)
{
    return Consume(vm, N);
}

/// The unfiltered current file, which is the one that can be read.
bool IsReadable(const CZM_PsRef& object)
{
    if (!object || !object->Is(CZM_PsKind::File)) {
        return false;
    }
    const auto& file = static_cast<const CZM_PostscriptVM_Object_File&>(*object);
    return file.Source() == CZM_PsFileSource::CurrentFile && file.Filters().empty();
}

bool OpFile(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 2)) {
        return false;
    }
    vm.Push(std::make_shared<CZM_PostscriptVM_Object_File>());
    return true;
}

bool OpCurrentFile(CZM_PostscriptVM& vm)
{
    vm.Push(std::make_shared<CZM_PostscriptVM_Object_File>(CZM_PsFileSource::CurrentFile));
    return true;
}

/// source [parameters] name -> file: a decoding file over the source, which reads nothing but
/// remembers its filters.
bool OpFilter(CZM_PostscriptVM& vm)
{
    CZM_PsRef name;
    if (!PopAny(vm, name)) {
        return false;
    }
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top != nullptr && (*top)->Is(CZM_PsKind::Dict) && vm.Operands().Count() >= 2) {
        (void)vm.Pop();  // the filter's parameters
    }
    CZM_PsRef source;
    if (!PopAny(vm, source)) {
        return false;
    }
    CZM_PsFileSource from = CZM_PsFileSource::None;
    std::vector<std::string> filters;
    if (source->Is(CZM_PsKind::File)) {
        const auto& file = static_cast<const CZM_PostscriptVM_Object_File&>(*source);
        from = file.Source();
        filters = file.Filters();
    }
    filters.push_back(name->ToText());
    vm.Push(std::make_shared<CZM_PostscriptVM_Object_File>(from, std::move(filters)));
    return true;
}

/// file string -> substring bool, for the three ways of reading into a string.
enum class ReadKind { Line, Bytes, Hex };

bool ReadInto(CZM_PostscriptVM& vm, ReadKind kind)
{
    CZM_PsRef fs[2];
    if (!PopMany(vm, fs, 2)) {
        return false;
    }
    auto* string = AsPsString(fs[1]);
    if (string == nullptr) {
        return TypeError(vm);
    }
    std::string text;
    bool more = false;
    if (IsReadable(fs[0])) {
        CZM_PostscriptVM_Scanner& scanner = vm.Scanner();
        switch (kind) {
        case ReadKind::Line:
            more = scanner.ReadLine(text);
            break;
        case ReadKind::Bytes:
            text = scanner.ReadBytes(string->Size());
            more = text.size() == string->Size();
            break;
        case ReadKind::Hex:
            text = scanner.ReadHexBytes(string->Size());
            more = text.size() == string->Size();
            break;
        }
    }
    if (text.size() > string->Size()) {
        return vm.Fail(CZM_PsError::RangeCheck);
    }
    string->SetText(text);
    vm.Push(string->Interval(0, static_cast<std::int64_t>(text.size())));
    PushBool(vm, more);
    return true;
}

bool OpReadLine(CZM_PostscriptVM& vm)
{
    return ReadInto(vm, ReadKind::Line);
}

bool OpReadString(CZM_PostscriptVM& vm)
{
    return ReadInto(vm, ReadKind::Bytes);
}

bool OpReadHexString(CZM_PostscriptVM& vm)
{
    return ReadInto(vm, ReadKind::Hex);
}

bool OpRead(CZM_PostscriptVM& vm)
{
    CZM_PsRef file;
    if (!PopAny(vm, file)) {
        return false;
    }
    if (IsReadable(file)) {
        const std::string_view byte = vm.Scanner().ReadBytes(1);
        if (!byte.empty()) {
            PushInt(vm, static_cast<std::uint8_t>(byte[0]));
            PushBool(vm, true);
            return true;
        }
    }
    PushBool(vm, false);
    return true;
}

/// file -> bool: whether the file can still be read; filename -> false (no file is looked up).
bool OpStatus(CZM_PostscriptVM& vm)
{
    CZM_PsRef file;
    if (!PopAny(vm, file)) {
        return false;
    }
    PushBool(vm, IsReadable(file));
    return true;
}

bool PushZeroAfter(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 1)) {
        return false;
    }
    PushInt(vm, 0);
    return true;
}

bool OpNothing(CZM_PostscriptVM&)
{
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"file", OpFile},
    {"closefile", Drop<1>},
    {"read", OpRead},
    {"write", Drop<2>},
    {"readhexstring", OpReadHexString},
    {"writehexstring", Drop<2>},
    {"readstring", OpReadString},
    {"writestring", Drop<2>},
    {"readline", OpReadLine},
    {"bytesavailable", PushZeroAfter},
    {"flush", OpNothing},
    {"flushfile", Drop<1>},
    {"resetfile", Drop<1>},
    {"run", Drop<1>},
    {"currentfile", OpCurrentFile},
    {"print", Drop<1>},
    {"=", Drop<1>},
    {"stack", OpNothing},
    {"==", Drop<1>},
    {"pstack", OpNothing},
    {"echo", Drop<1>},
    {"filter", OpFilter},
    {"fileposition", PushZeroAfter},
    {"status", OpStatus},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> FileOperators()
{
    return kOperators;
}
