/*
 * Keeps a component's enabled and idle flags and hands sequences and scheduled operations on to
 * its World. The flag setters work before the component is in a world: they store the change and
 * tell the World only once the object is in it. The sequence and schedule calls go through
 * world(), which dereferences object_, so they need an attached component.
 */
#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ravo {

Component::Component() : life_(std::make_shared<const bool>(true)) {}
Component::~Component() = default;

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ && object_->inWorld_) world().componentEnabledChanged(*this);
}

void Component::idleFrames() {
  if (idle_ & kFrameHandler) return;
  idle_ |= kFrameHandler;
  if (object_ && object_->inWorld_) world().idleChanged(*this);
}

void Component::wakeFrames() {
  if (!(idle_ & kFrameHandler)) return;
  // Clears this one bit and leaves the others in idle_ alone.
  idle_ &= static_cast<uint8_t>(~kFrameHandler);
  if (object_ && object_->inWorld_) world().idleChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

SequenceId Component::startSequence(Sequence sequence) { return world().startSequence(*this, std::move(sequence)); }
void Component::stopSequence(SequenceId id) {
  // stopAllSequences reaches the same World function without an id, so an invalid one is held back
  // here.
  if (id.isValid()) world().stopSequences(*this, id);
}
void Component::stopAllSequences() { world().stopSequences(*this); }

void Component::schedule(std::string_view operation, double delaySeconds, double intervalSeconds) {
  world().schedule(*this, operation, delaySeconds, intervalSeconds);
}
void Component::cancelScheduled(std::string_view operation) { world().cancelScheduled(*this, operation); }
void Component::cancelAllScheduled() { world().cancelScheduled(*this, {}); }
bool Component::isScheduled(std::string_view operation) const { return world().isScheduled(*this, operation); }

}  // namespace ravo
