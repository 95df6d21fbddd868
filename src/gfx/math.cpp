/*
 * Implements the math.h functions for row vectors: a point is multiplied as v * M, so translation
 * sits in row 3, and in A * B the transform A applies first. Each constructor starts from a
 * default Matrix and sets only the entries that differ from it; Identity returns that default
 * unchanged. Determinant and both Inverse overloads share one double-precision cofactor expansion.
 * TransformCoord, TransformNormal and the Vec3 Transform all reduce to the Vec4 Transform, with w
 * set to 1 or 0.
 */
#include "gfx/math.h"

#include <cmath>

namespace mirevale {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalize(Vec3 a) {
  float len = Length(a);
  // A zero or NaN length fails len > 0, so the result is the zero vector rather than a division by
  // zero.
  return len > 0 ? a * (1.0f / len) : Vec3{};
}

Matrix Identity() { return Matrix{}; }

Matrix Scaling(float sx, float sy, float sz) {
  Matrix m;
  m.m[0][0] = sx;
  m.m[1][1] = sy;
  m.m[2][2] = sz;
  return m;
}

Matrix Translation(float x, float y, float z) {
  Matrix m;
  // With row vectors the offset goes in the last row and is added through the point's w of 1.
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

Matrix RotationX(float a) {
  Matrix m;
  float c = std::cos(a), s = std::sin(a);
  // (0, 1, 0) maps to (0, c, s), so a positive angle turns y toward z.
  m.m[1][1] = c;
  m.m[1][2] = s;
  m.m[2][1] = -s;
  m.m[2][2] = c;
  return m;
}

Matrix RotationY(float a) {
  Matrix m;
  float c = std::cos(a), s = std::sin(a);
  m.m[0][0] = c;
  m.m[0][2] = -s;
  m.m[2][0] = s;
  m.m[2][2] = c;
  return m;
}

Matrix RotationZ(float a) {
  Matrix m;
  float c = std::cos(a), s = std::sin(a);
  m.m[0][0] = c;
  m.m[0][1] = s;
  m.m[1][0] = -s;
  m.m[1][1] = c;
  return m;
}

Matrix RotationYawPitchRoll(float yaw, float pitch, float roll) {
  // The leftmost factor applies first with row vectors, so roll acts before pitch and yaw.
  return RotationZ(roll) * RotationX(pitch) * RotationY(yaw);
}

Matrix RotationAxis(Vec3 axis, float a) {
  Vec3 n = Normalize(axis);
  float c = std::cos(a), s = std::sin(a), t = 1 - c;
  Matrix m;
  m.m[0][0] = t * n.x * n.x + c;
  m.m[0][1] = t * n.x * n.y + s * n.z;
  m.m[0][2] = t * n.x * n.z - s * n.y;
  m.m[1][0] = t * n.x * n.y - s * n.z;
  m.m[1][1] = t * n.y * n.y + c;
  m.m[1][2] = t * n.y * n.z + s * n.x;
  m.m[2][0] = t * n.x * n.z + s * n.y;
  m.m[2][1] = t * n.y * n.z - s * n.x;
  m.m[2][2] = t * n.z * n.z + c;
  return m;
}

Matrix LookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
  // The basis vectors are stored as columns, so v * M projects onto them, and row 3 moves the eye
  // to the origin: Transform(eye) gives (0, 0, 0).
  Vec3 z = Normalize(at - eye);
  Vec3 x = Normalize(Cross(up, z));
  Vec3 y = Cross(z, x);
  Matrix m;
  m.m[0][0] = x.x; m.m[0][1] = y.x; m.m[0][2] = z.x;
  m.m[1][0] = x.y; m.m[1][1] = y.y; m.m[1][2] = z.y;
  m.m[2][0] = x.z; m.m[2][1] = y.z; m.m[2][2] = z.z;
  m.m[3][0] = -Dot(x, eye);
  m.m[3][1] = -Dot(y, eye);
  m.m[3][2] = -Dot(z, eye);
  return m;
}

Matrix PerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  float ys = 1.0f / std::tan(fovY / 2);
  Matrix m;
  m.m[0][0] = ys / aspect;
  m.m[1][1] = ys;
  // Example with zn 1 and zf 101: m22 is 1.01 and m32 is -1.01. View z 1 gives z 0 with w 1 (m23
  // copies view z into w), and view z 101 gives z 101 with w 101, so depth runs 0 to 1 after the
  // divide.
  m.m[2][2] = zf / (zf - zn);
  m.m[2][3] = 1;
  m.m[3][2] = -zn * zf / (zf - zn);
  m.m[3][3] = 0;
  return m;
}

Matrix OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
  Matrix m;
  m.m[0][0] = 2 / (r - l);
  m.m[1][1] = 2 / (t - b);
  m.m[2][2] = 1 / (zf - zn);
  // x = l gives (2l - l - r) / (r - l) = -1 and x = r gives 1; z = zn maps to 0 and z = zf to 1.
  m.m[3][0] = (l + r) / (l - r);
  m.m[3][1] = (t + b) / (b - t);
  m.m[3][2] = zn / (zn - zf);
  return m;
}

Matrix OrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf) {
  Matrix m = OrthoOffCenterLH(l, r, b, t, zn, zf);
  // Only the z scale changes sign: view z of -zn maps to 0 and -zf maps to 1.
  m.m[2][2] = 1 / (zn - zf);
  return m;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      // Entry (i, j) is row i of a dotted with column j of b.
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Matrix Transpose(const Matrix& m) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  return r;
}

namespace {

// Cofactor expansion in double precision; returns the adjugate's transpose pieces we need.
void Cofactors(const Matrix& m, double c[4][4], double* det) {
  // Determinant of the 3x3 matrix left after removing row r and column col; rs and cs list the
  // kept indices in order.
  auto minor3 = [&](int r, int col) {
    int rs[3], cs[3];
    for (int i = 0, k = 0; i < 4; ++i)
      if (i != r) rs[k++] = i;
    for (int j = 0, k = 0; j < 4; ++j)
      if (j != col) cs[k++] = j;
    auto a = [&](int i, int j) { return double(m.m[rs[i]][cs[j]]); };
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
           a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) c[i][j] = ((i + j) % 2 ? -1.0 : 1.0) * minor3(i, j);
  *det = 0;
  // Expansion along row 0 reuses the cofactors already computed.
  for (int j = 0; j < 4; ++j) *det += m.m[0][j] * c[0][j];
}

}  // namespace

float Determinant(const Matrix& m) {
  double c[4][4], det;
  Cofactors(m, c, &det);
  return float(det);
}

bool Inverse(const Matrix& m, Matrix* out) {
  double c[4][4], det;
  Cofactors(m, c, &det);
  // A non-finite determinant is rejected too, so overflow cannot put inf or NaN into out.
  if (det == 0 || !std::isfinite(det)) return false;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = float(c[j][i] / det);
  return true;
}

Matrix Inverse(const Matrix& m) {
  Matrix r;
  // On failure r keeps the default Matrix, the same value Identity returns.
  Inverse(m, &r);
  return r;
}

Vec4 Transform(Vec4 v, const Matrix& m) {
  float in[4] = {v.x, v.y, v.z, v.w}, o[4];
  for (int j = 0; j < 4; ++j)
    o[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
  return {o[0], o[1], o[2], o[3]};
}

Vec4 Transform(Vec3 v, const Matrix& m) { return Transform(Vec4{v.x, v.y, v.z, 1}, m); }

Vec3 TransformCoord(Vec3 v, const Matrix& m) {
  Vec4 r = Transform(v, m);
  // A w of 0 yields the zero vector instead of infinities.
  float inv = r.w != 0 ? 1 / r.w : 0;
  return {r.x * inv, r.y * inv, r.z * inv};
}

Vec3 TransformNormal(Vec3 v, const Matrix& m) {
  // A w of 0 ignores the translation row, which is why directions and normals use this.
  Vec4 r = Transform(Vec4{v.x, v.y, v.z, 0}, m);
  return {r.x, r.y, r.z};
}

}  // namespace mirevale
