/*
 * Keeps a map from each live particle system to a billboard set and brings it up to date in sync,
 * which must run before the frame is drawn. Sets of systems that are gone go first, then new
 * systems get a set and a material, and every set is refilled from the particles. Materials are
 * made once per library name and shared. The scene is borrowed and must outlive this object.
 */
#include "platform/render/ogre_particles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/particles.h"

namespace ravo {

namespace {

const char* const kGroup = Ogre::RGN_DEFAULT;
constexpr const char* kPuff = "ravo:particle-puff";

// Mirrors z between the game's axes and OGRE's, so (1, 2, 3) becomes (1, 2, -3).
Ogre::Vector3 toOgre(const Vec3& v) { return {v.x, v.y, -v.z}; }

// A round puff, white, its alpha falling from the middle to nothing at the rim.
Ogre::TexturePtr puffTexture() {
  auto& manager = Ogre::TextureManager::getSingleton();
  // Made on first use and found by name afterwards; OGRE refuses a second texture of the same name
  // in a group.
  if (Ogre::TexturePtr t = manager.getByName(kPuff, kGroup)) return t;
  constexpr int kSide = 32;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Pixel centres mapped to -1..1: column 0 gives -0.97, column 15 gives -0.03. Corners lie
      // farther than 1 from the middle, so the clamp below keeps their alpha at 0.
      const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
      const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* p = &rgba[static_cast<size_t>((y * kSide + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      // Squaring softens the rim: halfway out a is 0.5 and the alpha byte is 63.
      p[3] = static_cast<uint8_t>(a * a * 255);
    }
  Ogre::Image image;
  image.loadDynamicImage(rgba.data(), kSide, kSide, 1, Ogre::PF_BYTE_RGBA);
  return manager.loadImage(kPuff, kGroup, image);
}

}  // namespace

OgreParticles::OgreParticles(Ogre::SceneManager& scene, std::function<Ogre::MaterialPtr(std::string_view)> materialFor)
    : scene_(scene), materialFor_(std::move(materialFor)) {}

OgreParticles::~OgreParticles() {
  for (auto& [system, set] : sets_) scene_.destroyBillboardSet(set);
}

// Unlit and alpha blended, coloured by each particle; a library material gives its texture.
Ogre::MaterialPtr OgreParticles::materialOf(const ParticleSystem& system) {
  const std::string key = system.material.name;
  // Systems with the same material name share one entry, as do all those with an empty name.
  if (auto it = materials_.find(key); it != materials_.end()) return it->second;
  Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().create("ravo:particles:" + key, kGroup);
  Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
  pass->setLightingEnabled(false);
  pass->setVertexColourTracking(Ogre::TVC_DIFFUSE);
  pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
  // Overlapping quads must not hide one another through the depth buffer.
  pass->setDepthWriteEnabled(false);
  pass->setCullingMode(Ogre::CULL_NONE);
  Ogre::TexturePtr texture;
  if (!key.empty())
    if (Ogre::MaterialPtr source = materialFor_(key); source && source->getTechnique(0)->getPass(0)->getNumTextureUnitStates() > 0)
      texture = source->getTechnique(0)->getPass(0)->getTextureUnitState(0)->_getTexturePtr();
  // Without a library texture the puff gives the quad its round shape.
  pass->createTextureUnitState()->setTexture(texture ? texture : puffTexture());
  m->setReceiveShadows(false);
  materials_[key] = m;
  return m;
}

void OgreParticles::sync(const World& world) {
  const std::vector<ParticleSystem*>& live = liveParticleSystems(world);
  for (auto it = sets_.begin(); it != sets_.end();) {
    // The stored pointer is only compared, since the system behind it may already be destroyed.
    if (std::find(live.begin(), live.end(), it->first) == live.end()) {
      scene_.destroyBillboardSet(it->second);
      it = sets_.erase(it);
    } else {
      ++it;
    }
  }
  for (const ParticleSystem* system : live) {
    // A reference into the map: a new system's slot starts null and is filled in below.
    Ogre::BillboardSet*& set = sets_[system];
    if (!set) {
      // At least one billboard even when maxParticles is zero or negative; the set grows if more
      // are needed later.
      set = scene_.createBillboardSet(static_cast<unsigned int>(std::max(system->maxParticles, 1)));
      set->setMaterial(materialOf(*system));
      set->setCastShadows(false);
      set->setAutoextend(true);
      // Positions arrive in world space, so the set hangs on the root node and the object's own
      // movement is not applied again.
      set->setBillboardsInWorldSpace(true);
      scene_.getRootSceneNode()->attachObject(set);
    }
    set->clear();
    for (const Particle& p : system->particles()) {
      const float life = p.life();
      const Color c = system->colorAt(life);
      Ogre::Billboard* b = set->createBillboard(toOgre(system->worldPositionOf(p)), Ogre::ColourValue(c.r, c.g, c.b, c.a));
      const float size = system->sizeAt(life);
      b->setDimensions(size, size);
    }
  }
}

}  // namespace ravo
