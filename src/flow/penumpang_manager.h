// PenumpangManager: the player's vehicle's passenger-stop tracker.
//
// A passenger stop is an object whose child carries the trigger tagged "Penumpang" and whose
// child 1 holds the waiting passengers, each walked along its route by a WaypointMover. While
// the vehicle stays in a stop's trigger the tracker raises `Penumpang` and enables the movers
// of the active passengers (they walk); when it leaves, it lowers the flag and disables them
// (they stop where they are, and walk on when the vehicle comes back). Every frame it copies the
// scene manager's `suspended` from the GameManager on the object tagged "Manager".
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/traffic/waypoint_mover.h"

namespace ravo {

class GameManager;

class PenumpangManager : public Component {
 public:
  Ref<Object> Waypointku;   // a route holder; read by no operation
  Ref<Object> Parent;       // the stop whose trigger the vehicle is in
  Ref<Object> Barang;       // that stop's passenger group (its child 1)
  bool Penumpang = false;   // inside a passenger stop's trigger
  bool suspended = false;   // copy of the scene manager's `suspended`; read by no operation
  std::vector<Ref<WaypointMover>> penumpang;  // the movers last collected from Barang

  static void describe(TypeBuilder<PenumpangManager>& t);

 protected:
  void onFrame() override;
  void onTriggerStayed(const CollisionReport& report) override;
  void onTriggerLeft(const CollisionReport& report) override;

 private:
  void setPassengersWalking(bool walking);  // collects Barang's active movers, enables or disables

  Ref<GameManager> gameManager;
};

}  // namespace ravo
