#include "postscript/operators/user_path.h"

#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace ps_operands;

namespace {

struct OpInfo {
    std::string_view name;
    int operands;
    bool needsCurrentPoint;  // a relative move or a segment from the current point
};

/// By code.
constexpr OpInfo kOps[] = {
    {"setbbox", 4, false}, {"moveto", 2, false}, {"rmoveto", 2, true},    {"lineto", 2, true},
    {"rlineto", 2, true},  {"curveto", 6, true}, {"rcurveto", 6, true},   {"arc", 5, false},
    {"arcn", 5, false},    {"arct", 5, true},    {"closepath", 0, false}, {"ucache", 0, false},
};

/// Codes from this one on repeat the code that follows them.
constexpr std::uint8_t kRepeatBase = 32;

const OpInfo& Info(CZM_PsUserPathOp op)
{
    return kOps[static_cast<std::size_t>(op)];
}

std::optional<CZM_PsUserPathOp> OpNamed(std::string_view name)
{
    for (std::size_t code = 0; code < std::size(kOps); ++code) {
        if (kOps[code].name == name)
            return static_cast<CZM_PsUserPathOp>(code);
    }
    return std::nullopt;
}

/// The system's operator for each code, found once.
CZM_PsOperatorFn OperatorOf(CZM_PsUserPathOp op)
{
    static const auto table = [] {
        std::array<CZM_PsOperatorFn, std::size(kOps)> fns {};
        for (std::size_t code = 0; code < fns.size(); ++code)
            fns[code] = FindSystemOperator(kOps[code].name);
        return fns;
    }();
    return table[static_cast<std::size_t>(op)];
}

// ---- Encoded number strings: a header byte, the representation, a count, then the numbers.

constexpr std::uint8_t kNumberStringToken = 149;

/// The unsigned value of `width` bytes from `at`, in the byte order given.
std::uint32_t ReadUnsigned(std::string_view bytes, std::size_t at, int width, bool lowFirst)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int index = lowFirst ? width - 1 - i : i;
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(index)]);
    }
    return value;
}

/// The numbers of an encoded number string: 32-bit or 16-bit fixed point with a scale of up to 31
/// bits, or 32-bit reals, in either byte order. False for a string that is none.
bool DecodeNumberString(std::string_view bytes, std::vector<double>& numbers)
{
    if (bytes.size() < 4 || static_cast<std::uint8_t>(bytes[0]) != kNumberStringToken)
        return false;
    const int representation = static_cast<std::uint8_t>(bytes[1]);
    const bool lowFirst = representation >= 128;
    const int kind = representation % 128;
    const std::size_t count = ReadUnsigned(bytes, 2, 2, lowFirst);
    int width = 4;
    int scale = 0;
    bool real = false;
    bool realLowFirst = lowFirst;
    if (kind < 32) {
        scale = kind;
    } else if (kind < 48) {
        width = 2;
        scale = kind - 32;
    } else if (kind == 48 || kind == 49) {
        real = true;
        // 49 is the machine's own order.
        if (kind == 49)
            realLowFirst = std::endian::native == std::endian::little;
    } else {
        return false;
    }
    if (bytes.size() - 4 < count * static_cast<std::size_t>(width))
        return false;
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t raw = ReadUnsigned(bytes, 4 + i * width, width, real ? realLowFirst : lowFirst);
        if (real) {
            numbers.push_back(std::bit_cast<float>(raw));
        } else {
            const double value = width == 2 ? static_cast<std::int16_t>(raw) : static_cast<std::int32_t>(raw);
            numbers.push_back(std::ldexp(value, -scale));
        }
    }
    return true;
}

// ---- Reading

/// The encoded form: two elements, the second the string of codes.
bool IsEncoded(const CZM_PostscriptVM_Object_Array& array)
{
    return array.Size() == 2 && array.At(1)->Is(CZM_PsKind::String);
}

bool ReadEncoded(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Array& array, CZM_PsUserPath& path)
{
    // Both parts are walked in full, whatever their lengths: they count before they are read.
    const CZM_PsRef& data = array.At(0);
    if (!vm.Spend(static_cast<std::uint64_t>(data->GetLength()) + array.At(1)->GetLength()))
        return false;
    std::vector<double> operands;
    if (const auto* numbers = AsPsArray(data)) {
        for (std::size_t i = 0; i < numbers->Size(); ++i) {
            if (!numbers->At(i)->IsNumber())
                return TypeError(vm);
            operands.push_back(numbers->At(i)->GetReal());
        }
    } else if (!data->Is(CZM_PsKind::String) || !DecodeNumberString(data->ToText(), operands)) {
        return TypeError(vm);
    }
    const std::string codes = array.At(1)->ToText();
    std::size_t next = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::size_t repeat = 1;
        std::uint8_t code = static_cast<std::uint8_t>(codes[i]);
        if (code >= kRepeatBase) {
            if (++i == codes.size())
                return vm.Fail(CZM_PsError::RangeCheck);
            repeat = code - kRepeatBase;
            code = static_cast<std::uint8_t>(codes[i]);
        }
        if (code >= std::size(kOps))
            return vm.Fail(CZM_PsError::RangeCheck);
        const auto op = static_cast<CZM_PsUserPathOp>(code);
        const auto arity = static_cast<std::size_t>(Info(op).operands);
        // The operands bound the repeats of an operator that takes some; a closepath or ucache
        // again at once changes nothing, so it is kept once.
        if (arity == 0)
            repeat = std::min<std::size_t>(repeat, 1);
        for (std::size_t r = 0; r < repeat; ++r) {
            if (operands.size() - next < arity)
                return vm.Fail(CZM_PsError::RangeCheck);
            CZM_PsUserPathStep step {op, {}};
            std::copy_n(operands.begin() + static_cast<std::ptrdiff_t>(next), arity, step.operands.begin());
            next += arity;
            path.push_back(step);
        }
    }
    return true;
}

/// The procedure form: numbers, each run of them ended by the operator that takes them all.
bool ReadProcedure(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Array& array, CZM_PsUserPath& path)
{
    CZM_PsUserPathStep step;
    std::size_t pending = 0;
    for (std::size_t i = 0; i < array.Size(); ++i) {
        const CZM_PsRef& element = array.At(i);
        if (element->IsNumber()) {
            if (pending == step.operands.size())
                return TypeError(vm);
            step.operands[pending++] = element->GetReal();
            continue;
        }
        if (!element->Is(CZM_PsKind::Name) && !element->Is(CZM_PsKind::Operator))
            return TypeError(vm);
        const auto op = OpNamed(element->Text());
        if (!op || static_cast<std::size_t>(Info(*op).operands) != pending)
            return TypeError(vm);
        step.op = *op;
        path.push_back(step);
        pending = 0;
    }
    return pending == 0 ? true : TypeError(vm);
}

/// The path starts with its box (after a cache request), corners in order.
bool CheckBox(CZM_PostscriptVM& vm, const CZM_PsUserPath& path)
{
    const auto first = std::find_if(path.begin(), path.end(), [](const CZM_PsUserPathStep& step) {
        return step.op != CZM_PsUserPathOp::UCache;
    });
    if (first == path.end() || first->op != CZM_PsUserPathOp::SetBBox)
        return vm.Fail(CZM_PsError::RangeCheck);
    const auto& box = first->operands;
    return box[0] <= box[2] && box[1] <= box[3] ? true : vm.Fail(CZM_PsError::RangeCheck);
}

}  // namespace

bool IsMatrixOperand(const CZM_PsRef& object)
{
    const auto* array = AsPsArray(object);
    if (array == nullptr || object->IsExecutable() || array->Size() != 6)
        return false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (!array->At(i)->IsNumber())
            return false;
    }
    return true;
}

bool ReadUserPath(CZM_PostscriptVM& vm, const CZM_PsRef& object, CZM_PsUserPath& path)
{
    const auto* array = AsPsArray(object);
    if (array == nullptr)
        return TypeError(vm);
    if (!vm.Spend(array->Size()))
        return false;
    path.clear();
    const bool read = IsEncoded(*array) ? ReadEncoded(vm, *array, path) : ReadProcedure(vm, *array, path);
    return read && CheckBox(vm, path);
}

bool AppendUserPath(CZM_PostscriptVM& vm, const CZM_PsUserPath& path)
{
    if (!vm.Spend(path.size()))
        return false;
    for (const CZM_PsUserPathStep& step : path) {
        // The box bounds the path for a device that caches it; the path is the same without it.
        if (step.op == CZM_PsUserPathOp::SetBBox || step.op == CZM_PsUserPathOp::UCache)
            continue;
        const OpInfo& info = Info(step.op);
        if (info.needsCurrentPoint && !vm.GState().HasCurrentPoint())
            return vm.Fail(CZM_PsError::NoCurrentPoint);
        for (int i = 0; i < info.operands; ++i)
            PushReal(vm, step.operands[static_cast<std::size_t>(i)]);
        if (!OperatorOf(step.op)(vm))
            return false;
    }
    return true;
}

CZM_PsRef CurrentPathAsUserPath(CZM_PostscriptVM& vm, bool cache)
{
    const CZM_PostscriptVM_GState& state = vm.GState();
    CZM_PostscriptVM_Matrix inverse = state.ctm;
    if (!inverse.Invert()) {
        (void)vm.Fail(CZM_PsError::UndefinedResult);
        return nullptr;
    }
    if (!vm.Spend(state.path.PointCount()))
        return nullptr;
    const auto op = [](CZM_PsUserPathOp code) {
        return MakePsShared<CZM_PostscriptVM_Object_Operator>(OperatorOf(code), std::string(Info(code).name));
    };
    const CZM_PsRef moveTo = op(CZM_PsUserPathOp::MoveTo);
    const CZM_PsRef lineTo = op(CZM_PsUserPathOp::LineTo);
    const CZM_PsRef curveTo = op(CZM_PsUserPathOp::CurveTo);
    const CZM_PsRef closePath = op(CZM_PsUserPathOp::ClosePath);

    // The segments in user space, walked as pathforall walks them, and the box around them.
    CZM_PostscriptVM_Object_Array::Storage segments;
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const auto addPoint = [&](const CZM_PostscriptVM_PathPoint& p) {
        double x = p.x;
        double y = p.y;
        inverse.TransformPoint(x, y);
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
        segments.push_back(MakePsReal(x));
        segments.push_back(MakePsReal(y));
    };
    for (const CZM_PostscriptVM_SubPath& subpath : state.path.SubPaths()) {
        const auto& points = subpath.points;
        const std::size_t end = subpath.closedWithLine ? points.size() - 1 : points.size();
        for (std::size_t i = 0; i < end; ++i) {
            if (i > 0 && points[i].control && i + 2 < points.size()) {
                addPoint(points[i]);
                addPoint(points[i + 1]);
                addPoint(points[i + 2]);
                segments.push_back(curveTo);
                i += 2;
                continue;
            }
            addPoint(points[i]);
            segments.push_back(i == 0 ? moveTo : lineTo);
        }
        if (subpath.closed)
            segments.push_back(closePath);
    }
    if (segments.empty())
        std::fill(std::begin(box), std::end(box), 0.0);

    CZM_PostscriptVM_Object_Array::Storage elements;
    elements.reserve(segments.size() + 6);
    if (cache)
        elements.push_back(op(CZM_PsUserPathOp::UCache));
    for (const double corner : box)
        elements.push_back(MakePsReal(corner));
    elements.push_back(op(CZM_PsUserPathOp::SetBBox));
    elements.insert(elements.end(), segments.begin(), segments.end());
    return vm.MakeProcedure(std::move(elements));
}
