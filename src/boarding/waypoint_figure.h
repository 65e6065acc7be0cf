// CharacterWalk and BicycleRun: the animation of a person or a cyclist that a WaypointMover
// carries along its route.
//
// Before the first frame they take the object's Animator and WaypointMover; every frame they
// play the moving state while the mover reports it is moving and the idle state otherwise, on
// the first layer, without restarting a state that already plays. Move, Idle and Run each play
// one state (nothing calls Run). States: CharacterWalk "walk" / "idle1" / "run" (controller
// "Pedestrian"), BicycleRun "Take 001" / "idle1" / "run" (controller "Cyclist").
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/packages/traffic/waypoint_mover.h"

namespace ravo {

class WaypointFigure : public Component {
 public:
  Ref<WaypointMover> waypointMover;
  Ref<Animator> anim;

  void Move() { playState(moving_); }
  void Idle() { playState(idle_); }
  void Run() { playState("run"); }

 protected:
  WaypointFigure(const char* moving, const char* idle) : moving_(moving), idle_(idle) {}
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void playState(const char* state);
  const char* moving_;
  const char* idle_;
};

class CharacterWalk : public WaypointFigure {
 public:
  CharacterWalk() : WaypointFigure("walk", "idle1") {}
  static void describe(TypeBuilder<CharacterWalk>& t);
};

class BicycleRun : public WaypointFigure {
 public:
  BicycleRun() : WaypointFigure("Take 001", "idle1") {}
  static void describe(TypeBuilder<BicycleRun>& t);
};

}  // namespace ravo
