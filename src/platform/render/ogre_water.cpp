/*
 * Keeps a scene node and a manual mesh for each Water in the world. sync marks the entries whose
 * water still exists, places their nodes, refills the meshes whose waves are due, and then
 * destroys the unmarked ones. Corner positions stay in the water's own frame, so moving a surface
 * costs only a node update. All surfaces share one material, and the scene must outlive this
 * object.
 */
#include "platform/render/ogre_water.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/render.h"
#include "platform/render/water.h"

namespace ravo {

namespace {
Ogre::Vector3 toOgre(const Vec3& v) { return {v.x, v.y, -v.z}; }
// The same z mirror for a rotation: the axis keeps its z while x and y change sign, so 90 degrees
// about +y becomes -90 about +y.
Ogre::Quaternion toOgre(const Quat& q) { return {q.w, -q.x, -q.y, q.z}; }
constexpr double kRebuildSeconds = 0.05;  // waves are rebuilt 20 times a second of game time
}  // namespace

OgreWater::OgreWater(Ogre::SceneManager& scene) : scene_(scene) {
  material_ = Ogre::MaterialManager::getSingleton().create("ravo:water", Ogre::RGN_DEFAULT);
  Ogre::Pass* pass = material_->getTechnique(0)->getPass(0);
  pass->setLightingEnabled(false);
  pass->setVertexColourTracking(Ogre::TVC_DIFFUSE);
  pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
  pass->setDepthWriteEnabled(false);
  // Both faces are drawn, so the surface also shows from below and the winding order does not
  // matter.
  pass->setCullingMode(Ogre::CULL_NONE);
  material_->setReceiveShadows(false);
}

OgreWater::~OgreWater() {
  for (auto& [water, e] : entries_) {
    e.node->detachAllObjects();
    scene_.destroyManualObject(e.mesh);
    scene_.destroySceneNode(e.node);
  }
}

// Corners in rows; two triangles a square. Positions in the object's frame, the node places it.
void OgreWater::fill(Ogre::ManualObject& mesh, const Water& water, double time, bool first) {
  const int n = water.cornersPerSide();
  // begin creates the mesh's only section; later fills rewrite section 0 in place, so the first
  // fill has to come before any update.
  if (first) mesh.begin(material_->getName(), Ogre::RenderOperation::OT_TRIANGLE_LIST, Ogre::RGN_DEFAULT);
  else mesh.beginUpdate(0);
  for (int iz = 0; iz < n; ++iz)
    for (int ix = 0; ix < n; ++ix) {
      mesh.position(toOgre(water.cornerPosition(ix, iz, time)));
      const Color c = water.colorAt(water.depthAt(ix, iz));
      mesh.colour(c.r, c.g, c.b, c.a);
    }
  for (int iz = 0; iz + 1 < n; ++iz)
    for (int ix = 0; ix + 1 < n; ++ix) {
      // Corner (ix, iz) has index iz * n + ix, the order of the loop above. With n = 3 the first
      // square is corners 0, 1, 3 and 4, giving triangles 0 3 1 and 1 3 4.
      const auto i = static_cast<uint32_t>(iz * n + ix), row = static_cast<uint32_t>(n);
      mesh.triangle(i, i + row, i + 1);
      mesh.triangle(i + 1, i + row, i + row + 1);
    }
  mesh.end();
}

void OgreWater::sync(World& world, float drawDistance) {
  for (auto& [water, e] : entries_) e.seen = false;
  const double time = world.clock().time;
  const std::vector<Camera*> cameras = camerasInDrawOrder(world);
  const auto seen = [&](const Water& water) {
    // Half the size's length is added because the distance is measured to the middle: a 30 by 40
    // surface gets 25 m more, so it keeps moving while an edge is still in range.
    const float reach = drawDistance + water.size.length() * 0.5f;
    return std::any_of(cameras.begin(), cameras.end(),
                       [&](const Camera* c) { return distance(c->object().position(), water.object().position()) <= reach; });
  };
  for (Water* water : world.findAll<Water>()) {
    Entry& e = entries_[water];
    // A new entry has no mesh yet; it is filled below whatever its distance, so that later updates
    // have a section to rewrite.
    const bool first = !e.mesh;
    if (first) {
      e.mesh = scene_.createManualObject();
      e.mesh->setDynamic(true);
      e.mesh->setCastShadows(false);
      e.mesh->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN + 1);  // after the solid world
      e.node = scene_.getRootSceneNode()->createChildSceneNode();
      e.node->attachObject(e.mesh);
    }
    e.seen = true;
    e.node->setPosition(toOgre(water->object().position()));
    e.node->setOrientation(toOgre(water->object().rotation()));
    const bool still = water->waveHeight == 0 && !first;
    // The absolute difference also triggers a refill when game time has jumped back. Built at 2.00
    // s, a mesh is due again from 2.05 s, but only if a camera is near.
    if (first || (!still && std::abs(time - e.builtAt) >= kRebuildSeconds && seen(*water))) {
      fill(*e.mesh, *water, time, first);
      e.builtAt = time;
    }
  }
  // Entries left unmarked belong to water that was not found this time; their keys are not
  // dereferenced.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.seen) { ++it; continue; }
    it->second.node->detachAllObjects();
    scene_.destroyManualObject(it->second.mesh);
    scene_.destroySceneNode(it->second.node);
    it = entries_.erase(it);
  }
}

}  // namespace ravo
