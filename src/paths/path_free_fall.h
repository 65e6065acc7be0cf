// PathFreeFall: when its object's path (airplane_path.h) stops with the aircraft still shown, the
// aircraft falls from the path's last velocity and bank angle: gravity pulls it down, drag slows
// it in proportion to its velocity, and it spins about its forward axis ever faster, the spin
// rate growing by `rollWhenFalling` degrees per second each second up to 360 degrees per second.
// A fall never ends by itself; it ends when the path flies again (which puts the aircraft back at
// its start). A stop that hides the aircraft starts no fall.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class AirplanePath;
struct PathOverEventArgs;

class PathFreeFall : public Component {
 public:
  float gravity = 10;           // m/s^2, downwards
  float drag = 0.05f;           // 1/s: deceleration in proportion to velocity
  float rollWhenFalling = 100;  // deg/s^2: growth of the spin rate

  static void describe(TypeBuilder<PathFreeFall>& t);

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  void BeginFall(AirplanePath& sender, const PathOverEventArgs& args);
  void fallStep(float dt);

  Ref<AirplanePath> path;
  bool falling = false;
  Vec3 velocity;            // m/s
  float offsetAngle = 0;    // degrees: the roll of the falling aircraft
  float rollingSpeed = 0;   // deg/s: the spin rate now
  int listener_ = 0;
};

}  // namespace ravo
