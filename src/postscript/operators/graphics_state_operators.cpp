// Operators of the graphics state: save levels, line parameters, device parameters that are
// accepted without effect, and the colour operators, which convert every colour to RGB at once:
// spot and indexed colours through the file's own tint transforms and tables.
#include "postscript/operators/color_conversion.h"
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"

#include "postscript/postscript_dict.h"
#include "postscript/postscript_gstate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace ps_operands;

namespace {

// Both `gsave` and the first half of `save`. The depth limit is tested before the budget, so a
// refused call spends nothing, and the charge grows with the points of the current path, so saving
// a long path over and over uses up the run's budget.
bool Save(CZM_PostscriptVM& vm)
{
    if (vm.GStates().Depth() >= CZM_PostscriptVM::kMaxSavedStates) {
        return vm.Fail(CZM_PsError::LimitCheck);
    }
    if (!vm.Spend(vm.GState().path.PointCount())) {
        return false;
    }
    vm.GStates().Push();
    return true;
}

// The graphics state goes on its stack before a journal level is opened. When Save refuses, no
// level is opened and no save object reaches the operand stack.
bool OpSave(CZM_PostscriptVM& vm)
{
    if (!Save(vm)) {
        return false;
    }
    vm.Push(MakePsShared<CZM_PostscriptVM_Object_Save>(vm.SaveJournal().Open()));
    return true;
}

bool OpRestore(CZM_PostscriptVM& vm)
{
    CZM_PsRef save;
    if (!PopOfKind(vm, CZM_PsKind::Save, save)) {
        return false;
    }
    (void)vm.SaveJournal().RestoreTo(static_cast<const CZM_PostscriptVM_Object_Save&>(*save).Level());
    (void)vm.GStates().Pop();
    return true;
}

// The three answers are constants; nothing is measured, so a file reads 0 0 1 at any save level.
bool OpVmStatus(CZM_PostscriptVM& vm)
{
    PushInt(vm, 0);
    PushInt(vm, 0);
    PushInt(vm, 1);
    return true;
}

bool OpCurrentGlobal(CZM_PostscriptVM& vm)
{
    PushBool(vm, vm.globalMode);
    return true;
}

// PopBoolean writes straight into the flag that currentglobal reads back.
bool OpSetGlobal(CZM_PostscriptVM& vm)
{
    return PopBoolean(vm, vm.globalMode);
}

// The cost is taken before the copy is made, by the number of points in the current path, so a
// spent budget leaves no half-made object behind.
bool OpGState(CZM_PostscriptVM& vm)
{
    if (!vm.Spend(vm.GState().path.PointCount())) {
        return false;
    }
    vm.Push(MakePsShared<CZM_PostscriptVM_Object_GState>(vm.GState().Copy()));
    return true;
}

// The state object is only peeked at, since it is also the operator's result. Its contents are
// replaced in place, so every other reference to the same object sees the new state too.
bool OpCurrentGState(CZM_PostscriptVM& vm)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr) {
        return Underflow(vm);
    }
    if (!(*top)->Is(CZM_PsKind::GState)) {
        return TypeError(vm);
    }
    if (!vm.Spend(vm.GState().path.PointCount())) {
        return false;
    }
    static_cast<CZM_PostscriptVM_Object_GState&>(**top).State() = vm.GState().Copy();
    return true;
}

// The operand is checked by a peek before it is popped, so one of the wrong kind is still on the
// stack when the error is raised.
bool OpSetGState(CZM_PostscriptVM& vm)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr) {
        return Underflow(vm);
    }
    if (!(*top)->Is(CZM_PsKind::GState)) {
        return TypeError(vm);
    }
    // This reference keeps the object alive once it is off the stack. The charge that follows
    // counts the stored path, not the current one, because the stored path is what gets copied.
    CZM_PsRef state = vm.Pop();
    if (!vm.Spend(static_cast<CZM_PostscriptVM_Object_GState&>(*state).State().path.PointCount())) {
        return false;
    }
    // A copy goes into the current state, so drawing on does not use up the object and a file can
    // set the same one again.
    vm.GState() = static_cast<CZM_PostscriptVM_Object_GState&>(*state).State().Copy();
    return true;
}

bool OpGRestore(CZM_PostscriptVM& vm)
{
    (void)vm.GStates().Pop();
    return true;
}

bool OpGRestoreAll(CZM_PostscriptVM& vm)
{
    vm.GStates().PopToBottom();
    return true;
}

bool OpInitGraphics(CZM_PostscriptVM& vm)
{
    vm.GState().InitGraphics();
    return true;
}

bool OpSetLineWidth(CZM_PostscriptVM& vm)
{
    return PopNumber(vm, vm.GState().lineWidth);
}

bool OpCurrentLineWidth(CZM_PostscriptVM& vm)
{
    PushReal(vm, vm.GState().lineWidth);
    return true;
}

// Shared by setlinecap and setlinejoin. The setting is written only after the pop has succeeded,
// so a failed operator leaves the old value in force.
bool PopIntSetting(CZM_PostscriptVM& vm, std::int32_t& out)
{
    CZM_PsRef value;
    if (!PopNumber(vm, value)) {
        return false;
    }
    out = value->GetInt();
    return true;
}

bool OpSetLineCap(CZM_PostscriptVM& vm)
{
    return PopIntSetting(vm, vm.GState().lineCap);
}

bool OpCurrentLineCap(CZM_PostscriptVM& vm)
{
    PushInt(vm, vm.GState().lineCap);
    return true;
}

bool OpSetLineJoin(CZM_PostscriptVM& vm)
{
    return PopIntSetting(vm, vm.GState().lineJoin);
}

bool OpCurrentLineJoin(CZM_PostscriptVM& vm)
{
    PushInt(vm, vm.GState().lineJoin);
    return true;
}

bool OpSetMiterLimit(CZM_PostscriptVM& vm)
{
    return PopNumber(vm, vm.GState().miterLimit);
}

bool OpCurrentMiterLimit(CZM_PostscriptVM& vm)
{
    PushReal(vm, vm.GState().miterLimit);
    return true;
}

/// array offset setdash. Lengths that are not numbers, negative or not finite, or that add up to
/// nothing, leave the line solid, as a device draws them.
bool OpSetDash(CZM_PostscriptVM& vm)
{
    double offset = 0.0;
    CZM_PsRef pattern;
    // The offset is on top of the stack, so it comes off before the pattern array.
    if (!PopNumber(vm, offset) || !PopAny(vm, pattern)) {
        return false;
    }
    const auto* array = AsPsArray(pattern);
    if (array == nullptr) {
        return TypeError(vm);
    }
    // The budget is charged for the whole array before the loop, even if a bad length ends the
    // loop early.
    if (!vm.Spend(array->Size())) {
        return false;
    }
    std::vector<double> lengths;
    double total = 0.0;
    for (std::size_t i = 0; i < array->Size(); ++i) {
        const CZM_PsRef& item = array->At(i);
        // Anything that is not a number becomes -1, so the one test below rejects it along with
        // the negative lengths.
        const double length = item->IsNumber() ? item->GetReal() : -1.0;
        // The comparison is negated rather than written as `length < 0.0` because a NaN fails
        // every comparison and would pass that form.
        if (!(length >= 0.0) || !std::isfinite(length)) {
            lengths.clear();
            break;
        }
        lengths.push_back(length);
        total += length;
    }
    CZM_PostscriptVM_GState& state = vm.GState();
    // The total may still hold the lengths read before a bad one, but the list is empty by then:
    // [3 -1] gives a total of 3 and no dashes. [0 0] gives a total of 0 and is dropped here. Both
    // draw a solid line.
    state.dashes = total > 0.0 ? std::move(lengths) : std::vector<double> {};
    state.dashOffset = std::isfinite(offset) ? offset : 0.0;
    return true;
}

// The answer comes from what setdash kept, not from what it was given: after `[3 -1] 2 setdash` a
// file reads back an empty array and 2. Nothing is pushed when the array cannot be made.
bool OpCurrentDash(CZM_PostscriptVM& vm)
{
    const CZM_PostscriptVM_GState& state = vm.GState();
    CZM_PostscriptVM_Object_Array::Storage elements;
    for (const double length : state.dashes) {
        elements.push_back(MakePsReal(length));
    }
    auto array = vm.MakeArray(std::move(elements));
    if (!array) {
        return false;
    }
    vm.Push(std::move(array));
    PushReal(vm, state.dashOffset);
    return true;
}

/// Flatness is in the device's dots; outside 0.2 to 100 it is taken as the nearer bound.
bool OpSetFlat(CZM_PostscriptVM& vm)
{
    double flatness = 1.0;
    if (!PopNumber(vm, flatness)) {
        return false;
    }
    // NaN is tested first because clamp compares its way to an answer and would hand a NaN back.
    // So 0 becomes 0.2, 500 becomes 100 and NaN becomes 1.
    vm.GState().flatness = std::isnan(flatness) ? 1.0 : std::clamp(flatness, 0.2, 100.0);
    return true;
}

bool OpCurrentFlat(CZM_PostscriptVM& vm)
{
    PushReal(vm, vm.GState().flatness);
    return true;
}

bool OpSetStrokeAdjust(CZM_PostscriptVM& vm)
{
    CZM_PsRef value;
    if (!PopAny(vm, value)) {
        return false;
    }
    // The operand's integer value decides, so this takes more kinds of object than setglobal,
    // which goes through PopBoolean.
    vm.GState().strokeAdjust = value->GetInt() != 0;
    return true;
}

bool OpCurrentStrokeAdjust(CZM_PostscriptVM& vm)
{
    PushBool(vm, vm.GState().strokeAdjust);
    return true;
}

/// frequency angle procedure -> : the screen is accepted and not kept.
bool OpSetScreen(CZM_PostscriptVM& vm)
{
    return Consume(vm, 3);
}

// Since setscreen keeps nothing, the answer is fixed: frequency 60, angle 0, and a null where the
// spot procedure would be.
bool OpCurrentScreen(CZM_PostscriptVM& vm)
{
    PushInt(vm, 60);
    PushInt(vm, 0);
    vm.Push(MakePsNull());
    return true;
}

bool OpSetColorScreen(CZM_PostscriptVM& vm)
{
    return Consume(vm, 12);
}

// Four screens of three objects each, the same twelve that setcolorscreen takes off the stack.
bool OpCurrentColorScreen(CZM_PostscriptVM& vm)
{
    for (int i = 0; i < 4; ++i) {
        (void)OpCurrentScreen(vm);
    }
    return true;
}

bool OpSetHalftone(CZM_PostscriptVM& vm)
{
    return Consume(vm, 1);
}

bool OpCurrentHalftone(CZM_PostscriptVM& vm)
{
    if (const CZM_PsDictRef& halftone = vm.Halftones().Current()) {
        vm.Push(halftone);
    }
    return true;
}

// The operand has to pass as a procedure but is then dropped, so currenttransfer goes on answering
// from the list held beside the state stack.
bool OpSetTransfer(CZM_PostscriptVM& vm)
{
    CZM_PsRef procedure;
    return PopProcedure(vm, procedure);
}

bool OpSetColorTransfer(CZM_PostscriptVM& vm)
{
    for (int i = 0; i < 4; ++i) {
        if (!OpSetTransfer(vm)) {
            return false;
        }
    }
    return true;
}

// The first entry of the list answers for all colours, so the list must not be empty.
// currentcolortransfer pushes the whole list in order.
bool OpCurrentTransfer(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GStates().TransferProcedures().front());
    return true;
}

bool OpCurrentColorTransfer(CZM_PostscriptVM& vm)
{
    for (const CZM_PsRef& procedure : vm.GStates().TransferProcedures()) {
        vm.Push(procedure);
    }
    return true;
}

bool OpCurrentBlackGeneration(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GState().blackGeneration);
    return true;
}

bool OpCurrentUnderColorRemoval(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GState().underColorRemoval);
    return true;
}

bool OpSetOverprint(CZM_PostscriptVM& vm)
{
    bool ignored = false;
    return PopBoolean(vm, ignored);
}

// ---- Colour
// Each colour operator of a device family sets the current space to that family too.

bool OpSetGray(CZM_PostscriptVM& vm)
{
    double v = 0.0;
    if (!PopNumber(vm, v)) {
        return false;
    }
    vm.GState().SetGray(v, false);
    vm.GState().SetColorSpace("DeviceGray");
    return true;
}

bool OpCurrentGray(CZM_PostscriptVM& vm)
{
    const CZM_PsRgb& c = vm.GState().currentColor;
    PushReal(vm, (c.r + c.g + c.b) / 3.0);
    return true;
}

bool OpSetRgbColor(CZM_PostscriptVM& vm)
{
    double v[3];
    if (!PopNumbers(vm, v, 3)) {
        return false;
    }
    vm.GState().SetRgb(v[0], v[1], v[2], false);
    vm.GState().SetColorSpace("DeviceRGB");
    return true;
}

bool OpCurrentRgbColor(CZM_PostscriptVM& vm)
{
    const CZM_PsRgb& c = vm.GState().currentColor;
    PushReal(vm, c.r);
    PushReal(vm, c.g);
    PushReal(vm, c.b);
    return true;
}

// The colour is kept as RGB only, and currenthsbcolor works back from that. A hue given with
// saturation 0 is therefore lost: the result is a grey, which has no hue to recover.
bool OpSetHsbColor(CZM_PostscriptVM& vm)
{
    double v[3];
    if (!PopNumbers(vm, v, 3)) {
        return false;
    }
    vm.GState().SetColor(HsbToRgb(v[0], v[1], v[2]), false);
    vm.GState().SetColorSpace("DeviceRGB");
    return true;
}

bool OpCurrentHsbColor(CZM_PostscriptVM& vm)
{
    double h = 0.0;
    double s = 0.0;
    double b = 0.0;
    RgbToHsb(vm.GState().currentColor, h, s, b);
    PushReal(vm, h);
    PushReal(vm, s);
    PushReal(vm, b);
    return true;
}

bool OpSetCmykColor(CZM_PostscriptVM& vm)
{
    double v[4];
    if (!PopNumbers(vm, v, 4)) {
        return false;
    }
    vm.GState().SetCmyk(v[0], v[1], v[2], v[3], false);
    vm.GState().SetColorSpace("DeviceCMYK");
    return true;
}

bool OpCurrentCmykColor(CZM_PostscriptVM& vm)
{
    const CZM_PsCmyk k = vm.GState().CurrentCmyk();
    for (double v : {k.c, k.m, k.y, k.k}) {
        PushReal(vm, v);
    }
    return true;
}

// An array is taken as a full space description and any other object by its text as a name. The
// parts of an array are not looked at here; setcolor meets a missing one when it converts a
// colour.
bool OpSetColorSpace(CZM_PostscriptVM& vm)
{
    CZM_PsRef space;
    if (!PopAny(vm, space)) {
        return false;
    }
    if (const auto* array = AsPsArray(space)) {
        vm.GState().SetColorSpaceArray(*array);
    } else {
        vm.GState().SetColorSpace(space->ToText());
    }
    return true;
}

bool OpCurrentColorSpace(CZM_PostscriptVM& vm)
{
    // Once a file holds the array it may store anything in it, the array itself included.
    vm.Track(vm.GState().ColorArray());
    vm.Push(vm.GState().ColorArray());
    return true;
}

/// Colour spaces naming spaces deeper than this are a loop.
constexpr int kMaxSpaceDepth = 8;

/// The family of a colour space given by name or as an array.
std::string FamilyOf(const CZM_PsRef& space)
{
    // An empty array has no first element to read, so it yields an empty name, which
    // ComponentCount treats as a space of one component.
    if (const auto* array = AsPsArray(space))
        return array->Size() > 0 ? array->At(0)->ToText() : std::string();
    return space->ToText();
}

/// Element i of an array space; null past its end or for a named space.
CZM_PsRef Part(const CZM_PsRef& space, std::size_t i)
{
    const auto* array = AsPsArray(space);
    // Callers test for null instead of checking sizes, so a space array that is too short ends in
    // "no colour" or a default count and not in a read past its end.
    return array != nullptr && i < array->Size() ? array->At(i) : nullptr;
}

/// How many components a colour in the space takes.
int ComponentCount(const CZM_PsRef& space)
{
    const std::string family = FamilyOf(space);
    if (family == "Separation" || family == "Indexed" || family == "Pattern" || family == "DeviceGray"
        || family == "CIEBasedA" || family == "CalGray")
        return 1;
    if (family == "DeviceN") {
        const CZM_PsRef names = Part(space, 1);
        const auto* array = names ? AsPsArray(names) : nullptr;
        // A names array of 0 entries counts as 1 and one of 40 as 32; a missing one counts as 1.
        // The result sizes vectors and pop counts, so it has to stay small and positive.
        return array != nullptr ? static_cast<int>(std::clamp<std::size_t>(array->Size(), 1, 32)) : 1;
    }
    if (family == "ICCBased") {
        const CZM_PsRef stream = Part(space, 1);
        const auto* dict = stream ? AsPsDict(stream) : nullptr;
        const CZM_PsRef* n = dict != nullptr ? dict->Lookup("N") : nullptr;
        // Without an N entry three components are assumed. N is held to 1 to 4, but 2 is allowed
        // through, and ColorIn then needs an Alternate to find a colour for it.
        return n != nullptr ? std::clamp((*n)->GetInt(), 1, 4) : 3;
    }
    if (family == "DeviceCMYK" || family == "CIEBasedDEFG")
        return 4;
    return family == "DeviceRGB" || family == "CIEBasedABC" || family == "CalRGB" || family == "CIEBasedDEF"
        ? 3
        : 1;
}

/// Runs a tint transform or lookup procedure over the components and takes the `count` numbers it
/// leaves; nothing when it fails or leaves too few.
std::optional<std::vector<double>> RunColorProcedure(CZM_PostscriptVM& vm, const CZM_PsRef& procedure,
                                                     std::span<const double> components, int count)
{
    // The stack height under the components is the mark that everything below is measured against.
    // With 5 objects here and 4 results wanted, the procedure must leave at least 9.
    const std::size_t before = vm.Operands().Count();
    for (const double c : components)
        PushReal(vm, c);
    if (!vm.ExecuteValue(procedure) || vm.Operands().Count() < before + static_cast<std::size_t>(count))
        return std::nullopt;
    std::vector<double> out(static_cast<std::size_t>(count));
    // The last component is on top, so the vector is filled from its end. If the procedure left 6
    // numbers and 4 are wanted, the top 4 are taken and the 2 beneath them are dropped by the loop
    // that follows.
    for (int i = count - 1; i >= 0; --i)
        out[static_cast<std::size_t>(i)] = vm.Pop()->GetReal();
    while (vm.Operands().Count() > before)
        (void)vm.Pop();  // whatever else the procedure left
    return out;
}

/// The RGB colour of components in the space: device and CIE-based spaces by their component
/// counts, ICC-based ones by theirs, spot colours through their tint transforms into their
/// alternate spaces, indexed ones through their tables. Nothing for a space without a colour.
std::optional<CZM_PsRgb> ColorIn(CZM_PostscriptVM& vm, const CZM_PsRef& space, std::vector<double> c,
                                 int depth)
{
    const std::string family = FamilyOf(space);
    // Each nested space adds one to the depth, so an array that names itself as its own base or
    // alternate stops here instead of recursing without end.
    if (depth > kMaxSpaceDepth || family == "Pattern")
        return std::nullopt;
    if (family == "Separation" || family == "DeviceN") {
        const CZM_PsRef alternate = Part(space, 2);
        const CZM_PsRef tint = Part(space, 3);
        if (!alternate || !tint)
            return std::nullopt;
        // The tint transform must leave as many numbers as the alternate space takes: a spot
        // colour over DeviceCMYK turns one tint into four. The recursion then lets the alternate
        // be a spot or indexed space itself.
        const auto converted = RunColorProcedure(vm, tint, c, ComponentCount(alternate));
        return converted ? ColorIn(vm, alternate, *converted, depth + 1) : std::nullopt;
    }
    if (family == "Indexed") {
        const CZM_PsRef base = Part(space, 1);
        const CZM_PsRef high = Part(space, 2);
        const CZM_PsRef lookup = Part(space, 3);
        if (!base || !high || !lookup || c.empty())
            return std::nullopt;
        const int count = ComponentCount(base);
        // The index is rounded, then held to the table: with a high value of 2, 3.6 rounds to 4
        // and becomes 2, and -1 becomes 0. A negative high value leaves only index 0.
        const int index = std::clamp(static_cast<int>(std::lround(c[0])), 0, std::max(0, high->GetInt()));
        if (lookup->IsProcedure()) {
            const double at[1] = {static_cast<double>(index)};
            const auto converted = RunColorProcedure(vm, lookup, at, count);
            return converted ? ColorIn(vm, base, *converted, depth + 1) : std::nullopt;
        }
        const std::string table = lookup->ToText();
        std::vector<double> entry;
        for (int i = 0; i < count; ++i) {
            // Entries lie one after another, `count` bytes each: index 2 over an RGB base reads
            // bytes 6, 7 and 8. A byte of 255 becomes 1.0, and bytes past the end of a short table
            // read as 0.
            const std::size_t at = static_cast<std::size_t>(index) * static_cast<std::size_t>(count) + i;
            entry.push_back(at < table.size() ? static_cast<std::uint8_t>(table[at]) / 255.0 : 0.0);
        }
        return ColorIn(vm, base, entry, depth + 1);
    }
    if (family == "ICCBased") {
        const CZM_PsRef stream = Part(space, 1);
        const auto* dict = stream ? AsPsDict(stream) : nullptr;
        // The profile itself is not read. The components go unchanged to the alternate space;
        // without one, their count alone picks grey, RGB or CMYK below.
        if (const CZM_PsRef* alternate = dict != nullptr ? dict->Lookup("Alternate") : nullptr)
            return ColorIn(vm, *alternate, std::move(c), depth + 1);
    }
    // Padding with zeros to at least four lets the cases below read c[0] to c[3] even when the
    // caller passed fewer components than the space takes.
    c.resize(std::max<std::size_t>(c.size(), 4), 0.0);
    switch (ComponentCount(space)) {
    case 1:
        return CZM_PsRgb {c[0], c[0], c[0]};
    case 3:
        return CZM_PsRgb {c[0], c[1], c[2]};
    case 4:
        return CmykToRgb(c[0], c[1], c[2], c[3]);
    default:
        return std::nullopt;
    }
}

bool SetPatternColor(CZM_PostscriptVM& vm, const CZM_PsRef& space);

// Pops as many components as the current space takes. Device spaces keep the components; the
// others keep only the RGB they convert to. If the conversion gives nothing, the previous colour
// stays and the operator still succeeds.
bool OpSetColor(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_GState& state = vm.GState();
    // No space has been set while the colour array is empty, and grey stands in for it.
    const CZM_PsRef space = state.ColorArray()->Size() > 0 ? state.ColorArray() : MakePsName("DeviceGray");
    const std::string family = FamilyOf(space);
    if (family == "Pattern") {
        return SetPatternColor(vm, space);
    }
    const int count = ComponentCount(space);
    std::vector<double> components(static_cast<std::size_t>(count));
    if (!PopReals(vm, components.data(), count)) {
        return false;
    }
    const bool device = family == "DeviceGray" || family == "DeviceRGB" || family == "DeviceCMYK";
    // The pattern is dropped before any tint transform runs, so the plain colour replaces it even
    // when the conversion yields nothing.
    state.pattern = nullptr;
    if (device) {
        state.SetColorComponents(components);
    } else if (const auto rgb = ColorIn(vm, space, components, 0)) {
        vm.GState().currentColor = *rgb;  // a tint transform may have saved and restored states
    }
    return true;
}

/// True for a pattern whose procedure gives no colours of its own: it paints in the colour set
/// with it.
bool IsUncolouredPattern(const CZM_PostscriptVM_Object_Dict& pattern)
{
    const CZM_PsRef* paintType = pattern.Lookup("PaintType");
    // A missing PaintType, or one that is not a number, counts as a coloured pattern, so no
    // components are popped for it.
    return paintType != nullptr && (*paintType)->IsNumber() && (*paintType)->GetInt() == 2;
}

/// pattern setpattern: with a Pattern space in force the pattern (under an uncoloured pattern,
/// the components of its colour in the space beneath and the pattern) becomes the colour.
bool SetPatternColor(CZM_PostscriptVM& vm, const CZM_PsRef& space)
{
    CZM_PsRef pattern;
    if (!PopAny(vm, pattern))
        return false;
    const auto* dict = AsPsDict(pattern);
    if (dict == nullptr || dict->Lookup("Implementation") == nullptr)
        return TypeError(vm);  // a dictionary makepattern did not make
    // The components lie beneath the pattern, which is why it was popped first. Under [/Pattern
    // /DeviceRGB] three more numbers are taken; a Pattern space without a base cannot say how many
    // to take and is a range error.
    if (IsUncolouredPattern(*dict)) {
        const CZM_PsRef base = Part(space, 1);
        if (!base)
            return vm.Fail(CZM_PsError::RangeCheck);
        const int count = ComponentCount(base);
        std::vector<double> components(static_cast<std::size_t>(count));
        if (!PopReals(vm, components.data(), count))
            return false;
        if (const auto rgb = ColorIn(vm, base, components, 0))
            vm.GState().currentColor = *rgb;
    }
    // The state is fetched afresh, as the base space's tint transform may have saved or restored
    // states. Moving the reference comes last because `dict` points into the object it holds.
    vm.GState().pattern = std::move(pattern);
    return true;
}

/// pattern matrix makepattern: a copy of the pattern dictionary that holds where the pattern
/// lies, its own matrix followed by the current one.
bool OpMakePattern(CZM_PostscriptVM& vm)
{
    CZM_PsRef matrix;
    CZM_PsRef prototype;
    if (!PopAny(vm, matrix) || !PopAny(vm, prototype))
        return false;
    if (!CheckMatrix(vm, matrix))
        return false;
    const auto* dict = AsPsDict(prototype);
    if (dict == nullptr)
        return TypeError(vm);
    const CZM_PsRef* type = dict->Lookup("PatternType");
    if (type == nullptr || !(*type)->IsNumber() || ((*type)->GetInt() != 1 && (*type)->GetInt() != 2))
        return vm.Fail(CZM_PsError::RangeCheck);
    CZM_PsDictRef pattern = vm.MakeDict();
    auto placement = vm.MakeArray(6);
    // The new dictionary, its matrix array and the charge for the entries are all settled before
    // the first entry is copied.
    if (!pattern || !placement || !vm.Charge(static_cast<std::uint64_t>(dict->GetLength())))
        return vm.Fail(CZM_PsError::LimitCheck);
    for (const auto& [key, value] : dict->SortedEntries())
        pattern->Put(key, value);
    CZM_PostscriptVM_Matrix placed;
    placed.FromArray(*AsPsArray(matrix));
    // The current matrix is fixed into the pattern now, so a later change of it does not move the
    // pattern. With a pattern matrix that doubles and a current matrix that shifts by (10, 20),
    // the point (1, 1) goes to (2, 2) and then to (12, 22).
    placed.Multiply(vm.GState().ctm);
    placed.ToArray(*placement);
    // Stored after the copying loop, so it replaces an Implementation entry that came with the
    // prototype. SetPatternColor takes this key as the sign of a finished pattern.
    pattern->PutText("Implementation", std::move(placement));
    vm.Push(std::move(pattern));
    return true;
}

/// setpattern: a Pattern space is set first where none is (over the current space, for an
/// uncoloured pattern's colour), then the pattern is the colour.
bool OpSetPattern(CZM_PostscriptVM& vm)
{
    // The pattern is only peeked at here, since SetPatternColor pops it, along with the components
    // under it.
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr)
        return Underflow(vm);
    const auto* dict = AsPsDict(*top);
    if (dict == nullptr)
        return TypeError(vm);
    CZM_PostscriptVM_GState& state = vm.GState();
    // Holding the old space in its own reference keeps it usable while the state's colour array is
    // replaced below.
    CZM_PsRef current = state.ColorArray();
    if (FamilyOf(current) != "Pattern") {
        CZM_PostscriptVM_Object_Array::Storage entries {MakePsName("Pattern")};
        if (IsUncolouredPattern(*dict)) {
            // The colour array of a named space also holds its components: the space is its name.
            const std::string family = FamilyOf(current);
            const bool named = family == "DeviceGray" || family == "DeviceRGB" || family == "DeviceCMYK";
            // After setrgbcolor an uncoloured pattern gets [/Pattern /DeviceRGB], so its three
            // components are read as RGB. A Separation space goes in whole, with its alternate and
            // tint transform, and a coloured pattern gets [/Pattern] alone.
            entries.push_back(named ? MakePsName(family) : current);
        }
        state.SetColorSpaceArray(CZM_PostscriptVM_Object_Array(std::move(entries)));
    }
    return SetPatternColor(vm, vm.GState().ColorArray());
}

bool OpCurrentColor(CZM_PostscriptVM& vm)
{
    auto array = vm.GState().MakeCurrentColorArray();
    vm.Track(array);
    vm.Push(std::move(array));
    return true;
}

// The functions have internal linkage, so an operator can be reached from outside only through a
// row in one of these two tables. `gsave` goes straight to Save, as it leaves no object on the
// stack.
constexpr CZM_PsOperatorEntry kStateOperators[] = {
    {"save", OpSave},
    {"restore", OpRestore},
    {"vmstatus", OpVmStatus},
    {"gstate", OpGState},
    {"currentgstate", OpCurrentGState},
    {"setgstate", OpSetGState},
    {"gsave", Save},
    {"grestore", OpGRestore},
    {"grestoreall", OpGRestoreAll},
    {"initgraphics", OpInitGraphics},
    {"setlinewidth", OpSetLineWidth},
    {"currentlinewidth", OpCurrentLineWidth},
    {"setlinecap", OpSetLineCap},
    {"currentlinecap", OpCurrentLineCap},
    {"setlinejoin", OpSetLineJoin},
    {"currentlinejoin", OpCurrentLineJoin},
    {"setmiterlimit", OpSetMiterLimit},
    {"currentmiterlimit", OpCurrentMiterLimit},
    {"setdash", OpSetDash},
    {"currentdash", OpCurrentDash},
    {"setflat", OpSetFlat},
    {"currentflat", OpCurrentFlat},
    {"setscreen", OpSetScreen},
    {"currentscreen", OpCurrentScreen},
    {"settransfer", OpSetTransfer},
    {"currenttransfer", OpCurrentTransfer},
    {"setstrokeadjust", OpSetStrokeAdjust},
    {"currentstrokeadjust", OpCurrentStrokeAdjust},
    {"currentcolortransfer", OpCurrentColorTransfer},
    {"setcolortransfer", OpSetColorTransfer},
    {"setcolorscreen", OpSetColorScreen},
    {"currentcolorscreen", OpCurrentColorScreen},
    {"sethalftone", OpSetHalftone},
    {"currenthalftone", OpCurrentHalftone},
    {"currentblackgeneration", OpCurrentBlackGeneration},
    {"currentundercolorremoval", OpCurrentUnderColorRemoval},
    {"setoverprint", OpSetOverprint},
    {"currentglobal", OpCurrentGlobal},
    {"setglobal", OpSetGlobal},
};

constexpr CZM_PsOperatorEntry kColorOperators[] = {
    {"setgray", OpSetGray},
    {"currentgray", OpCurrentGray},
    {"sethsbcolor", OpSetHsbColor},
    {"currenthsbcolor", OpCurrentHsbColor},
    {"setrgbcolor", OpSetRgbColor},
    {"currentrgbcolor", OpCurrentRgbColor},
    {"setcmykcolor", OpSetCmykColor},
    {"currentcmykcolor", OpCurrentCmykColor},
    {"setcolor", OpSetColor},
    {"currentcolor", OpCurrentColor},
    {"setcolorspace", OpSetColorSpace},
    {"currentcolorspace", OpCurrentColorSpace},
    {"makepattern", OpMakePattern},
    {"setpattern", OpSetPattern},
};

}  // namespace

// The picture operators size their sample layout with this count, so it has to agree with the
// number of components ColorIn expects for the same space.
int PsComponentCount(const CZM_PsRef& space)
{
    return ComponentCount(space);
}

// This may run the file's own procedures on the VM, so a call can be slow, can fail and can change
// the graphics state. The picture code caches the results per sample value for spaces of this
// kind.
std::optional<CZM_PsRgb> PsColorIn(CZM_PostscriptVM& vm, const CZM_PsRef& space,
                                   std::span<const double> components)
{
    return ColorIn(vm, space, std::vector<double>(components.begin(), components.end()), 0);
}

// The span points at a table of static lifetime, so it may be kept for the whole run.
std::span<const CZM_PsOperatorEntry> GraphicsStateOperators()
{
    return kStateOperators;
}

std::span<const CZM_PsOperatorEntry> ColorOperators()
{
    return kColorOperators;
}

// The picture operators use the family to give Indexed pictures a decode range of raw index values
// instead of 0 to 1.
std::string PsColorSpaceFamily(const CZM_PsRef& space)
{
    return FamilyOf(space);
}
