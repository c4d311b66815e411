// File and print operators. The only file that can be read is the one being run, through
// `currentfile` and the decoding filters over it (or over strings and procedures), so that inline
// data a program reads (picture samples, lines up to an end marker) is taken out of the input
// instead of reaching the scanner as tokens. No other file is opened, nothing is written and
// nothing is printed.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_data_stream.h"
#include "postscript/postscript_dict.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace ps_operands;

namespace {

template <int N> bool Drop(CZM_PostscriptVM& vm)
{
    return Consume(vm, N);
}

/// The unfiltered current file, which the scanner reads directly.
bool IsCurrentFile(const CZM_PsRef& object)
{
    if (!object || !object->Is(CZM_PsKind::File)) {
        return false;
    }
    const auto& file = static_cast<const CZM_PostscriptVM_Object_File&>(*object);
    return file.Source() == CZM_PsFileSource::CurrentFile && !file.Stream();
}

/// A filter's decoded bytes; null for any other object.
CZM_PsDataStream* StreamOf(const CZM_PsRef& object)
{
    if (!object || !object->Is(CZM_PsKind::File)) {
        return nullptr;
    }
    return static_cast<const CZM_PostscriptVM_Object_File&>(*object).Stream().get();
}

bool OpFile(CZM_PostscriptVM& vm)
{
    if (!Consume(vm, 2)) {
        return false;
    }
    vm.Push(MakePsShared<CZM_PostscriptVM_Object_File>());
    return true;
}

bool OpCurrentFile(CZM_PostscriptVM& vm)
{
    vm.Push(MakePsShared<CZM_PostscriptVM_Object_File>(CZM_PsFileSource::CurrentFile));
    return true;
}

/// source [parameters] name -> file, and source [parameters] count string /SubFileDecode -> file:
/// a decoding filter over the current file, a filter, a string or a procedure. An encoding
/// filter, or a decoding one that is not known, reads nothing; over another filter it passes
/// over that filter's data, which ends at its own mark.
bool OpFilter(CZM_PostscriptVM& vm)
{
    CZM_PsRef name;
    if (!PopAny(vm, name)) {
        return false;
    }
    CZM_PsRef parameters;
    if (name->ToText() == "SubFileDecode") {
        CZM_PsRef countAndMark[2];
        if (!PopMany(vm, countAndMark, 2)) {
            return false;
        }
        parameters = vm.MakeDict();
        if (!parameters) {
            return false;
        }
        AsPsDict(parameters)->PutText("EODCount", countAndMark[0]);
        AsPsDict(parameters)->PutText("EODString", countAndMark[1]);
    }
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top != nullptr && (*top)->Is(CZM_PsKind::Dict) && vm.Operands().Count() >= 2) {
        CZM_PsRef dict = vm.Pop();
        if (!parameters) {
            parameters = std::move(dict);
        }
    }
    CZM_PsRef source;
    if (!PopAny(vm, source)) {
        return false;
    }
    CZM_PsFileSource from = CZM_PsFileSource::None;
    std::shared_ptr<CZM_PsDataStream> input;
    bool filtered = false;  // the input is a filter, which ends at a mark of its own
    if (source->Is(CZM_PsKind::File)) {
        const auto& file = static_cast<const CZM_PostscriptVM_Object_File&>(*source);
        from = file.Source();
        input = file.Stream();
        filtered = input != nullptr;
        if (!input && from == CZM_PsFileSource::CurrentFile) {
            input = MakeCurrentFileStream(vm.Scanner());
        }
    } else if (source->IsProcedure()) {
        input = MakeProcedureStream(vm, source);
    } else if (source->Is(CZM_PsKind::String)) {
        input = MakeStringStream(source->ToText());
    }
    std::shared_ptr<CZM_PsDataStream> decoded;
    if (input) {
        const bool ends = filtered || from != CZM_PsFileSource::CurrentFile;
        decoded = MakeDecodeFilter(name->ToText(), input, parameters, ends);
        if (!decoded && filtered) {
            decoded = MakeDrainingStream(input);
        }
    }
    vm.Push(MakePsShared<CZM_PostscriptVM_Object_File>(decoded ? from : CZM_PsFileSource::None, decoded));
    return true;
}

/// file string -> substring bool, for the three ways of reading into a string.
enum class ReadKind { Line, Bytes, Hex };

/// Reads from a filter as the scanner reads the current file.
std::string ReadFromStream(CZM_PsDataStream& stream, ReadKind kind, std::size_t count, bool& more)
{
    std::string text;
    switch (kind) {
    case ReadKind::Line:
        for (;;) {
            const std::string_view ready = stream.Peek();
            if (ready.empty()) {
                more = !text.empty();
                return text;
            }
            const char c = ready[0];
            stream.Skip(1);
            if (c == '\n' || c == '\r') {
                if (const std::string_view next = stream.Peek();
                    c == '\r' && !next.empty() && next[0] == '\n')
                    stream.Skip(1);
                more = true;
                return text;
            }
            text.push_back(c);
            if (text.size() > count) {
                more = true;
                return text;  // longer than the string: a range check for the caller
            }
        }
    case ReadKind::Bytes:
        stream.ReadInto(count, text);
        break;
    case ReadKind::Hex: {
        CZM_PsHexPairs pairs;
        char byte = 0;
        while (text.size() < count) {
            const std::string_view ready = stream.Peek();
            if (ready.empty())
                break;
            stream.Skip(1);
            if (pairs.Take(ready[0], byte))
                text.push_back(byte);
        }
        break;
    }
    }
    more = text.size() == count;
    return text;
}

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
    if (IsCurrentFile(fs[0])) {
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
    } else if (CZM_PsDataStream* stream = StreamOf(fs[0])) {
        text = ReadFromStream(*stream, kind, string->Size(), more);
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
    std::string_view byte;
    if (IsCurrentFile(file)) {
        byte = vm.Scanner().ReadBytes(1);
    } else if (CZM_PsDataStream* stream = StreamOf(file)) {
        byte = stream->Peek().substr(0, 1);
        stream->Skip(byte.size());
    }
    if (!byte.empty()) {
        PushInt(vm, static_cast<std::uint8_t>(byte[0]));
        PushBool(vm, true);
        return true;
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
    PushBool(vm, IsCurrentFile(file) || StreamOf(file) != nullptr);
    return true;
}

/// file flushfile: a filter is read to its end, so that the program goes on after its data;
/// the current file itself is not moved.
bool OpFlushFile(CZM_PostscriptVM& vm)
{
    CZM_PsRef file;
    if (!PopAny(vm, file)) {
        return false;
    }
    if (CZM_PsDataStream* stream = StreamOf(file)) {
        for (std::string_view ready = stream->Peek(); !ready.empty(); ready = stream->Peek()) {
            if (!vm.Spend(ready.size())) {
                return false;
            }
            stream->Skip(ready.size());
        }
    }
    return true;
}

bool OpResetFile(CZM_PostscriptVM& vm)
{
    CZM_PsRef file;
    if (!PopAny(vm, file)) {
        return false;
    }
    if (CZM_PsDataStream* stream = StreamOf(file)) {
        stream->Reset();
    }
    return true;
}

/// file -> position: the bytes read from a filter so far, or the current file's place; 0 for a
/// file connected to nothing.
bool OpFilePosition(CZM_PostscriptVM& vm)
{
    CZM_PsRef file;
    if (!PopOfKind(vm, CZM_PsKind::File, file)) {
        return false;
    }
    std::size_t position = 0;
    if (IsCurrentFile(file)) {
        position = vm.Scanner().Position();
    } else if (const CZM_PsDataStream* stream = StreamOf(file)) {
        position = stream->Position();
    }
    PushInt(
        vm,
        static_cast<std::int32_t>(std::min<std::size_t>(position, std::numeric_limits<std::int32_t>::max())));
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

/// `=string`: the scratch string that `=` converts through, which programs borrow for `cvs` of a
/// number they show. Each use gets a string of its own, so no shown text changes under another's.
bool OpScratchString(CZM_PostscriptVM& vm)
{
    constexpr std::size_t kScratchLength = 128;
    auto string = vm.MakeString(kScratchLength);
    if (!string) {
        return false;
    }
    vm.Push(std::move(string));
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
    {"flushfile", OpFlushFile},
    {"resetfile", OpResetFile},
    {"run", Drop<1>},
    {"currentfile", OpCurrentFile},
    {"print", Drop<1>},
    {"=", Drop<1>},
    {"=string", OpScratchString},
    {"stack", OpNothing},
    {"==", Drop<1>},
    {"pstack", OpNothing},
    {"echo", Drop<1>},
    {"filter", OpFilter},
    {"fileposition", OpFilePosition},
    {"status", OpStatus},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> FileOperators()
{
    return kOperators;
}
