/*
 * Moves every sprite along a direction vector built from flowAngle and flowSpeed, plus its own
 * sideways wander. Each update then runs the four edge controls. Per edge, these wrap the sprite
 * to the far side after fading out, bounce it, or hold it past the edge for a random delay. The
 * angle listener rebuilds direction, side and directionMatrix only when flowAngle changes, so it
 * reads flowSpeed as it is at that moment. Edge state lives in each particle: activeBound,
 * reentering, paused, delayEnd and delayClock.
 */
#include "particles/flow.h"

#include <cmath>
#include <numbers>

#include "gfx/math.h"
#include "params/param_io.h"
#include "scene/random.h"

namespace mirevale {

DS_FlowConstructor::DS_FlowConstructor() {
  BindBounds();
  angleListener.Attach(&flowAngle);
}

// angleListener is left out of the list, so its default initializer binds it to the new object and
// not to the source.
DS_FlowConstructor::DS_FlowConstructor(const DS_FlowConstructor& o)
    : DS_ParticleSystemCtrl(o), flowAngle(o.flowAngle), wander(o.wander), wanderRate(o.wanderRate),
      flowSpeed(o.flowSpeed), orientation(o.orientation), bounds{o.bounds[0], o.bounds[1], o.bounds[2], o.bounds[3]} {
  BindBounds();
  angleListener.Attach(&flowAngle);
}

void DS_FlowConstructor::BindBounds() {
  // Uses kTop through kRight as indices into bounds, in top, bottom, left, right order.
  for (int32_t e = kTop; e <= kRight; ++e) bounds[e].side = e;
}

// y grows downwards, so the angle turns clockwise in the matrix: D = speed *
// (cos a, -sin a), S = (sin a, cos a).
void DS_FlowConstructor::OnAngle(unsigned int degrees) {
  directionMatrix = RotationZ((360.0f - float(degrees)) * std::numbers::pi_v<float> / 180.0f);
  // With angle 270 and speed 2000, D = 2000·(cos 270°, −sin 270°) = (0, 2000), which is straight
  // down the screen.
  direction = Transform({flowSpeed, 0, 0, 0}, directionMatrix);
  side = Transform({0, 1, 0, 0}, directionMatrix);
}

void DS_FlowConstructor::Visit(Archive& ar, uint32_t v) {
  Store(ar, "flowAngle", flowAngle);
  StoreNotify(ar, "wander", wander);
  StoreNotify(ar, "wanderRate", wanderRate);
  ar.F32("flowSpeed", flowSpeed);
  // Version 1 sections store no orientation and keep the default. Versions below 4 keep the
  // default edge controls.
  if (v == 2) {
    // Version 2 knew only "turned or not".
    MediaParamTB<int> stored(orientation.value);
    Store(ar, "orientation", stored);
    if (ar.Reading()) orientation.Set(stored.value != 0 ? 1 : 0);
  } else if (v >= 3) {
    Store(ar, "orientation", orientation);
  }
  if (v >= 4) {
    // A group each: four sections of one class need distinct names in JSON.
    static const char* const kBound[4] = {"boundTop", "boundBottom", "boundLeft", "boundRight"};
    for (int e = kTop; e <= kRight; ++e) {
      ar.BeginGroup(kBound[e]);
      VisitSection(ar, bounds[e]);
      ar.EndGroup();
    }
  }
  VisitBase<DS_BaseSpriteProp>(ar, this);
}

DS_RainConstructor::DS_RainConstructor() : rainMatrix(RotationZ(3.0f * std::numbers::pi_v<float> / 2.0f)) {
  wander.Set(0);
  flowSpeed = 2000.0f;
  scaleMin = 0.5f;
  scaleMax = 1.0f;
  orientation.Set(1);
  flowAngle.Set(270);  // after the speed, so the listener's vectors use it
}

void DS_RainConstructor::Visit(Archive& ar, uint32_t) { VisitBase<DS_FlowConstructor>(ar, this); }

// [SECTION] Motion

namespace {

Vec3 Times(Vec3 v, const Matrix& m) { return TransformNormal(v, m); }

// +1 or -1 by the sign bit, so a zero keeps the sign it carries.
float SignOf(float v) { return std::signbit(v) ? -1.0f : 1.0f; }

}  // namespace

void DS_FlowConstructor::Orient(SpriteParticle& p) const {
  if (orientation.value == 1) {
    p.axisU = Times({1, 0, 0}, directionMatrix);
    p.axisV = Times({0, 1, 0}, directionMatrix);
  } else if (orientation.value == 0) {
    p.axisU = {1, 0, 0};
    p.axisV = {0, 1, 0};
  }
}

void DS_FlowConstructor::SpawnParticle(SpriteParticle& p) {
  p.center = RandomPoint();
  // factor holds the per-axis signs that bouncing edges flip. velocity.z holds the wander weight
  // in −1..1.
  p.factor = {1, 1, 0};
  p.velocity = {0, 0, Rnd(-1, 1)};
  Sizing(p, spriteSize.value);
  Colour(p);
  Orient(p);
}

void DS_FlowConstructor::UpdateParticle(SpriteParticle& p) {
  // Example at angle 270 with speed 2000: side is (−1, 0). With w = 0.5, k = 3 and s = 1, that
  // gives dx = −1.5 and dy = 2000 per second. The particle's scale multiplies the whole speed, so
  // smaller sprites move slower.
  const float w = p.velocity.z, k = wander.output, s = p.scale, dt = step;
  const float dx = s * (direction.x * p.factor.x + side.x * w * k);
  const float dy = s * (direction.y * p.factor.y + side.y * w * k);
  // A paused particle still goes through the edge controls, so its delay can count down.
  if (!p.paused) {
    p.center.x += dt * dx;
    p.center.y += dt * dy;
  }
  // Edges before the active one return false early, and the first edge that returns true stops the
  // loop.
  for (int32_t e = kTop; e <= kRight; ++e)
    if (EdgeStep(e, p)) break;
  if (orientation.value == 2) {
    p.axisU = {SignOf(dx), 0, 0};
    p.axisV = {0, 1, 0};
  } else if (orientation.value == 3) {
    p.axisU = {1, 0, 0};
    p.axisV = {0, SignOf(dy), 0};
  }
  // A rate of 0 gives an infinite period: the wander never changes.
  if (PeriodicTimer(p, total, 1.0f / wanderRate.output) && Coin()) p.velocity.z = Rnd(-1, 1);
  Colour(p);
}

// When no edge is active, this checks whether this edge's mode triggers. When this edge is active,
// it runs the ongoing step and returns true.
bool DS_FlowConstructor::EdgeStep(int32_t e, SpriteParticle& p) {
  const DS_BoundControl& b = bounds[e];
  const int mode = b.mode.value;
  const bool vertical = e == kTop || e == kBottom;
  float& perpendicular = vertical ? p.factor.y : p.factor.x;
  const float dt = step, now = total;
  // The stored values: fade-out time, fade-in time, least and most delay (ms).
  const float fadeOut = float(b.values[0].value), fadeIn = float(b.values[1].value);
  auto delay = [&] { return now + Rnd(float(b.values[2].value) * 0.001f, float(b.values[3].value) * 0.001f); };

  if (p.activeBound == -1) {
    switch (mode) {
      case 0:
        // Wrap mode fades the particle out first. Once fade is 0, it pauses past the edge for a
        // delay, is moved just beyond the opposite edge at a random place along it, waits out the
        // delay and fades in. When fade reaches 1 the edge is released.
        if (!Beyond(e, p)) return false;
        if (p.fade <= 0) {
          const float l = LeftPx(), r = RightPx(), t = TopPx(), bo = BottomPx();
          switch (e) {
            case kTop: p.center.y = bo + p.halfHeight - 1, p.center.x = Rnd(l, r); break;
            case kBottom: p.center.y = t - p.halfHeight + 1, p.center.x = Rnd(l, r); break;
            case kLeft: p.center.x = r + p.halfWidth - 1, p.center.y = Rnd(t, bo); break;
            case kRight: p.center.x = l - p.halfWidth + 1, p.center.y = Rnd(t, bo); break;
          }
          p.reentering = 1;
        }
        p.activeBound = e;
        return true;
      case 1:
        if (!Touching(e, p)) return false;
        // Bounce mode flips the perpendicular sign once. It then stays active, clamping the
        // particle inside, until the particle stops touching, so the sign cannot flip again.
        perpendicular = -perpendicular;
        p.activeBound = e;
        return true;
      case 2:
        // Hold mode reverses the particle and holds it past the edge for a delay between the two
        // stored limits. It is released once the particle is back within the rectangle.
        if (!Beyond(e, p)) return false;
        perpendicular = -perpendicular;
        p.delayEnd = delay();
        p.paused = true;
        p.delayClock = now;
        p.activeBound = e;
        return true;
      default:
        return false;
    }
  }
  if (p.activeBound != e) return false;

  float& pos = vertical ? p.center.y : p.center.x;
  const float lo = vertical ? TopPx() : LeftPx(), hi = vertical ? BottomPx() : RightPx();
  const float half = vertical ? p.halfHeight : p.halfWidth;
  switch (mode) {
    case 0:
      if (p.reentering) {
        p.delayClock += dt;
        if (p.delayClock > p.delayEnd) {
          p.paused = false;
          if (p.fade < 1) {
            p.fade = fadeIn == 0 ? 1.0f : std::min(1.0f, p.fade + dt * 1000.0f / fadeIn);
          } else {
            p.activeBound = -1;
            p.reentering = 0;
          }
        }
      } else if (p.fade > 0) {
        // Example: fadeOut 500 at 60 updates a second lowers fade by 0.033 per update, reaching 0
        // after about 30 updates; a zero time drops it at once.
        p.fade = fadeOut == 0 ? 0.0f : std::max(0.0f, p.fade - dt * 1000.0f / fadeOut);
      } else {
        p.activeBound = -1;
        p.delayEnd = delay();
        p.paused = true;
        p.delayClock = now;
      }
      break;
    case 1:
      if (pos > hi - half) pos = hi - half - 1;
      if (pos < lo + half) pos = lo + half + 1;
      if (!Touching(e, p)) p.activeBound = -1;
      break;
    case 2:
      if (pos > hi + half) pos = hi + half - 1;
      if (pos < lo - half) pos = lo - half + 1;
      p.delayClock += dt;
      if (p.delayClock > p.delayEnd) {
        p.paused = false;
        if (!Beyond(e, p)) p.activeBound = -1;
      }
      break;
    default:
      break;
  }
  return true;
}

void DS_RainConstructor::SpawnParticle(SpriteParticle& p) {
  DS_FlowConstructor::SpawnParticle(p);
  p.fade = Rnd(0, 1);
  Sizing(p, spriteSize.value);
  Colour(p);
  Orient(p);
  if (orientation.value == 1) {
    p.axisU = Times(p.axisU, rainMatrix);
    p.axisV = Times(p.axisV, rainMatrix);
  }
}

void DS_RainConstructor::UpdateParticle(SpriteParticle& p) {
  // Any fade change the edge controls make during this update is thrown away when the kept value
  // is restored.
  const float kept = p.fade;
  p.fade = 1;
  DS_FlowConstructor::UpdateParticle(p);
  p.fade = kept;
  FadeStep(p, true);
  Colour(p);
}

}  // namespace mirevale
