// PlaneBoarding: how the player gets into the aeroplane and out again, on the aeroplane's root
// beside its AviationControl, RigidBody and VehicleControlUnit.
//
// The boarding controller does not board aeroplanes (it only hides the get-in buttons when the
// player leaves a "PlaneTrigger" volume), so the aeroplane does it itself, in one step, as a
// pilot climbs into a cockpit:
//   - while the on-foot character (`character`, bearing "Player") is within `reach` metres of
//     the aeroplane, which stands still, `boardButton` shows; Naik() (bound to it) then hides the
//     character, hands "Player" to the aeroplane (cameras follow it), shows `panel` instead of
//     `footPanel`, switches the control unit on and lets the body move;
//   - Turun() (bound to a button of `panel`) works only once the aeroplane is at rest (under
//     1 m/s): it sets the character down at `exitPoint` (or beside the aeroplane), hands
//     "Player" back, swaps the panels again, switches the control unit off and freezes the body.
// Without its character or panels it logs what is missing and never boards.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

class RigidBody;
class VehicleControlUnit;

class PlaneBoarding : public Component {
 public:
  Ref<Object> character;    // the on-foot character
  Ref<Object> boardButton;  // shown while the character may board
  Ref<Object> panel;        // the aeroplane's control panel
  Ref<Object> footPanel;    // the on-foot panel it replaces
  Ref<Object> exitPoint;    // optional: where the character gets down
  float reach = 12;         // m, horizontal distance from the aeroplane within which one may board
  static constexpr float kAtRest = 1;  // m/s

  void Naik();
  void Turun();
  bool flying() const { return _flying; }
  bool canBoard() const;
  bool ready() const { return character && boardButton && panel && footPanel && _body && _unit; }

  static void describe(TypeBuilder<PlaneBoarding>& t);

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool atRest() const;
  void handOver(bool toPlane);

  Ref<RigidBody> _body;
  Ref<VehicleControlUnit> _unit;
  bool _flying = false;
};

}  // namespace ravo
