// WaterSurface: marks a body of water (river, lake, sea) for boats. Before its first frame it
// makes its BoxCollider a trigger volume and notes how far the collider's top lies above the
// object; GetWaterLevel() is then the object's present height plus that, so a moving water
// object carries its level along. A water object without a BoxCollider logs so; its level is its
// own height.
//
// A vehicle that is not a boat (it has a VehicleControlUnit and no BoatController) drowns when
// its position sinks 0.6 m below the level inside the water's volume: its controlling parts are
// switched off, so it stalls where it lies (on the river bed) and no longer answers the player.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class WaterSurface : public Component {
 public:
  float waterLevelOffset = 0;  // m, top of the collider above the object's position

  float GetWaterLevel() const;  // m, world height of the surface

  static void describe(TypeBuilder<WaterSurface>& t);

 protected:
  void onFirstFrame() override;
  void onTriggerStayed(const CollisionReport& report) override;
};

}  // namespace ravo
