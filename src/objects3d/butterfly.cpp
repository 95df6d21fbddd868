/*
 * Builds and flies butterfly models. The constructor loads a body part and a blended wing part.
 * Each copy is a root node driven by an AC_Butterfly, with two AC_ButterflyWing child nodes. Every
 * frame the AC_Butterfly turns, banks, tilts and moves the body inside the clone's placement
 * rectangle, and it flaps by writing each wing's matrix. Once the glide state matches the
 * requested one, it picks a random new manoeuvre through Decide. DS_Approach carries the values
 * that change smoothly: speed, vertical speed, heading and bank.
 */
#include "objects3d/butterfly.h"

#include <cmath>

#include "params/param_io.h"
#include "scene/random.h"

namespace mirevale {

// The wing picture is the author's choice; the wing mesh comes from the shared module.
DS_ButterflyConstructor::DS_ButterflyConstructor()
    : DS_3D_Obj_Ctrl(100, DS_ImageFileLink(), DS_MeshFile(u"common_res.dll", 69)) {}

void DS_ButterflyConstructor::Visit(Archive& ar, uint32_t v) {
  bodyImage.Visit(ar, "bodyImage");
  bodyMesh.Visit(ar, "bodyMesh");
  StoreNotify(ar, "firstTuning", firstTuning);
  StoreNotify(ar, "secondTuning", secondTuning);
  // Version 1 documents have no wing scale and keep the default of 1.
  if (v > 1) ar.F32("wingScale", wingScale);
  VisitBase<DS_3D_Obj_Ctrl>(ar, this);
}

void DS_ButterflyConstructor::BuildParts(DS_MeshParts& parts) {
  auto body = std::make_unique<DS_MeshPart>();
  body->Load(bodyMesh, bodyImage);
  auto wings = std::make_unique<DS_MeshPart>();
  wings->Load(mesh, image);
  wings->blended = true;
  parts.push_back(std::move(body));
  parts.push_back(std::move(wings));
}

void DS_ButterflyConstructor::LinkParts(const DS_ModelCopies& copies, DS_MeshParts& parts) {
  LinkRootsAndChildren(copies, parts);
}

std::unique_ptr<DS_ModelCopy> DS_ButterflyConstructor::CreateInstance() {
  auto root = std::make_unique<DS_ModelCopy>();
  auto body = std::make_unique<AC_Butterfly>(*this);
  AC_Butterfly& flyer = *body;
  root->transformSource = std::move(body);
  root->local = UniformScaling(0.5f) * RotationYDeg(90);
  // Moving the wing controllers into child nodes empties ownWings, but the raw wings[] pointers
  // stay valid because the nodes now own the same objects.
  for (auto& wing : flyer.ownWings) root->AddChild(std::move(wing), UniformScaling(wingScale));
  return root;
}

// [SECTION] Approach value

void DS_Approach::SetTarget(float to, float newRate) {
  if (newRate != 0) rate = newRate;
  target = to;
  // Only the sign is chosen here. For example, rate 250, current 50 and target -100 give -250. A
  // target equal to current gives a negative rate, which Update never uses because it returns at
  // once.
  rate = to > current ? std::fabs(rate) : -std::fabs(rate);
}

void DS_Approach::Update(float step) {
  if (current == target) return;
  float next = current + step * rate;
  // Clamps so the value lands on the target instead of passing it: current 0, target 10, rate 350
  // and step 0.1 give 35, which is cut to 10.
  if ((rate > 0 && next > target) || (rate < 0 && next < target)) next = target;
  current = next;
}

// [SECTION] Controllers

void AC_ButterflyWing::Animate(DS_Frame& frame) {
  frame.world = frame.local * matrix;
  frame.cullCounterClockwise = cullCounterClockwise;
}

AC_Butterfly::AC_Butterfly(DS_ButterflyConstructor& c) : clone(c) {
  for (int i = 0; i < 2; ++i) {
    ownWings[i] = std::make_unique<AC_ButterflyWing>();
    wings[i] = ownWings[i].get();
  }
  position.x = Rnd(clone.LeftPx(), clone.RightPx());
  position.y = Rnd(clone.TopPx(), clone.BottomPx());
  heading.current = heading.target = Rnd(0, 360);
  heading.rate = 350;
  bindings_.Bind(this, clone.size, &AC_Butterfly::SizeChanged);
}

void AC_Butterfly::Decide(float now) {
  // Cases 0 to 2 each come up one time in five, and the default two times in five.
  switch (Rand() % 5) {
    case 0:
      requestedState = 0;
      verticalSpeed.SetTarget(Rnd(-190, 0), 0);
      break;
    case 1:
      requestedState = 1;
      verticalSpeed.SetTarget(Rnd(100, 150), 0);
      break;
    case 2:
      requestedState = 0;
      speed.SetTarget(Rnd(-25, 300), 0);
      break;
    default:  // turn round, or fly on roughly the same way
      // A heading is only picked while flapping and not already turning. The targets are absolute
      // angles near 180 or near 0, chosen by the parity of Rand.
      if (glideState == 0 && heading.current == heading.target) {
        int parity = Rand();
        float rate = Rnd(50, 350);
        if (parity % 2 == 0) heading.SetTarget(Rnd(155, 205), rate);
        else heading.SetTarget(Rnd(-25, 25), rate);
      }
      break;
  }
  lastDecision = now;
}

void AC_Butterfly::SizeChanged(unsigned int s) { sizeMatrix = UniformScaling(float(s) / 100.0f); }

void AC_Butterfly::Animate(DS_Frame& frame) {
  const float step = clone.step;
  const float now = clone.total;

  Matrix w = RotationYDeg(heading.current) * frame.local;
  float d = heading.current - heading.target;
  // Banks into a turn that is more than 5 degrees off: current 10 and target 180 give d = -170 and
  // a bank target of 25.
  if (d < -5) bank.SetTarget(25, 0);
  else if (d > 5) bank.SetTarget(-25, 0);
  // Below speed 100 the body tilts about x by up to 15 degrees, for example 7.5 at speed 50, and
  // by more than 15 when the speed is negative.
  if (speed.current < 100) w = RotationXDeg((1 - speed.current / 100) * 15) * w;
  w = pitch * w;
  w = RotationZDeg(bank.current) * w;
  if (bank.current == bank.target) bank.SetTarget(0, 0);

  // Flap between the limits: up fast, down slower.
  flapAngle += step * 7 * flapRate;
  if (flapAngle > upperFlapLimit) flapRate = -160;
  else if (flapAngle < lowerFlapLimit) flapRate = 100;
  w = Translation(0, flapAngle * -3 / 45, 0) * w;
  wings[0]->matrix = RotationZDeg(flapAngle);
  wings[1]->matrix = wings[0]->matrix * mirror;
  wings[0]->cullCounterClockwise = flapAngle > 0;
  wings[1]->cullCounterClockwise = flapAngle < 0;

  Vec3 v = TransformNormal({speed.current, 0, 0}, RotationYDeg(heading.current));
  v.y = verticalSpeed.current;
  position = position + v * step;
  // The heading rotation sends part of the forward speed into z, and zeroing z keeps the motion in
  // the picture plane.
  position.z = 0;
  w = w * Translation(position.x, position.y, position.z);

  verticalSpeed.Update(step);
  bank.Update(step);
  heading.Update(step);
  speed.Update(step);

  // Back into the placement rectangle.
  if (clone.TopPx() > position.y) {
    // A y less than TopPx asks for the glide with vertical speed 100; a y greater than BottomPx
    // asks for flapping with -190.
    requestedState = 1;
    verticalSpeed.SetTarget(100, 0);
  } else if (clone.BottomPx() < position.y) {
    requestedState = 0;
    verticalSpeed.SetTarget(-190, 0);
  }
  // Leaving the rectangle sideways overrides any decision: past the left edge the heading becomes
  // 0, past the right edge -180, both at speed 300.
  if (clone.LeftPx() > position.x) {
    heading.SetTarget(0, 350);
    speed.SetTarget(300, 0);
  } else if (clone.RightPx() < position.x) {
    heading.SetTarget(-180, 350);
    speed.SetTarget(300, 0);
  }

  // A new decision once the requested state is reached; until then the wings
  // move into or out of the glide.
  if (glideState == requestedState) {
    if (now - lastDecision > 0.25f) Decide(now);
  } else if (requestedState == 1) {
    upperFlapLimit = 0;  // the wings stop at the top of their beat
    if (flapAngle < lowerFlapLimit / 2) {
      glideState = 1;
      // Entering the glide: once the wings drop below half the lower limit (-27.5 with the default
      // -55), the beat slows a hundredfold, so -160 becomes -1.6.
      flapRate = -std::fabs(flapRate) / 100;
    }
  } else {
    glideState = 0;
    upperFlapLimit = -lowerFlapLimit;
    // Leaving the glide: the beat rate is random from -160 up to speed/3 - 50, for example up to
    // 50 at speed 300; at speed 20 or less it is a fixed 160.
    flapRate = speed.current > 20 ? Rnd(-160, speed.current / 3 - 50) : 160;
  }

  frame.world = sizeMatrix * w;
}

}  // namespace mirevale
