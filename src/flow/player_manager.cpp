/*
 * At creation the stored index is turned into one of six fields through a table of member
 * pointers, and the object found there is activated.
 */
#include "flow/player_manager.h"

#include "platform/core/world.h"
#include "platform/prefs/stored_preferences.h"

namespace ravo {

namespace {

using VehicleField = Ref<Object> PlayerManager::*;
// The position in this table is the stored index, so reordering it changes which vehicle a saved
// choice activates.
constexpr VehicleField kByIndex[] = {&PlayerManager::Player1, &PlayerManager::Player2, &PlayerManager::Player3,
                                     &PlayerManager::Player4, &PlayerManager::Player5, &PlayerManager::Player6};

}  // namespace

void PlayerManager::onCreated() {
  const int32_t index = world().service<StoredPreferences>()->readInt("CarID");
  // Keeps the table access in range: 5 picks Player6, while 6 or -1 leaves all as they were.
  if (index < 0 || index >= static_cast<int32_t>(std::size(kByIndex))) return;
  if (const Ref<Object>& vehicle = this->*kByIndex[index]) vehicle->setActive(true);
}

void PlayerManager::describe(TypeBuilder<PlayerManager>& t) {
  t.field("Player1", &PlayerManager::Player1);
  t.field("Player2", &PlayerManager::Player2);
  t.field("Player3", &PlayerManager::Player3);
  t.field("Player4", &PlayerManager::Player4);
  t.field("Player5", &PlayerManager::Player5);
  t.field("Player6", &PlayerManager::Player6);
}

}  // namespace ravo
