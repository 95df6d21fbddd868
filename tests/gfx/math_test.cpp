#include "gfx/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirevale {
namespace {

void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "m" << i + 1 << j + 1;
}

void ExpectVecNear(Vec3 a, Vec3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, ProductAppliesLeftFirst) {
  // Scale by 2, then move by (10, 0, 0): (1, 1, 1) -> (12, 2, 2). The other order gives (22, 2, 2).
  Matrix st = Scaling(2, 2, 2) * Translation(10, 0, 0);
  ExpectVecNear(TransformCoord({1, 1, 1}, st), {12, 2, 2});
  ExpectVecNear(TransformCoord({1, 1, 1}, Translation(10, 0, 0) * Scaling(2, 2, 2)), {22, 2, 2});
}

TEST(Math, RotationsAreLeftHandedAndPositiveIsClockwiseLookingDownTheAxis) {
  // Left-handed: +90 degrees about z takes x to y; about x takes y to z; about y takes z to x.
  ExpectVecNear(TransformCoord({1, 0, 0}, RotationZ(kPi / 2)), {0, 1, 0});
  ExpectVecNear(TransformCoord({0, 1, 0}, RotationX(kPi / 2)), {0, 0, 1});
  ExpectVecNear(TransformCoord({0, 0, 1}, RotationY(kPi / 2)), {1, 0, 0});
  ExpectMatrixNear(RotationAxis({0, 0, 2}, 0.7f), RotationZ(0.7f));
}

TEST(Math, YawPitchRollIsRollThenPitchThenYaw) {
  float y = 0.3f, p = -0.8f, r = 1.1f;
  ExpectMatrixNear(RotationYawPitchRoll(y, p, r), RotationZ(r) * RotationX(p) * RotationY(y));
  // Pitch 90 then yaw 90: the z axis goes to -y (pitch), which yaw leaves alone.
  ExpectVecNear(TransformCoord({0, 0, 1}, RotationYawPitchRoll(kPi / 2, kPi / 2, 0)), {0, -1, 0});
}

TEST(Math, LookAtPutsTheTargetOnPositiveZ) {
  Matrix v = LookAtLH({0, 0, -600}, {0, 0, 0}, {0, 1, 0});
  ExpectVecNear(TransformCoord({0, 0, 0}, v), {0, 0, 600});
  ExpectVecNear(TransformCoord({5, 7, 0}, v), {5, 7, 600});
  // Looking down +x from the origin: world +x is view depth, world +z is view left (-x).
  Matrix side = LookAtLH({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ExpectVecNear(TransformCoord({3, 0, 0}, side), {0, 0, 3});
  ExpectVecNear(TransformCoord({0, 0, 1}, side), {-1, 0, 0});
}

TEST(Math, PerspectiveFovMapsNearAndFarToZeroAndOne) {
  Matrix p = PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 3000);
  EXPECT_NEAR(p.m[1][1], 1 / std::tan(kPi / 8), 1e-5f);
  EXPECT_NEAR(p.m[0][0], p.m[1][1] * 0.75f, 1e-5f);
  EXPECT_EQ(p.m[2][3], 1);
  EXPECT_EQ(p.m[3][3], 0);
  EXPECT_NEAR(TransformCoord({0, 0, 1}, p).z, 0, 1e-6f);
  EXPECT_NEAR(TransformCoord({0, 0, 3000}, p).z, 1, 1e-6f);
  // A point on the top edge of the field of view lands on y = 1.
  float z = 10;
  EXPECT_NEAR(TransformCoord({0, z * std::tan(kPi / 8), z}, p).y, 1, 1e-5f);
}

TEST(Math, OrthoOffCenterMapsTheBoxToClipSpace) {
  Matrix lh = OrthoOffCenterLH(0, 800, 600, 0, 0, 1);  // y down, as the layer uses it
  ExpectVecNear(TransformCoord({0, 0, 0}, lh), {-1, 1, 0});
  ExpectVecNear(TransformCoord({800, 600, 1}, lh), {1, -1, 1});
  ExpectVecNear(TransformCoord({400, 300, 0.5f}, lh), {0, 0, 0.5f});
  // Right-handed: depth runs along -z; near -1 and far 2000 as the lake water uses it.
  Matrix rh = OrthoOffCenterRH(-20, 20, -15, 15, -1, 2000);
  ExpectVecNear(TransformCoord({20, 15, 1}, rh), {1, 1, 0});
  ExpectVecNear(TransformCoord({-20, -15, -2000}, rh), {-1, -1, 1});
}

TEST(Math, InverseUndoesAndSingularIsReported) {
  Matrix m = RotationYawPitchRoll(0.2f, 0.5f, -1.0f) * Scaling(2, 3, 0.5f) * Translation(4, -5, 6);
  ExpectMatrixNear(m * Inverse(m), Identity());
  // Hand-computed: the inverse of scale (2, 4, 8) then move (1, 2, 3).
  Matrix inv = Inverse(Scaling(2, 4, 8) * Translation(1, 2, 3));
  Matrix expect = Translation(-1, -2, -3) * Scaling(0.5f, 0.25f, 0.125f);
  ExpectMatrixNear(inv, expect);
  EXPECT_NEAR(Determinant(Scaling(2, 4, 8)), 64, 1e-4f);
  Matrix out = Translation(9, 9, 9);
  EXPECT_FALSE(Inverse(Scaling(1, 0, 1), &out));
  EXPECT_EQ(out, Translation(9, 9, 9));
}

TEST(Math, VectorTransformsTreatWDifferently) {
  Matrix m = Scaling(2, 2, 2) * Translation(1, 2, 3);
  ExpectVecNear(TransformNormal({1, 0, 0}, m), {2, 0, 0});  // no translation for directions
  Vec4 h = Transform(Vec3{1, 1, 1}, m);
  EXPECT_FLOAT_EQ(h.x, 3);
  EXPECT_FLOAT_EQ(h.w, 1);
  // The divide by w of a projective matrix.
  Matrix p;
  p.m[2][3] = 1;
  p.m[3][3] = 0;
  ExpectVecNear(TransformCoord({4, 6, 2}, p), {2, 3, 1});
}

TEST(Math, VectorHelpers) {
  ExpectVecNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  ExpectVecNear(Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
  ExpectVecNear(Normalize({0, 0, 0}), {0, 0, 0});
  EXPECT_FLOAT_EQ(Length({2, 3, 6}), 7);
}

}  // namespace
}  // namespace mirevale
