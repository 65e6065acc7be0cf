// The desktop back end's particle drawing: one OGRE BillboardSet per live ParticleSystem, so each
// system is one draw call. Particles are simulated by the ParticleModule (particles.h); this only
// mirrors them each frame: positions in world space, size and colour from their life. Systems
// with a library material are drawn with it (unlit, alpha blended, tinted by the particle's
// colour); others with a plain soft white. Only the OGRE back end includes this header.
#pragma once

#include <functional>
#include <map>
#include <string_view>

#include <Ogre.h>

namespace ravo {

class ParticleSystem;
class World;

class OgreParticles {
 public:
  // `materialFor` gives the OGRE material of a library material name.
  OgreParticles(Ogre::SceneManager& scene, std::function<Ogre::MaterialPtr(std::string_view)> materialFor);
  ~OgreParticles();
  OgreParticles(const OgreParticles&) = delete;
  OgreParticles& operator=(const OgreParticles&) = delete;

  void sync(const World& world);  // once a frame, before drawing
  size_t systems() const { return sets_.size(); }

 private:
  Ogre::MaterialPtr materialOf(const ParticleSystem& system);
  Ogre::SceneManager& scene_;
  std::function<Ogre::MaterialPtr(std::string_view)> materialFor_;
  std::map<const ParticleSystem*, Ogre::BillboardSet*> sets_;
  std::map<std::string, Ogre::MaterialPtr> materials_;  // unlit copies, by library name
};

}  // namespace ravo
