// LampuKota: a street lamp lit by the game clock. Every frame it shows `Shape` when the scene's
// sky clock (SkyClock) reads an hour below 6 or from 18 on, and hides it for hours 6 to 17: lit
// from 18:00 to 05:59, switching at the full hour. A scene without a sky clock leaves the lamp as
// it is (logged once). The sky is looked up once and kept: a city has many lamps. Having set
// `Shape`, a lamp leaves the frame pass until the sky shows a new hour (SkyClock::wakeAtNewHour)
// or the lamp is switched on again, so a city of lamps costs nothing in the frames between.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class Object;
class SkyClock;

class LampuKota : public Component {
 public:
  Ref<Object> Shape;  // the lamp's lit part

  static void describe(TypeBuilder<LampuKota>& t);

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  Ref<SkyClock> sky_;
  bool reportedNoSky_ = false;
};

}  // namespace ravo
