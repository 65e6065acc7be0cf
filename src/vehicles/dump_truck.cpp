/*
 * Moves the bed, cover and ram by writing the transforms of the model's parts, driven by flags
 * that the button operations set. The start reads the bed's angles and the cover's rotation into
 * fields; frames change those fields first and then write the parts from them, so a pose given to
 * the bed elsewhere is lost the next time a button works it. The ram is aimed in a later pass,
 * once the bed has its angle for the frame.
 */
#include "vehicles/dump_truck.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

void DumpTruck::describe(TypeBuilder<DumpTruck>& t) {
  t.field("cover", &DumpTruck::cover).field("angelFB_cover", &DumpTruck::angelFB_cover, "deg");
  t.field("smooth", &DumpTruck::smooth, "1/s").field("a", &DumpTruck::a);
  t.field("Piston1", &DumpTruck::Piston1).field("Piston2", &DumpTruck::Piston2).field("Ladle", &DumpTruck::Ladle);
  t.field("speedRear_Ladle", &DumpTruck::speedRear_Ladle, "deg/s");
  t.field("minValue_Ladle", &DumpTruck::minValue_Ladle, "deg").field("maxValue_Ladle", &DumpTruck::maxValue_Ladle, "deg");
  t.field("myRotAxis_Ladle", &DumpTruck::myRotAxis_Ladle).field("audioSourceLod", &DumpTruck::audioSourceLod);
  t.operation("onPointerDownRaceButton", &DumpTruck::onPointerDownRaceButton);
  t.operation("onPointerUpRaceButton", &DumpTruck::onPointerUpRaceButton);
  t.operation("TombolNaik", &DumpTruck::TombolNaik).operation("TombolTurun", &DumpTruck::TombolTurun);
  t.operation("TombolBuka", &DumpTruck::TombolBuka);
}

void DumpTruck::onCreated() {
  const std::string path = world().pathOf(&object());
  const std::pair<bool, const char*> needs[] = {
      {bool(Ladle), "no Ladle (bed)"}, {bool(cover), "no cover"}, {bool(audioSourceLod), "no audioSourceLod"}};
  for (const auto& [has, what] : needs)
    if (!has) logError("DumpTruck on " + path + ": " + what + "; the bed and cover will not move");
}

void DumpTruck::onFirstFrame() {
  if (!ready()) return;
  myRotation_Ladle = Ladle->localEulerAngles();
  tRotation_cover = cover->localRotation();
}

void DumpTruck::turnLadle(float degreesPerSecond) {
  if (!Ladle) return;
  Vec3& r = myRotation_Ladle;
  // The enum's number picks the entry, so its values must stay 0 to 2 in x, y, z order.
  float* const axes[] = {&r.x, &r.y, &r.z};
  float& angle = *axes[static_cast<int>(myRotAxis_Ladle)];
  // With limits 0 and 60, a speed of 20 and a 0.02 s frame, 59.9 + 0.4 ends at 60. The minimum
  // must not exceed the maximum, which std::clamp requires.
  angle = std::clamp(angle + degreesPerSecond * static_cast<float>(world().clock().deltaTime), minValue_Ladle,
                     maxValue_Ladle);
  Ladle->setLocalEulerAngles(myRotation_Ladle);
}

void DumpTruck::hydraulic(bool working) {
  audioSourceLod->pitch = working ? 1.35f : 1.0f;
  audioSourceLod->volume = working ? 0.32f : 0.18f;
}

void DumpTruck::onFrame() {
  if (!ready()) return;
  if (bakTurun) Ladleup();
  if (bakNaik) Ladledowen();
  hydraulic(bakTurun || bakNaik);
  if (bakBuka) tRotation_cover = tRotation_cover * Quat::fromAxisAngle({-1, 0, 0}, a ? angelFB_cover : -angelFB_cover);
  // With smooth at 0.3 and a 0.02 s frame, the cover makes up 0.6 % of the turn that remains.
  cover->setLocalRotation(slerp(cover->localRotation(), tRotation_cover, smooth * static_cast<float>(world().clock().deltaTime)));
}

void DumpTruck::onAfterUpdates() {
  if (!ready() || !Piston1 || !Piston2) return;
  Piston1->lookAt(Piston2->position(), Piston1->rotation().up());
  Piston2->lookAt(Piston1->position(), Piston2->rotation().up());
}

}  // namespace ravo
