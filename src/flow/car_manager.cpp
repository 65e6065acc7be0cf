/*
 * Carries references for other code to switch, and turns a trigger report into a lasting flag when
 * the other object bears the finish tag.
 */
#include "flow/car_manager.h"

#include "platform/core/object.h"

namespace ravo {

void CarManager::onTriggerEntered(const CollisionReport& report) {
  // The report may carry no other object, hence the test before the tag is read. Nothing here
  // resets the flag, so later reports leave it true.
  if (report.other && report.other->compareTag("Finish")) Finish = true;
}

void CarManager::describe(TypeBuilder<CarManager>& t) {
  t.field("LampuUtama", &CarManager::LampuUtama);
  t.field("LampuJauh", &CarManager::LampuJauh);
  t.field("LampuRetingKiri", &CarManager::LampuRetingKiri);
  t.field("LampuRetingKanan", &CarManager::LampuRetingKanan);
  t.field("LampuBelakang", &CarManager::LampuBelakang);
  t.field("LampuDepan", &CarManager::LampuDepan);
  t.field("LampuMati", &CarManager::LampuMati);
  t.field("LampuKuning", &CarManager::LampuKuning);
  t.field("LampuMerah", &CarManager::LampuMerah);
  t.field("LampuPutih", &CarManager::LampuPutih);
  t.field("WiperKiri", &CarManager::WiperKiri);
  t.field("WiperKanan", &CarManager::WiperKanan);
  t.field("SuaraWiper", &CarManager::SuaraWiper);
  t.field("Penumpang", &CarManager::Penumpang);
  t.field("Kursi1", &CarManager::Kursi1);
  // The flag is described beside the references, so the type system sees this run-time state as a
  // field too.
  t.field("Finish", &CarManager::Finish);
}

}  // namespace ravo
