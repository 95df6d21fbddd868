// Vector and matrix functions with D3DX semantics: row vectors, row-major matrices, and in a
// product A * B the transform A applies first. The left-handed helpers match the Direct3D ones
// the scene's numbers were tuned with.
#pragma once

#include "gfx/math_types.h"

namespace mirevale {

inline constexpr float kPi = 3.14159265358979323846f;

// [SECTION] Vectors
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float Length(Vec3 a);
// Zero stays zero rather than becoming NaN.
Vec3 Normalize(Vec3 a);

// [SECTION] Matrix construction
Matrix Identity();
Matrix Scaling(float sx, float sy, float sz);
Matrix Translation(float x, float y, float z);
Matrix RotationX(float angle);
Matrix RotationY(float angle);
Matrix RotationZ(float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix RotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix RotationAxis(Vec3 axis, float angle);
Matrix LookAtLH(Vec3 eye, Vec3 at, Vec3 up);
Matrix PerspectiveFovLH(float fovY, float aspect, float zn, float zf);
Matrix OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);
Matrix OrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf);

// [SECTION] Matrix operations
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix Transpose(const Matrix& m);
float Determinant(const Matrix& m);
// A singular matrix yields false and leaves `out` untouched.
bool Inverse(const Matrix& m, Matrix* out);
// Inverse or the identity when singular.
Matrix Inverse(const Matrix& m);

// [SECTION] Vector transforms
// (x, y, z, 1) * M, without the divide by w.
Vec4 Transform(Vec3 v, const Matrix& m);
Vec4 Transform(Vec4 v, const Matrix& m);
// (x, y, z, 1) * M divided by the resulting w.
Vec3 TransformCoord(Vec3 v, const Matrix& m);
// (x, y, z, 0) * M: directions and normals.
Vec3 TransformNormal(Vec3 v, const Matrix& m);

}  // namespace mirevale
