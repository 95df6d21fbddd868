#include "generators/bolt.h"

#include <algorithm>
#include <cmath>

#include "scene/smooth_noise.h"
#include "gfx/math.h"
#include "scene/random.h"

namespace mirevale {

namespace {

// Where a branch will start (a node index, -1 until placed) and the branches
// that will start on it.
struct BranchRequest {
  int node = -1;
  std::vector<BranchRequest> subs;
};

// The second-level requests go to random first-level ones, and the third-level
// ones to random second-level ones; no first-level request means no branches.
std::vector<BranchRequest> DistributeBranches(const uint32_t counts[3]) {
  std::vector<BranchRequest> level1;
  if (counts[0] == 0) return level1;
  std::vector<BranchRequest> level2(counts[1]);
  if (counts[1] > 0) {
    for (uint32_t k = 0; k < counts[2]; ++k) level2[uint32_t(Rand()) % counts[1]].subs.emplace_back();
  }
  level1.resize(counts[0]);
  for (BranchRequest& r : level2) level1[uint32_t(Rand()) % counts[0]].subs.push_back(std::move(r));
  return level1;
}

// Corner cutting at a third of each segment: every inner node becomes two
// nodes on its neighbouring segments, the ends stay where they are.
void Smooth(Bolt& nodes) {
  if (nodes.size() < 3) return;
  constexpr float k = 0.67f;
  Bolt out;
  out.reserve(2 * nodes.size() - 2);
  out.push_back(nodes.front());
  for (size_t i = 1; i + 1 < nodes.size(); ++i) {
    Vec3 p = nodes[i - 1].position, c = nodes[i].position, q = nodes[i + 1].position;
    BoltNode a = nodes[i], b = nodes[i];
    a.position = p + (c - p) * k;
    b.position = q + (c - q) * k;
    out.push_back(std::move(a));
    out.push_back(std::move(b));
  }
  out.push_back(nodes.back());
  nodes = std::move(out);
}

Bolt Generate(const BoltShape& shape, Vec3 s, Vec3 e, uint32_t passes, float w, std::vector<BranchRequest>& requests,
              float progress) {
  Bolt nodes(2);
  nodes[0].position = s;
  nodes[1].position = e;
  nodes[0].width = nodes[1].width = w;
  for (uint32_t pass = 0; pass < passes; ++pass) {
    Bolt next;
    next.reserve(2 * nodes.size() - 1);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
      Vec3 p = nodes[i].position, q = nodes[i + 1].position;
      next.push_back(nodes[i]);
      float side = RandomSign();  // drawn before the amount
      float amount = Rnd(0, shape.jitter);
      Vec3 d = q - p;
      BoltNode mid;
      mid.position = (p + q) * 0.5f + Vec3{d.y, -d.x, 0} * (side * amount);
      mid.width = w;
      next.push_back(std::move(mid));
    }
    next.push_back(nodes.back());
    nodes = std::move(next);
  }
  Smooth(nodes);

  const size_t n = nodes.size();
  for (BranchRequest& r : requests) r.node = int(uint32_t(Rand()) % uint32_t(n));

  // From the end back to the start, the width growing from the taper.
  const Vec3 towardStart = Normalize(s - e);
  const Vec3 across{towardStart.y, -towardStart.x, 0};
  float u = w * shape.taper;
  for (size_t i = n; i-- > 0;) {
    BoltNode& node = nodes[i];
    node.width = u;
    node.progress = progress * float(n - 1 - i) / float(n - 1);
    auto r = std::find_if(requests.begin(), requests.end(), [&](const BranchRequest& q) { return q.node == int(i); });
    if (r != requests.end()) {
      Vec3 toEnd = e - node.position;
      float dist = Length(toEnd);
      float side = RandomSign();
      Vec3 v = toEnd * std::cos(shape.branchAngle) + across * (side * dist * std::sin(shape.branchAngle));
      Vec3 end = node.position + v * (shape.branchLength * Rnd(0.5f, 1.0f));
      node.branch = Generate(shape, node.position, end, passes > 0 ? passes - 1 : 0, u, r->subs, node.progress);
    }
    u = std::min(u + w * (1 - shape.taper) / float(n), 1.0f);
  }
  return nodes;
}

}  // namespace

Bolt BuildBolt(const BoltShape& shape, Vec3 a, Vec3 b) {
  std::vector<BranchRequest> requests = DistributeBranches(shape.branches);
  return Generate(shape, a, b, shape.generations, 1.0f, requests, 1.0f);
}

uint32_t CountSegments(const Bolt& bolt) {
  uint32_t n = bolt.empty() ? 0 : uint32_t(bolt.size() - 1);
  for (const BoltNode& node : bolt) n += CountSegments(node.branch);
  return n;
}

uint32_t CountBranches(const Bolt& bolt) {
  uint32_t n = 0;
  for (const BoltNode& node : bolt)
    if (!node.branch.empty()) n += 1 + CountBranches(node.branch);
  return n;
}

float FlashBrightness(const FlashPhases& p, float e, float x, float holdValue) {
  if (e < p.delay || e > p.grow + p.fade + p.delay + p.hold) return 0;
  if (e > p.delay + p.hold + p.grow) {
    float f = 1 - (e - (p.delay + p.hold + p.grow)) / p.fade;
    return f * f;
  }
  if (e > p.delay + p.grow) return holdValue;
  // A zero-length growth is lit at once.
  float b = p.grow > 0 ? (e - p.delay) / p.grow : 1.0f;
  return 1 - x < b ? 1.0f : (x - 0.666f + b) * 3;
}

float FlickerValue(float flicker, float t) {
  double n = OctaveNoise(4, double(t) * 1000.0, 75.0, 0.5);
  return float(1.0 - (n + 1.0) * double(flicker) / 2.0);
}

}  // namespace mirevale
