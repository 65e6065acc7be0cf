/*
 * Moves the player between an on-foot character and the aeroplane by flipping one set of switches
 * in handOver(). Naik() and Turun() call it, each behind its own conditions, and _flying records
 * which side the player is on. onCreated() fetches the body and control unit that ready() tests,
 * so it must run first; while ready() is false, the later callbacks, Naik() and Turun() change
 * nothing.
 */
#include "vehicles/plane_boarding.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/vehicles/vehicle_control_unit.h"
#include "platform/physics/rigid_body.h"

namespace ravo {

void PlaneBoarding::describe(TypeBuilder<PlaneBoarding>& t) {
  t.field("character", &PlaneBoarding::character).field("boardButton", &PlaneBoarding::boardButton);
  t.field("panel", &PlaneBoarding::panel).field("footPanel", &PlaneBoarding::footPanel);
  t.field("exitPoint", &PlaneBoarding::exitPoint).field("reach", &PlaneBoarding::reach, "m");
  t.operation("Naik", &PlaneBoarding::Naik).operation("Turun", &PlaneBoarding::Turun);
}

void PlaneBoarding::onCreated() {
  _body = object().getComponent<RigidBody>();
  _unit = object().getComponent<VehicleControlUnit>();
  const std::string path = world().pathOf(&object());
  const std::pair<bool, const char*> needs[] = {{bool(character), "no character"}, {bool(boardButton), "no boardButton"},
                                                {bool(panel), "no panel"},         {bool(footPanel), "no footPanel"},
                                                {bool(_body), "no RigidBody"},     {bool(_unit), "no VehicleControlUnit"}};
  // The loop does not stop at the first gap, so one run logs every missing part. exitPoint is not
  // listed because Turun() has a fallback for it.
  for (const auto& [has, what] : needs)
    if (!has) logError("PlaneBoarding on " + path + ": " + what + "; the aeroplane cannot be boarded");
}

void PlaneBoarding::onFirstFrame() {
  if (!ready()) return;
  _unit->setControlled(false);  // parked until someone boards
  _body->isKinematic = true;
}

bool PlaneBoarding::atRest() const { return _body && _body->velocity().length() < kAtRest; }

bool PlaneBoarding::canBoard() const {
  if (!ready() || _flying || !character->activeInHierarchy() || !character->compareTag("Player") || !atRest())
    return false;
  Vec3 d = character->position() - object().position();
  // Height is left out, so a tall aeroplane does not use up the reach: 9 m along x and 5 m along z
  // make about 10.3 m, within the default 12.
  d.y = 0;
  return d.length() <= reach;
}

void PlaneBoarding::onFrame() {
  if (!ready()) return;
  const bool show = canBoard();
  if (boardButton->activeSelf() != show) boardButton->setActive(show);
}

void PlaneBoarding::Naik() {
  // Tested again because the button reflects the last onFrame(), and things may have changed
  // since.
  if (!canBoard()) return;
  handOver(true);
}

void PlaneBoarding::Turun() {
  if (!ready() || !_flying || !atRest()) return;
  // Without an exitPoint the character lands 4 m to the aeroplane's left, the right axis times -4.
  const Vec3 at = exitPoint ? exitPoint->position() : object().position() + object().rotation().right() * -4.0f;
  character->setPosition({at.x, at.y, at.z});
  // Only the heading is taken over, so the character stands upright even if the aeroplane is
  // tilted.
  character->setRotation(Quat::fromEuler(0, object().eulerAngles().y, 0));
  handOver(false);
}

void PlaneBoarding::handOver(bool toPlane) {
  _flying = toPlane;
  character->setActive(!toPlane);
  character->setTag(toPlane ? "Untagged" : "Player");
  object().setTag(toPlane ? "Player" : "Untagged");
  panel->setActive(toPlane);
  footPanel->setActive(!toPlane);
  // Hidden in both directions; after landing, onFrame() shows it again once canBoard() holds.
  boardButton->setActive(false);
  _unit->setControlled(toPlane);
  _body->isKinematic = !toPlane;
}

}  // namespace ravo
