// The 4 x 4 matrix toolkit of the rotation effects: 16 doubles in row-major order, points as row
// vectors (x, y, z, 1) multiplied on the left (p' = p x M). Angles are degrees.
#pragma once

#include <array>

using CZM_Matrix4 = std::array<double, 16>;

void Matrix4Identity(CZM_Matrix4& m);
/// c = a x b.
void Matrix4Multiply(const CZM_Matrix4& a, const CZM_Matrix4& b, CZM_Matrix4& c);
/// m = m x (Rx(ax) x Ry(ay) x Rz(az)).
void Matrix4RotateXYZ(CZM_Matrix4& m, double ax, double ay, double az);
/// (x, y, z, 1) x m, divided by its fourth coordinate, in place.
void Matrix4TransformPoint(const CZM_Matrix4& m, double& x, double& y, double& z);
