/*
 * Gives tests components whose behaviour can be read back as text. Handler calls go to a
 * process-wide list and to the component's own history, while sequences and the picture chooser
 * report through the engine log. The describe functions expose fields and operations by name, and
 * registerTestTypes must run before those names can be looked up in the registry.
 */
#include "support/test_components.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/register_core_types.h"
#include "platform/core/world.h"
#include "platform/packages/pictures/picture_picker.h"

namespace ravo::test {

std::vector<std::string>& recorded() {
  // One list for the whole process; nothing here empties it, so entries from an earlier test stay
  // until a caller clears them.
  static std::vector<std::string> calls;
  return calls;
}

void Recorder::describe(TypeBuilder<Recorder>& t) {
  t.field("label", &Recorder::label);
  t.field("deactivateSelfInFrame", &Recorder::deactivateSelfInFrame);
  t.field("frames", &Recorder::frames);
  t.field("history", &Recorder::history);
  t.field("pings", &Recorder::pings);
  t.operation("Ping", &Recorder::Ping);
  t.operation("StartCountdown", &Recorder::StartCountdown);
  t.operation("StartFrameSteps", &Recorder::StartFrameSteps);
  t.operation("StartEndOfFrame", &Recorder::StartEndOfFrame);
}

// With label "r", created then enabled adds "r:created" and "r:enabled" to the shared list but
// leaves history as "created enabled", without the label.
void Recorder::note(const char* handler) {
  recorded().push_back(label + ":" + handler);
  history += (history.empty() ? "" : " ") + std::string(handler);
}

void Recorder::onCreated() { note("created"); }
void Recorder::onEnabled() { note("enabled"); }
void Recorder::onFirstFrame() { note("firstFrame"); }
void Recorder::onPhysicsStep() { note("physicsStep"); }
void Recorder::onFrame() {
  ++frames;
  note("frame");
  // Comes last, so the frame that switches the object off is still counted and noted ahead of any
  // handler this sets off.
  if (deactivateSelfInFrame) object().setActive(false);
}
void Recorder::onAfterUpdates() { note("afterUpdates"); }
void Recorder::onImmediateGui() { note("immediateGui"); }
void Recorder::onDisabled() { note("disabled"); }
void Recorder::onDestroyed() { note("destroyed"); }

void Recorder::Ping() {
  ++pings;
  logInfo("ping " + label);
}

// The wait follows each tick, the last included, so "countdown done" comes about three seconds
// after "tick 3" and one after "tick 1".
Sequence Recorder::countdown() {
  for (int n = 3; n >= 1; --n) {
    logInfo("tick " + std::to_string(n) + " at " + std::to_string(world().clock().time));
    co_await waitSeconds(1.0);
  }
  logInfo("countdown done");
}

Sequence Recorder::frameSteps() {
  for (int n = 1; n <= 3; ++n) {
    logInfo("step " + std::to_string(n) + " frame " + std::to_string(world().clock().frame));
    co_await nextFrame();
  }
}

Sequence Recorder::endOfFrameNote() {
  co_await endOfFrame();
  // The clock is read after the wait, so the number is that of the frame whose end was reached.
  logInfo("end of frame " + std::to_string(world().clock().frame));
}

void Recorder::StartCountdown() { startSequence(countdown()); }
void Recorder::StartFrameSteps() { startSequence(frameSteps()); }
void Recorder::StartEndOfFrame() { startSequence(endOfFrameNote()); }

void PictureTaker::describe(TypeBuilder<PictureTaker>& t) { t.operation("Open", &PictureTaker::Open); }

void PictureTaker::Open() {
  auto* picker = world().service<PicturePicker>();
  // The chooser is an optional service: a world without one gets an error line instead of a null
  // call.
  if (!picker) {
    logError("no picture chooser here");
    return;
  }
  picker->open([](Bitmap picture, const std::string& path) {
    logInfo("picked " + path + " " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
  });
}

void Settings::describe(TypeBuilder<Settings>& t) {
  t.field("speed", &Settings::speed, "m/s");
  t.field("label", &Settings::label);
}

void Holder::describe(TypeBuilder<Holder>& t) {
  t.field("flag", &Holder::flag);
  t.field("count", &Holder::count);
  t.field("amount", &Holder::amount);
  t.field("text", &Holder::text);
  t.field("offset", &Holder::offset, "m");
  t.field("turn", &Holder::turn);
  t.field("tint", &Holder::tint);
  t.field("mode", &Holder::mode);
  t.field("settings", &Holder::settings);
  t.field("target", &Holder::target);
  t.field("spinner", &Holder::spinner);
  t.field("list", &Holder::list);
  t.field("prefab", &Holder::prefab);
}

void registerTestTypes() {
  registerCoreTypes();
  TypeRegistry& r = typeRegistry();
  // Recorder stands for the whole set below: once it is found, nothing is registered twice. The
  // core types are requested on every call, before this check.
  if (r.find("Recorder")) return;
  r.enumeration<Mode>("Mode", {{"Slow", Mode::Slow}, {"Fast", Mode::Fast}});
  r.record<Settings>("Settings");
  r.component<Recorder>("Recorder");
  r.component<Holder>("Holder");
  r.component<PictureTaker>("PictureTaker");
}

}  // namespace ravo::test
