// An animator controller file played on an object, or a clip file sampled. The controller's
// states may name the fixed clips written below, which cover looping, held, very short and
// show/hide clips on the object itself and on children.
#include <cmath>
#include <cstdint>
#include <numeric>

#include "fuzz_game.h"
#include "fuzz_targets.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"

namespace ravo::fuzz {

namespace {

// The fixed clips are written once per process. Later inputs reuse the folder and replace only
// controllers/Fuzz.json.
std::filesystem::path animationContent() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path folder = scratchFolder("animation");
    std::filesystem::create_directories(folder / "clips");
    std::filesystem::create_directories(folder / "controllers");
    const std::pair<const char*, const char*> clips[] = {
        {"Idle", R"({"length": 1, "loop": true, "curves": [
            {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 2]}]},
            {"path": "", "property": "rotation", "interpolation": "smooth",
             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 350, 0]}]}]})"},
        {"Once", R"({"length": 2, "curves": [
            {"path": "Body/Wheel", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [2, 2, 2]}]}]})"},
        {"Blink", R"({"length": 0.5, "loop": true, "curves": [
            {"path": "Body", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.25, "value": false}]}]})"},
        {"Tiny", R"({"length": 0.0001, "loop": true, "curves": [
            {"path": "Missing/Child", "property": "position", "keys": [{"time": 0, "value": [1, 2, 3]}]}]})"},
    };
    for (const auto& [name, text] : clips) writeFile(folder / "clips" / (std::string(name) + ".json"), text);
    return folder;
  }();
  return root;
}


// A ContentError means the document was refused as a clip, which is a normal outcome, since the
// same input may be meant as a controller. Any other exception escapes and ends the run.
void sampleClip(const Json& document) {
  try {
    const Clip clip = readClip("Fuzz", document);
    ClipChannels channels(clip.curves.size());  // a channel of its own for each curve
    // Curve i writes to channel i: three curves get channels 0, 1 and 2, and the pose is cleared
    // to the same count.
    std::iota(channels.begin(), channels.end(), 0u);
    AnimatedPose pose;
    pose.clear(channels.size());
    // Covers a time before the start, the start itself, a time early on, the exact end, and times
    // far beyond it.
    for (double t : {-1.0, 0.0, 0.3, static_cast<double>(clip.length), 7.5, 1e9}) clip.sample(t, channels, pose);
  } catch (const ContentError&) {
  }
}

// Sets every parameter of the controller to a value taken from the frame number.
void setParameters(Animator& animator, const Controller& controller, int frame) {
  // Floats cycle through -0.5, 0.5 and 1.5, ints through -1, 0, 1 and 2, and bools are true on
  // even frames. Triggers are set again on each frame.
  for (const ParameterInfo& p : controller.parameters) {
    switch (p.type) {
      case ParameterType::Float: animator.setFloat(p.name, static_cast<float>(frame % 3) - 0.5f); break;
      case ParameterType::Int: animator.setInt(p.name, frame % 4 - 1); break;
      case ParameterType::Bool: animator.setBool(p.name, frame % 2 == 0); break;
      case ParameterType::Trigger: animator.setTrigger(p.name); break;
    }
  }
}

}  // namespace

// Tries the same document in both roles, first as a clip and then as a controller. Parsing is told
// not to throw, so bytes that are not JSON come back as discarded and end the run early.
int animationTarget(const uint8_t* data, size_t size) {
  const Json document = Json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  registerAllTypes();
  sampleClip(document);
  const std::filesystem::path root = animationContent();
  // Must be on disk before animation.controller("Fuzz") below looks it up by name.
  writeFile(root / "controllers" / "Fuzz.json", document.dump());
  World world(ProjectSettings{}, Content(root));
  AnimationSystem animation(world);
  world.addModule(&animation);
  const auto controller = animation.controller("Fuzz");
  if (!controller) return 0;
  Object* body = world.createObject("Character");
  // The names match the clips' paths "Body" and "Body/Wheel"; nothing matches "Missing/Child", so
  // the Tiny clip exercises a curve without an object.
  Object* child = world.createObject("Body", body);
  world.createObject("Wheel", child);
  auto* animator = body->addComponent<Animator>();
  animator->controller.name = "Fuzz";
  // Taken from the raw byte count, so one trailing space switches root motion without changing the
  // document.
  animator->applyRootMotion = size % 2 == 1;
  // The ten frames run through this list twice. It holds a zero step, and one of 3 seconds that is
  // longer than any of the fixed clips.
  const double steps[] = {1.0 / 60, 0.5, 0.0, 3.0, 1.0 / 60};
  for (int frame = 0; frame < 10; ++frame) {
    setParameters(*animator, *controller, frame);
    // Halfway through, jumps to the last state of the first layer, which the transitions might
    // never reach. A controller may have no layers or states, hence the checks before back().
    if (frame == 5 && !controller->layers.empty() && !controller->layers[0].states.empty())
      animator->play(controller->layers[0].states.back().name, 0, 0.5f);
    world.runFrame(steps[frame % 5]);
    // Looked at after each frame, so the run stops at the first one that yields a NaN or an
    // infinity.
    for (const Object* o : {body, child})
      if (!o->localPosition().isFinite() || !o->localScale().isFinite() || !o->localRotation().isFinite())
        broken("animation", "an animated transform is not finite: " + world.pathOf(o));
  }
  return 0;
}

}  // namespace ravo::fuzz
