/*
 * Builds, combines, inverts and applies plane transformations. Translate, Scale and Rotate make an
 * elementary matrix and hand it to Prepend, which puts it in front through Multiply, so the latest
 * step acts on a point first. TransformPoint and Invert use six cells, relying on a last column of
 * 0, 0, 1.
 */
#include "postscript/postscript_matrix.h"

#include "postscript/postscript_object.h"

#include <cmath>
#include <numbers>

CZM_PostscriptVM_Matrix::CZM_PostscriptVM_Matrix(double a, double b, double c, double d, double tx, double ty)
    : m {a, b, 0, c, d, 0, tx, ty, 1}
{ }

void CZM_PostscriptVM_Matrix::SetIdentity()
{
    *this = CZM_PostscriptVM_Matrix(1, 0, 0, 1, 0, 0);
}

void CZM_PostscriptVM_Matrix::Multiply(const CZM_PostscriptVM_Matrix& other)
{
    // The product goes to a temporary because a cell of m serves three columns, and other may be
    // this same matrix.
    double r[9];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            r[row * 3 + col] = m[row * 3] * other.m[col] + m[row * 3 + 1] * other.m[3 + col]
                + m[row * 3 + 2] * other.m[6 + col];
        }
    }
    for (int i = 0; i < 9; ++i) {
        m[i] = r[i];
    }
}

namespace {

void Prepend(CZM_PostscriptVM_Matrix& matrix, CZM_PostscriptVM_Matrix front)
{
    // After Scale(2, 2), Translate(10, 0) takes x = 1 to 11 and then to 22.
    front.Multiply(matrix);
    matrix = front;
}

}  // namespace

void CZM_PostscriptVM_Matrix::Translate(double tx, double ty)
{
    Prepend(*this, CZM_PostscriptVM_Matrix(1, 0, 0, 1, tx, ty));
}

void CZM_PostscriptVM_Matrix::Scale(double sx, double sy)
{
    Prepend(*this, CZM_PostscriptVM_Matrix(sx, 0, 0, sy, 0, 0));
}

void CZM_PostscriptVM_Matrix::Rotate(double degrees)
{
    const double t = degrees * (std::numbers::pi / 180.0);
    const double c = std::cos(t);
    const double s = std::sin(t);
    Prepend(*this, CZM_PostscriptVM_Matrix(c, s, -s, c, 0, 0));
}

void CZM_PostscriptVM_Matrix::TransformPoint(double& x, double& y) const
{
    // Both results come from the old x and y, so neither is stored early.
    const double nx = m[0] * x + m[3] * y + m[6];
    const double ny = m[1] * x + m[4] * y + m[7];
    x = nx;
    y = ny;
}

void CZM_PostscriptVM_Matrix::TransformVector(double& x, double& y) const
{
    // A vector is a difference of points, so tx and ty drop out.
    const double nx = m[0] * x + m[3] * y;
    const double ny = m[1] * x + m[4] * y;
    x = nx;
    y = ny;
}

bool CZM_PostscriptVM_Matrix::Invert()
{
    const double det = Determinant();
    if (det == 0.0 || !std::isfinite(det)) {
        return false;
    }
    const double a = m[4] / det;
    const double b = -m[1] / det;
    const double c = -m[3] / det;
    const double d = m[0] / det;
    // The old offset is sent through the inverted 2 x 2 part and negated: scale 2 with tx 10 gives
    // scale 0.5 with tx -5.
    const double tx = -(a * m[6] + c * m[7]);
    const double ty = -(b * m[6] + d * m[7]);
    m[0] = a;
    m[1] = b;
    m[3] = c;
    m[4] = d;
    m[6] = tx;
    m[7] = ty;
    return true;
}

void CZM_PostscriptVM_Matrix::FromArray(const CZM_PostscriptVM_Object_Array& array)
{
    double v[6];
    for (int i = 0; i < 6; ++i) {
        // At checks no index; kinds without a number view read as 0.
        v[i] = array.At(static_cast<std::size_t>(i))->GetReal();
    }
    *this = CZM_PostscriptVM_Matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void CZM_PostscriptVM_Matrix::ToArray(CZM_PostscriptVM_Object_Array& array) const
{
    // Fresh reals replace the elements, so holders of the old ones keep their numbers.
    const double v[6] = {m[0], m[1], m[3], m[4], m[6], m[7]};
    for (int i = 0; i < 6; ++i) {
        (void)array.PutElement(i, MakePsReal(v[i]));
    }
}
