// Cabin: a vehicle cabin's door swung open and shut on a key, on the cabin's object.
//
// Each press of keyLeftDoor (a key setting, key_setting.h) turns the door's
// target by angelFB_LeftDoor degrees about its up axis, alternately forward (open) and back
// (shut), and plays doorS once at volume 0.7 on the AudioSource of the cabin's object. The door
// follows its target at smooth x 10 per second, so a second press mid-swing turns it back from
// wherever it is. Without its door it logs so and does nothing.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AudioSource;

class Cabin : public Component {
 public:
  Ref<Object> Door_Left;
  std::string keyLeftDoor;        // key that works the door
  float angelFB_LeftDoor = 0;     // deg the door swings
  float smooth = 0.3f;
  Quat tRotationLeft_Door;        // the door's target local rotation (its rotation at start)
  bool a = true;                  // shut: the next press opens it
  SoundRef doorS;                 // played on each swing

  static void describe(TypeBuilder<Cabin>& t);

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool pressed() const;
  Ref<AudioSource> sound_Door;    // the cabin object's source, taken at start
};

}  // namespace ravo
