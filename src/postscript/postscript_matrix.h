// CZM_PostscriptVM_Matrix: a PostScript transformation [a b c d tx ty], held as a 3 x 3 matrix
// row by row; points are row vectors on its left, so (x, y) maps to
// (a x + c y + tx, b x + d y + ty).
#pragma once

class CZM_PostscriptVM_Object_Array;

class CZM_PostscriptVM_Matrix {
public:
    CZM_PostscriptVM_Matrix() { SetIdentity(); }
    CZM_PostscriptVM_Matrix(double a, double b, double c, double d, double tx, double ty);

    void SetIdentity();
    /// this := this x other.
    void Multiply(const CZM_PostscriptVM_Matrix& other);
    /// The transformation applied in user space before this one: this := T x this, and so on.
    void Translate(double tx, double ty);
    void Scale(double sx, double sy);
    void Rotate(double degrees);
    void TransformPoint(double& x, double& y) const;
    void TransformVector(double& x, double& y) const;
    double Determinant() const { return m[0] * m[4] - m[1] * m[3]; }
    /// False (and unchanged) for a singular matrix.
    [[nodiscard]] bool Invert();
    /// Elements 0 to 5 of a matrix array; the caller has checked its length.
    void FromArray(const CZM_PostscriptVM_Object_Array& array);
    void ToArray(CZM_PostscriptVM_Object_Array& array) const;

    double a() const { return m[0]; }
    double b() const { return m[1]; }
    double c() const { return m[3]; }
    double d() const { return m[4]; }
    double tx() const { return m[6]; }
    double ty() const { return m[7]; }

    double m[9];
};
