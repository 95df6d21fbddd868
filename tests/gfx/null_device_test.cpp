// The null device: the bookkeeping scene tests read instead of pixels.
#include <gtest/gtest.h>

#include "gfx/null_device.h"

namespace mirevale::gfx {
namespace {

// Both tests draw with kFvfXyzRhw | kFvfDiffuse, and this struct's size is the stride they pass.
struct Vertex {
  float x, y, z, rhw;
  uint32_t color;
};

// Each draw must keep a snapshot of the device state taken when it was issued. The second draw
// changes blending and the target, and Draws()[0] must still show the first values. Clear records
// the target bound at its own call.
TEST(NullDevice, EachDrawKeepsTheStatesTexturesAndTargetItWasIssuedWith) {
  NullDevice d(64, 32);
  TextureDesc rt;
  rt.width = rt.height = 16;
  rt.usage = Usage::RenderTarget;
  auto target = d.CreateTexture(rt);
  auto picture = d.CreateTexture({4, 4});
  // The vertices are all zero because the test checks only the recorded draws, never what they
  // would produce.
  const Vertex quad[4] = {};
  d.States().alphaBlend = true;
  d.SetTexture(1, picture.get());
  d.SetRenderTarget(target.get());
  d.SetFvf(kFvfXyzRhw | kFvfDiffuse);
  d.Clear(kClearTarget, 0xFF102030, 1);
  d.DrawPrimitiveUP(Primitive::TriangleStrip, 2, quad, sizeof(Vertex));
  // Changing the target and blending between the two draws is what lets the test tell a snapshot
  // from a live reference to the device's current state.
  d.SetRenderTarget(nullptr);
  d.States().alphaBlend = false;
  d.DrawPrimitiveUP(Primitive::TriangleStrip, 2, quad, sizeof(Vertex));

  ASSERT_EQ(d.Draws().size(), 2u);
  const NullDraw& first = d.Draws()[0];
  EXPECT_TRUE(first.states.alphaBlend);
  EXPECT_EQ(first.textures[1], picture.get());
  EXPECT_EQ(first.target, target.get());
  EXPECT_EQ(first.fvf, uint32_t(kFvfXyzRhw | kFvfDiffuse));
  // The vertices came from a memory pointer through DrawPrimitiveUP, not from a bound stream.
  EXPECT_TRUE(first.fromMemory);
  EXPECT_FALSE(d.Draws()[1].states.alphaBlend);
  EXPECT_EQ(d.Draws()[1].target, nullptr);
  ASSERT_EQ(d.Clears().size(), 1u);
  EXPECT_EQ(d.Clears()[0].argb, 0xFF102030u);
  EXPECT_EQ(d.Clears()[0].target, target.get());
}

// None of the first three calls may be recorded. The first has no stream, the second asks for zero
// primitives, and the indexed draw has no index buffer. Only the last call has both a stream and a
// non-zero count, so it alone appears.
TEST(NullDevice, DrawsWithoutAStreamOrWithNothingToDrawAreNotIssued) {
  NullDevice d(8, 8);
  d.DrawPrimitive(Primitive::TriangleList, 0, 2);
  auto vb = d.CreateVertexBuffer(64, Usage::Static);
  d.SetStreamSource(vb.get(), 0, 16);
  d.DrawPrimitive(Primitive::TriangleList, 0, 0);
  d.DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 2);  // no indices set
  EXPECT_TRUE(d.Draws().empty());
  d.DrawPrimitive(Primitive::TriangleList, 0, 2);
  EXPECT_EQ(d.Draws().size(), 1u);
}

// A resource stays counted while the device still binds it. After the caller's pointers are reset,
// the texture on unit 3 and the stream's buffer still count, while the unbound index buffer drops
// to zero. Unbinding the other two then releases them.
TEST(NullDevice, CountsLiveResourcesAndABindingKeepsItsResourceAlive) {
  NullDevice d(8, 8);
  auto t = d.CreateTexture({2, 2});
  auto vb = d.CreateVertexBuffer(32, Usage::Dynamic);
  auto ib = d.CreateIndexBuffer(12, IndexFormat::U16, Usage::Static);
  EXPECT_EQ(d.LiveTextures(), 1);
  EXPECT_EQ(d.LiveVertexBuffers(), 1);
  EXPECT_EQ(d.LiveIndexBuffers(), 1);
  d.SetTexture(3, t.get());
  d.SetStreamSource(vb.get(), 0, 16);
  t.reset();
  vb.reset();
  ib.reset();
  EXPECT_EQ(d.LiveTextures(), 1) << "bound to unit 3";
  EXPECT_EQ(d.LiveVertexBuffers(), 1) << "the stream";
  EXPECT_EQ(d.LiveIndexBuffers(), 0);
  d.SetTexture(3, nullptr);
  d.SetStreamSource(nullptr, 0, 0);
  EXPECT_EQ(d.LiveTextures(), 0);
  EXPECT_EQ(d.LiveVertexBuffers(), 0);
}

// Events go into one string, so the check "lost reset " proves both callbacks ran and that lost
// came first.
class Listener : public DeviceListener {
 public:
  void OnLostDevice() override { events += "lost "; }
  void OnResetDevice() override { events += "reset "; }
  std::string events;
};

// Reset must lose render targets and Dynamic buffers but keep a plain texture, and Lock on a lost
// buffer gives null. Render states and sampler 2 go back to their defaults: lighting on, and Wrap
// addressing.
TEST(NullDevice, ResetLosesTargetsAndDynamicResourcesAndRestoresDefaultStates) {
  NullDevice d(8, 8);
  Listener l;
  d.AddListener(&l);
  TextureDesc rt;
  rt.width = rt.height = 4;
  rt.usage = Usage::RenderTarget;
  auto target = d.CreateTexture(rt);
  auto still = d.CreateTexture({4, 4});
  auto dynamic = d.CreateVertexBuffer(16, Usage::Dynamic);
  d.States().lighting = false;
  d.Sampler(2).addressU = Address::Clamp;
  ASSERT_TRUE(d.Reset());
  EXPECT_EQ(l.events, "lost reset ");
  EXPECT_TRUE(target->IsLost());
  EXPECT_TRUE(dynamic->IsLost());
  EXPECT_FALSE(still->IsLost());
  EXPECT_EQ(dynamic->Lock(0, 16, true), nullptr);
  EXPECT_TRUE(d.States().lighting);
  EXPECT_EQ(d.Sampler(2).addressU, Address::Wrap);
  // The listener is a local declared after the device, so it is destroyed first; removing it here
  // leaves the device without a pointer to it.
  d.RemoveListener(&l);
}

// A program that does not parse must return null and fill the error, and it must not leave a live
// effect counted.
TEST(NullDevice, AnEffectProgramThatDoesNotParseFailsAsOnTheGlDevice) {
  NullDevice d(8, 8);
  std::string error;
  const std::string bad = "technique {";
  EXPECT_EQ(d.CreateEffect({reinterpret_cast<const uint8_t*>(bad.data()), bad.size()}, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(d.LiveEffects(), 0);
}

// In every build a unit or stage outside the device's is a logged error and
// the call goes on with a spare state: nothing past the device's arrays.
TEST(NullDevice, ASamplerOrStageOutOfRangeIsALoggedError) {
  NullDevice d(8, 8);
  // Unit kMaxSamplers is one past the last sampler; the log names the valid range as 0..7.
  d.Sampler(kMaxSamplers).addressU = Address::Clamp;
  d.Stage(-1).colorOp = TextureOp::Disable;
  d.SetTexture(9, nullptr);
  EXPECT_TRUE(d.GetLog().Mentions("Sampler: unit 8 is outside 0..7"));
  EXPECT_TRUE(d.GetLog().Mentions("Stage: stage -1 is outside 0..1"));
  EXPECT_TRUE(d.GetLog().Mentions("SetTexture: texture unit 9"));
  // The write through Stage(-1) went to the spare state, so stage 0 still holds its default
  // Modulate.
  EXPECT_EQ(d.Stage(0).colorOp, TextureOp::Modulate) << "the spare stage is not stage 0";
}

}  // namespace
}  // namespace mirevale::gfx
