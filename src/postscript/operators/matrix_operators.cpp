// Operators on the current transformation matrix and on six-element matrix arrays. A program sees
// the CTM as the device's (user space to device space, CZM_PsDevice); the state keeps it to
// default user space, where the paths are.
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_device.h"

using namespace ps_operands;

namespace {

/// Pops a matrix array (checked) into `object` and reads it.
bool PopMatrix(CZM_PostscriptVM& vm, CZM_PsRef& object, CZM_PostscriptVM_Matrix& matrix)
{
    if (!PopAny(vm, object) || !CheckMatrix(vm, object)) {
        return false;
    }
    matrix.FromArray(*AsPsArray(object));
    return true;
}

/// Stores the matrix into the array and pushes it back.
void PushMatrix(CZM_PostscriptVM& vm, CZM_PsRef array, const CZM_PostscriptVM_Matrix& matrix)
{
    matrix.ToArray(*AsPsArray(array));
    vm.Push(std::move(array));
}

bool OpMatrix(CZM_PostscriptVM& vm)
{
    auto array = vm.MakeArray(6);
    if (!array) {
        return false;
    }
    CZM_PostscriptVM_Matrix().ToArray(*array);
    vm.Push(std::move(array));
    return true;
}

bool OpInitMatrix(CZM_PostscriptVM& vm)
{
    vm.GState().ctm.SetIdentity();
    return true;
}

bool OpIdentMatrix(CZM_PostscriptVM& vm)
{
    CZM_PsRef array;
    CZM_PostscriptVM_Matrix ignored;
    if (!PopMatrix(vm, array, ignored)) {
        return false;
    }
    PushMatrix(vm, std::move(array), CZM_PostscriptVM_Matrix());
    return true;
}

bool OpDefaultMatrix(CZM_PostscriptVM& vm)
{
    CZM_PsRef array;
    CZM_PostscriptVM_Matrix ignored;
    if (!PopMatrix(vm, array, ignored)) {
        return false;
    }
    PushMatrix(vm, std::move(array), CZM_PsDevice::DefaultMatrix());
    return true;
}

bool OpCurrentMatrix(CZM_PostscriptVM& vm)
{
    CZM_PsRef array;
    CZM_PostscriptVM_Matrix ignored;
    if (!PopMatrix(vm, array, ignored)) {
        return false;
    }
    PushMatrix(vm, std::move(array), CZM_PsDevice::ProgramMatrix(vm.GState().ctm));
    return true;
}

/// A matrix on top sets the CTM. Anything else on top is passed over, with whatever lies under it,
/// down to the first matrix array, as drivers that leave a stray operand expect; only an emptied
/// stack is an error.
bool OpSetMatrix(CZM_PostscriptVM& vm)
{
    CZM_PsRef object;
    if (!PopAny(vm, object)) {
        return false;
    }
    if (object->Is(CZM_PsKind::Array)) {
        if (!CheckMatrix(vm, object)) {
            return false;
        }
    } else {
        do {
            object = vm.Pop();
            if (!object) {
                return TypeError(vm);
            }
        } while (!object->Is(CZM_PsKind::Array) || AsPsArray(object)->Size() < 6);
    }
    CZM_PostscriptVM_Matrix matrix;
    matrix.FromArray(*AsPsArray(object));
    vm.GState().ctm = CZM_PsDevice::CtmFromProgram(matrix);
    return true;
}

/// The two forms of translate, scale and rotate: with a matrix array on top the transformation
/// is stored in it, otherwise it is applied to the matrix.
template <int N, void (*Make)(CZM_PostscriptVM_Matrix&, const double*)>
bool Transformation(CZM_PostscriptVM& vm)
{
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top == nullptr) {
        return Underflow(vm);
    }
    if ((*top)->Is(CZM_PsKind::Array)) {
        CZM_PsRef array;
        CZM_PostscriptVM_Matrix ignored;
        double v[N];
        if (!PopMatrix(vm, array, ignored) || !PopReals(vm, v, N)) {
            return false;
        }
        CZM_PostscriptVM_Matrix matrix;
        Make(matrix, v);
        PushMatrix(vm, std::move(array), matrix);
        return true;
    }
    double v[N];
    if (!PopReals(vm, v, N)) {
        return false;
    }
    Make(vm.GState().ctm, v);
    return true;
}

void MakeTranslation(CZM_PostscriptVM_Matrix& m, const double* v)
{
    m.Translate(v[0], v[1]);
}

void MakeScale(CZM_PostscriptVM_Matrix& m, const double* v)
{
    m.Scale(v[0], v[1]);
}

void MakeRotation(CZM_PostscriptVM_Matrix& m, const double* v)
{
    m.Rotate(v[0]);
}

bool OpConcat(CZM_PostscriptVM& vm)
{
    CZM_PsRef array;
    CZM_PostscriptVM_Matrix matrix;
    if (!PopMatrix(vm, array, matrix)) {
        return false;
    }
    matrix.Multiply(vm.GState().ctm);
    vm.GState().ctm = matrix;
    return true;
}

bool OpConcatMatrix(CZM_PostscriptVM& vm)
{
    CZM_PsRef third;
    CZM_PsRef second;
    CZM_PsRef first;
    CZM_PostscriptVM_Matrix ignored;
    CZM_PostscriptVM_Matrix m2;
    CZM_PostscriptVM_Matrix m1;
    if (!PopMatrix(vm, third, ignored) || !PopMatrix(vm, second, m2) || !PopMatrix(vm, first, m1)) {
        return false;
    }
    m1.Multiply(m2);
    PushMatrix(vm, std::move(third), m1);
    return true;
}

/// x y [matrix] -> x' y' through the matrix (without one, the CTM to device space), its inverse,
/// as a point or a distance. A singular matrix is used as it is.
template <bool Inverse, bool Vector> bool Transform(CZM_PostscriptVM& vm)
{
    CZM_PostscriptVM_Matrix matrix = CZM_PsDevice::ProgramMatrix(vm.GState().ctm);
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (top != nullptr && (*top)->Is(CZM_PsKind::Array)) {
        CZM_PsRef array;
        if (!PopMatrix(vm, array, matrix)) {
            return false;
        }
    }
    double v[2];
    if (!PopReals(vm, v, 2)) {
        return false;
    }
    if (Inverse) {
        (void)matrix.Invert();
    }
    if (Vector) {
        matrix.TransformVector(v[0], v[1]);
    } else {
        matrix.TransformPoint(v[0], v[1]);
    }
    PushReal(vm, v[0]);
    PushReal(vm, v[1]);
    return true;
}

bool OpInvertMatrix(CZM_PostscriptVM& vm)
{
    CZM_PsRef target;
    CZM_PsRef source;
    CZM_PostscriptVM_Matrix ignored;
    CZM_PostscriptVM_Matrix matrix;
    if (!PopMatrix(vm, target, ignored) || !PopMatrix(vm, source, matrix)) {
        return false;
    }
    (void)matrix.Invert();
    PushMatrix(vm, std::move(target), matrix);
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"matrix", OpMatrix},
    {"initmatrix", OpInitMatrix},
    {"identmatrix", OpIdentMatrix},
    {"defaultmatrix", OpDefaultMatrix},
    {"currentmatrix", OpCurrentMatrix},
    {"setmatrix", OpSetMatrix},
    {"translate", Transformation<2, MakeTranslation>},
    {"scale", Transformation<2, MakeScale>},
    {"rotate", Transformation<1, MakeRotation>},
    {"concat", OpConcat},
    {"concatmatrix", OpConcatMatrix},
    {"transform", Transform<false, false>},
    {"dtransform", Transform<false, true>},
    {"itransform", Transform<true, false>},
    {"idtransform", Transform<true, true>},
    {"invertmatrix", OpInvertMatrix},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> MatrixOperators()
{
    return kOperators;
}
