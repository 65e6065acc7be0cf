// PickupManager: the player's vehicle's cargo tracker.
//
// A cargo job is one object whose children are, by index: 0 the start marker carrying the
// trigger tagged "Pickup", 1 the finish marker (inactive until the cargo is loaded) carrying the
// trigger tagged "Put", 2 the point where the delivered cargo is placed, 3 the cargo itself.
//
// Every frame it copies the scene manager's `Status` (a cargo is loaded) from the GameManager on
// the object tagged "Manager". While the vehicle stays in a "Pickup" trigger and nothing is
// loaded, it raises `Pickup` and records that job's parts; while it stays in a "Put" trigger it
// raises `Put`. Leaving either trigger lowers its flag. The scene manager reads the flags every
// frame and shows the pick-up and put-down buttons; their presses load and deliver the cargo.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class GameManager;

class PickupManager : public Component {
 public:
  Ref<Object> sitPoint;     // where a loaded cargo sits on the vehicle
  Ref<Object> Parent;       // the job whose pick-up trigger the vehicle touched last
  Ref<Object> TandaStart, TandaFinish, PutPoint, Barang;  // that job's children 0 to 3
  bool Pickup = false;      // inside a pick-up trigger with nothing loaded
  bool Put = false;         // inside a put-down trigger
  bool Status = false;      // copy of the scene manager's Status, refreshed every frame

  static void describe(TypeBuilder<PickupManager>& t);

 protected:
  void onFrame() override;
  void onTriggerStayed(const CollisionReport& report) override;
  void onTriggerLeft(const CollisionReport& report) override;

 private:
  Ref<GameManager> gameManager;
};

}  // namespace ravo
