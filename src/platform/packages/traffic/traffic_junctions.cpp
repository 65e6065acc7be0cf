#include "platform/packages/traffic/traffic_junctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>

namespace ravo {

namespace {

constexpr float kLongestReach = 20;  // m: lanes meeting at a shallow angle are in each other's way this long
constexpr float kCellSize = 32;      // m, side of a cell of the grid that finds nearby segments

struct Segment {
  Vec3 a, b;       // flat
  float startAt;   // m along its lane to a
};

Vec3 flat(const Vec3& v) { return {v.x, 0, v.z}; }

// Closest points of two flat segments, as fractions along each (standard clamped solution).
std::pair<float, float> closestFractions(const Segment& p, const Segment& q) {
  const Vec3 d1 = p.b - p.a, d2 = q.b - q.a, r = p.a - q.a;
  const float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
  const float denom = a * e - b * b;
  float s = denom > 1e-6f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0;
  float t = e > 0 ? (b * s + f) / e : 0;
  if (t < 0 || t > 1) {
    t = std::clamp(t, 0.0f, 1.0f);
    s = a > 0 ? std::clamp((b * t - c) / a, 0.0f, 1.0f) : 0;
  }
  return {s, t};
}

// How long along a lane a car stays within `clearance` of another lane crossing it at the
// angle whose sine is `sine`.
float reachFor(float clearance, float sine) { return std::min(kLongestReach, clearance / std::max(sine, 1e-3f)); }

std::vector<Segment> segmentsOf(const TrafficLane& lane) {
  std::vector<Segment> out;
  for (size_t i = 1; i < lane.points().size(); ++i)
    out.push_back({flat(lane.points()[i - 1]), flat(lane.points()[i]), lane.distanceOf(i - 1)});
  return out;
}

// Which lane segments lie near a place: every segment is filed under each grid cell that its
// box, grown by a margin, overlaps. A query returns (lane, segment) pairs in lane then segment
// order, each once, so searches through it visit candidates in the order a full scan would.
class SegmentGrid {
 public:
  struct Entry {
    uint32_t lane, segment;
    auto operator<=>(const Entry&) const = default;
  };

  SegmentGrid(const std::vector<std::vector<Segment>>& segments, float margin) : margin_(margin) {
    for (uint32_t lane = 0; lane < segments.size(); ++lane)
      for (uint32_t i = 0; i < segments[lane].size(); ++i)
        forCells(segments[lane][i].a, segments[lane][i].b, [&](uint64_t key) { cells_[key].push_back({lane, i}); });
  }

  // The segments filed under the cells that the box round a..b, grown by the margin, covers.
  std::vector<Entry> near(const Vec3& a, const Vec3& b) const {
    std::vector<Entry> out;
    forCells(a, b, [&](uint64_t key) {
      if (auto it = cells_.find(key); it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  template <class F>
  void forCells(const Vec3& a, const Vec3& b, F&& visit) const {
    const auto cell = [](float v) { return static_cast<int32_t>(std::floor(v / kCellSize)); };
    const int32_t x0 = cell(std::min(a.x, b.x) - margin_), x1 = cell(std::max(a.x, b.x) + margin_);
    const int32_t z0 = cell(std::min(a.z, b.z) - margin_), z1 = cell(std::max(a.z, b.z) + margin_);
    for (int32_t x = x0; x <= x1; ++x)
      for (int32_t z = z0; z <= z1; ++z)
        visit((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z));
  }

  float margin_;
  std::unordered_map<uint64_t, std::vector<Entry>> cells_;
};

// Adds the conflict of segment p of this lane with segment q of lane j, when they come within
// the clearance and no conflict with lane j is already recorded there.
void addConflict(const Segment& p, size_t j, const Segment& q, float clearance, std::vector<LaneConflict>& out) {
  const auto [s, t] = closestFractions(p, q);
  const Vec3 onP = p.a + (p.b - p.a) * s, onQ = q.a + (q.b - q.a) * t;
  if ((onP - onQ).length() >= clearance) return;
  const Vec3 u = (p.b - p.a).normalized(), v = (q.b - q.a).normalized();
  const float sine = std::fabs(u.x * v.z - u.z * v.x);
  const float at = p.startAt + (p.b - p.a).length() * s, otherAt = q.startAt + (q.b - q.a).length() * t;
  const float reach = reachFor(clearance, sine);
  // A lane bending at a point meets the other twice there: keep one.
  const bool seen = std::any_of(out.begin(), out.end(), [&](const LaneConflict& c) {
    return c.other == j && std::fabs(c.at - at) < reach;
  });
  if (!seen) out.push_back({j, at, reach, otherAt, reach});
}

std::vector<Junction> group(std::vector<LaneConflict> conflicts, float joinWithin) {
  std::sort(conflicts.begin(), conflicts.end(), [](const LaneConflict& a, const LaneConflict& b) { return a.at < b.at; });
  std::vector<Junction> out;
  for (const LaneConflict& c : conflicts) {
    if (out.empty() || c.at - c.reach > out.back().exit + joinWithin) out.push_back({c.at - c.reach, c.at + c.reach, {}});
    Junction& j = out.back();
    j.exit = std::max(j.exit, c.at + c.reach);
    j.conflicts.push_back(c);
  }
  return out;
}

}  // namespace

std::vector<std::vector<Junction>> findJunctions(const std::vector<TrafficLane>& lanes, float clearance, float joinWithin) {
  std::vector<std::vector<Segment>> segments;
  for (const TrafficLane& lane : lanes) segments.push_back(segmentsOf(lane));
  const SegmentGrid grid(segments, clearance);
  std::vector<std::vector<Junction>> out;
  for (size_t i = 0; i < lanes.size(); ++i) {
    // Other lanes first, then this lane's segments, then theirs: the order of a full scan.
    struct Pair {
      SegmentGrid::Entry other;
      uint32_t mine;
    };
    std::vector<Pair> pairs;
    for (uint32_t p = 0; p < segments[i].size(); ++p)
      for (const SegmentGrid::Entry& q : grid.near(segments[i][p].a, segments[i][p].b))
        if (q.lane != i) pairs.push_back({q, p});
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
      return std::tie(x.other.lane, x.mine, x.other.segment) < std::tie(y.other.lane, y.mine, y.other.segment);
    });
    std::vector<LaneConflict> conflicts;
    for (const Pair& pr : pairs)
      addConflict(segments[i][pr.mine], pr.other.lane, segments[pr.other.lane][pr.other.segment], clearance, conflicts);
    out.push_back(group(std::move(conflicts), joinWithin));
  }
  return out;
}

std::vector<std::vector<LaneExit>> findExits(const std::vector<TrafficLane>& lanes, const std::vector<std::vector<Junction>>& junctions,
                                             float maxTurn, float minRun, float endReach) {
  const float leastDot = std::cos(maxTurn * kDegToRad);
  const auto leads = [&](size_t from, float at, size_t to, float toAt) {
    return lanes[to].length() - toAt >= minRun && dot(lanes[from].directionAt(at), lanes[to].directionAt(toAt)) >= leastDot;
  };
  std::vector<std::vector<Segment>> segments;
  for (const TrafficLane& lane : lanes) segments.push_back(segmentsOf(lane));
  const SegmentGrid grid(segments, endReach);
  std::vector<std::vector<LaneExit>> out(lanes.size());
  for (size_t i = 0; i < lanes.size(); ++i) {
    for (const Junction& j : junctions[i])
      for (const LaneConflict& c : j.conflicts)
        if (lanes[i].length() - c.at > endReach && leads(i, c.at, c.other, c.otherAt))  // the end's own below
          out[i].push_back({c.at, c.other, c.otherAt});
    const Vec3 end = lanes[i].points().back();
    std::vector<size_t> nearby;  // the lanes with a segment near the end, in order
    for (const SegmentGrid::Entry& e : grid.near(flat(end), flat(end)))
      if (nearby.empty() || nearby.back() != e.lane) nearby.push_back(e.lane);
    for (size_t k : nearby) {
      const float toAt = lanes[k].distanceAlongTo(end);
      if (k != i && lanes[k].distanceToPoint(end) <= endReach && leads(i, lanes[i].length(), k, toAt))
        out[i].push_back({lanes[i].length(), k, toAt, true});
    }
  }
  return out;
}

}  // namespace ravo
