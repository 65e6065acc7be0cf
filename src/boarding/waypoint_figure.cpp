/*
 * Picks an animation state each frame from the mover's report; the two concrete classes differ
 * only in the state names their constructors pass.
 */
#include "boarding/waypoint_figure.h"

#include "platform/core/object.h"

namespace ravo {

namespace {
template <class T>
void describeFigure(TypeBuilder<T>& t) {
  t.operation("Move", &T::Move);
  t.operation("Idle", &T::Idle);
  t.operation("Run", &T::Run);
}
}  // namespace

void CharacterWalk::describe(TypeBuilder<CharacterWalk>& t) { describeFigure(t); }
void BicycleRun::describe(TypeBuilder<BicycleRun>& t) { describeFigure(t); }

void WaypointFigure::onFirstFrame() {
  anim = object().getComponent<Animator>();
  waypointMover = object().getComponent<WaypointMover>();
}

void WaypointFigure::onFrame() {
  if (!waypointMover) return;
  if (waypointMover->isMoving())
    Move();
  else
    Idle();
}

// A request made before the animator is ready is dropped, not queued; onFrame simply asks again on
// the next frame.
void WaypointFigure::playState(const char* state) {
  if (anim && anim->ready() && anim->currentState() != state) anim->play(state);
}

}  // namespace ravo
