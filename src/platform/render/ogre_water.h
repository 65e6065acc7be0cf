// The desktop back end's water: one dynamic OGRE mesh per live Water surface, rebuilt for its
// waves 20 times a second of game time (slow waves look the same; a still surface is built
// once) (one draw call each), unlit, alpha blended, its colour and alpha per corner from
// the depth there (water.h). Only the OGRE back end includes this header.
#pragma once

#include <map>

#include <Ogre.h>

namespace ravo {

class Water;
class World;

class OgreWater {
 public:
  explicit OgreWater(Ogre::SceneManager& scene);
  ~OgreWater();
  OgreWater(const OgreWater&) = delete;
  OgreWater& operator=(const OgreWater&) = delete;

  // Once a frame, before drawing. Waves move only on water within `drawDistance` (m) of a
  // camera: farther water is not drawn, so refilling its mesh would be wasted.
  void sync(World& world, float drawDistance);

 private:
  struct Entry {
    Ogre::SceneNode* node = nullptr;
    Ogre::ManualObject* mesh = nullptr;
    bool seen = false;
    double builtAt = -1;  // game time of the waves last built
  };
  void fill(Ogre::ManualObject& mesh, const Water& water, double time, bool first);
  Ogre::SceneManager& scene_;
  Ogre::MaterialPtr material_;
  std::map<const Water*, Entry> entries_;
};

}  // namespace ravo
