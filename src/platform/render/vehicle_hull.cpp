// Vehicle bodies as hull cross-sections, from a handful of measures.
#include <algorithm>
#include <cmath>

#include "platform/render/render.h"

namespace ravo {

namespace {

constexpr int kArchSteps = 6;  // sections round each wheel arch

// The body's top and glass house at z: the bonnet, windscreen, roof, rear window and boot as a
// profile from back to front.
HullSection profileAt(const VehicleShape& v, float z) {
  HullSection s;
  s.z = z;
  s.bottom = v.bottom;
  s.halfWidth = v.width / 2;
  s.roofHalfWidth = std::max(v.width / 2 - v.roofInset, 0.05f);
  s.belt = v.belt;
  const float front = v.length / 2, back = -v.length / 2;
  const float screenFoot = front - v.bonnet, screenTop = screenFoot - v.windscreen;
  const float rearFoot = back + v.boot, rearTop = rearFoot + (v.boot > 0 ? v.rearWindow : 0);
  const float rise = v.roof - v.belt;
  if (z >= screenFoot || z <= rearFoot - 0.001f) s.roof = v.belt;  // bonnet or boot: no glass
  else if (z > screenTop) s.roof = v.belt + rise * (screenFoot - z) / std::max(v.windscreen, 0.01f);
  else if (z < rearTop) s.roof = v.belt + rise * (z - rearFoot) / std::max(rearTop - rearFoot, 0.01f);
  else s.roof = v.roof;
  // Rounded ends: the top edge drops towards the very front and back.
  const float end = std::min(front - z, z - back);
  if (end < v.nose) {
    const float drop = v.nose - end;
    s.belt -= drop;
    s.roof = std::max(s.roof - drop, s.belt);
  }
  return s;
}

}  // namespace

MeshDesc vehicleHull(const VehicleShape& v) {
  const float front = v.length / 2, back = -v.length / 2;
  std::vector<float> at = {back, back + v.nose, back + v.boot, back + v.boot + v.rearWindow, front - v.bonnet - v.windscreen,
                           front - v.bonnet, front - v.nose, front};
  for (float axle : v.axles)
    for (int i = 0; i <= kArchSteps; ++i)
      at.push_back(axle + v.archRadius * std::cos(kPi * static_cast<float>(i) / kArchSteps));
  std::sort(at.begin(), at.end());
  MeshDesc mesh;
  mesh.shape = MeshShape::Hull;
  mesh.height = v.band;
  for (float z : at) {
    if (z < back || z > front) continue;
    if (!mesh.sections.empty() && z - mesh.sections.back().z < 0.005f) continue;
    HullSection s = profileAt(v, z);
    for (float axle : v.axles) {  // the arch lifts the underside over the wheel
      const float dz = z - axle;
      if (std::abs(dz) < v.archRadius)
        s.bottom = std::max(s.bottom, v.bottom + std::sqrt(v.archRadius * v.archRadius - dz * dz) * 0.85f);
    }
    s.bottom = std::min(s.bottom, s.belt - 0.05f);
    mesh.sections.push_back(s);
  }
  return mesh;
}

void VehicleShape::describe(TypeBuilder<VehicleShape>& t) {
  t.field("length", &VehicleShape::length, "m").field("width", &VehicleShape::width, "m");
  t.field("bottom", &VehicleShape::bottom, "m").field("belt", &VehicleShape::belt, "m");
  t.field("roof", &VehicleShape::roof, "m").field("bonnet", &VehicleShape::bonnet, "m");
  t.field("boot", &VehicleShape::boot, "m").field("windscreen", &VehicleShape::windscreen, "m");
  t.field("rearWindow", &VehicleShape::rearWindow, "m").field("roofInset", &VehicleShape::roofInset, "m");
  t.field("nose", &VehicleShape::nose, "m").field("archRadius", &VehicleShape::archRadius, "m");
  t.field("axles", &VehicleShape::axles, "m").field("band", &VehicleShape::band, "m");
}

}  // namespace ravo
