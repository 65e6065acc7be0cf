// The quality table look-up and the frame counts every back end reports.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace ravo {

const QualityLevel& qualityLevel(int level) {
  return kQualityTable[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(kQualityTable.size()) - 1))];
}

std::vector<Camera*> camerasInDrawOrder(const World& world) {
  std::vector<Camera*> cameras;
  camerasInDrawOrder(world, cameras);
  return cameras;
}

void camerasInDrawOrder(const World& world, std::vector<Camera*>& into) {
  world.findAll(into);
  // A world has a handful of cameras: insertion in place keeps creation order among equal
  // depths without the buffer a stable sort takes.
  for (auto next = into.begin(); next != into.end(); ++next) {
    auto at = std::upper_bound(into.begin(), next, (*next)->depth, [](int depth, const Camera* k) { return depth < k->depth; });
    std::rotate(at, next, next + 1);
  }
}

namespace {
// Radius of a sphere round the mesh's object-space origin that holds the whole shape, m.
float boundingRadius(const MeshDesc& d) {
  switch (d.shape) {
    case MeshShape::Box:
    case MeshShape::Gable:
    case MeshShape::Building: return d.size.length() * 0.5f;
    case MeshShape::Plane: return Vec3(d.size.x, 0, d.size.z).length() * 0.5f;
    case MeshShape::Sphere: return d.radius;
    case MeshShape::Wheel: return Vec3(d.radius, d.width * 0.5f, 0).length();
    case MeshShape::Cylinder:
    case MeshShape::Capsule: return Vec3(d.radius, d.height * 0.5f, 0).length();
    case MeshShape::HeightField: {
      float top = 0;
      for (float h : d.heights) top = std::max(top, std::abs(h));
      return Vec3(d.size.x * 0.5f, top, d.size.z * 0.5f).length();
    }
    case MeshShape::Hull: {
      float r = 0;
      for (const HullSection& s : d.sections)
        r = std::max({r, Vec3(s.halfWidth, std::max({std::abs(s.bottom), std::abs(s.belt), std::abs(s.roof)}), s.z).length()});
      return r;
    }
    case MeshShape::RoadStrip: {
      float r = 0;
      for (const Vec3& p : d.path) r = std::max(r, p.length());
      return r + d.size.x * 0.5f;
    }
  }
  return 0;
}
}  // namespace

float meshReach(const MeshRenderer& renderer) {
  const Vec3 s = renderer.object().lossyScale();
  return boundingRadius(renderer.mesh) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

bool cameraDraws(const Camera& camera, const MeshRenderer& renderer, const QualityLevel& quality) {
  const Object& o = renderer.object();
  if (!(camera.cullingMask & (1u << static_cast<unsigned>(o.layer())))) return false;
  const float reach = meshReach(renderer);
  const float limit = std::min(camera.farClip, quality.drawDistance) + reach;
  return distance(camera.object().position(), o.position()) <= limit;
}

RenderStats countFrame(const World& world, const CameraTargets* targets) {
  RenderStats stats;
  stats.qualityLevel = std::clamp(world.clock().qualityLevel, 0, static_cast<int>(kQualityTable.size()) - 1);
  const QualityLevel& quality = qualityLevel(stats.qualityLevel);
  const std::vector<MeshRenderer*>& renderers = liveRenderers(world);
  for (const Camera* camera : camerasInDrawOrder(world)) {
    if (targets && !targets->drawsNow(*camera)) continue;
    ++stats.cameras;
    for (const MeshRenderer* r : renderers) stats.visibleRenderers += !r->isDestroyed() && cameraDraws(*camera, *r, quality);
  }
  const std::vector<Light*>& lights = liveLights(world);
  stats.lights = static_cast<int>(std::count_if(lights.begin(), lights.end(), [](const Light* l) { return !l->isDestroyed(); }));
  if (targets) {
    stats.textures = static_cast<int>(targets->all().size());
    for (const auto& [name, t] : targets->all()) stats.texturesDrawn += t.drawnNow;
  }
  return stats;
}

void callCameraHooks(Camera& camera, CameraStage stage) {
  // A hook may add components (appended; none leaves before the frame's end): walk those there
  // at the start, by index.
  const auto& parts = camera.object().components();
  const size_t count = parts.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = parts[i].get();
    auto* hooks = dynamic_cast<CameraHooks*>(c);
    if (!hooks || !c->isActiveAndEnabled()) continue;
    if (stage == CameraStage::PreCull) hooks->onPreCull(camera);
    else if (stage == CameraStage::PreRender) hooks->onPreRender(camera);
    else hooks->onPostRender(camera);
  }
}

void NullBackend::present() {
  // No pixels, but the textures come and go and the cameras' hooks run as they would around a drawing.
  camerasInDrawOrder(world_, cameras_);
  targets_.update(cameras_, world_.screen());
  for (Camera* c : cameras_)
    if (targets_.drawsNow(*c))
      for (CameraStage stage : {CameraStage::PreCull, CameraStage::PreRender, CameraStage::PostRender})
      callCameraHooks(*c, stage);
  ++frames_;
}

const RenderStats& NullBackend::stats() const {
  stats_ = countFrame(world_, &targets_);
  stats_.frames = frames_;
  return stats_;
}

bool NullBackend::capture(const std::filesystem::path& png) {
  logWarning("capture to " + png.string() + " refused: the null back end draws no pixels");
  return false;
}

}  // namespace ravo
