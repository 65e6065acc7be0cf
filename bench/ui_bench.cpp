// Speed of pointer hit tests, the draw list and animator advances on scenes of a realistic size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/anim/anim.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

using Json = nlohmann::json;

// A canvas with `panels` panels of 10 buttons each, each button with a label.
Json menuScene(int panels) {
  // The braces lean on nlohmann's rule: a list made only of pairs that start with a string becomes
  // an object, and other lists become arrays. A lone component therefore needs one more pair of
  // braces to become a one-element array.
  Json children = Json::array();
  for (int p = 0; p < panels; ++p) {
    Json buttons = Json::array();
    // Offsets step by 30 for a height of 25, leaving gaps of 5: b = 0 runs from -150 to -125, b =
    // 9 from 120 to 145.
    for (int b = 0; b < 10; ++b)
      buttons.push_back({{"name", "B" + std::to_string(b)},
                         {"components", {{{"type", "UiRect"}, {"offsetMin", {-40, b * 30 - 150}}, {"offsetMax", {40, b * 30 - 125}}},
                                         {{"type", "Image"}}, {{"type", "Button"}}}},
                         {"children", {{{"name", "Label"}, {"components", {{{"type", "UiRect"}}, {{"type", "Text"}, {"text", "Go"}}}}}}}});
    // Panels are 100 wide but start only 20 apart, so neighbours overlap: panel 0 runs from -400
    // to -300, panel 1 from -380 to -280.
    children.push_back({{"name", "P" + std::to_string(p)},
                        {"components", {{{"type", "UiRect"}, {"offsetMin", {p * 20 - 400, -200}}, {"offsetMax", {p * 20 - 300, 200}}},
                                        {{"type", "Image"}}, {{"type", "UiGroup"}}}},
                        {"children", buttons}});
  }
  return {{"objects", {{{"name", "C"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}}}};
}

// Members are built in declaration order, which matters: world is made from content, and ui from
// world and input. The constructor body runs after them all, and writes the scene file before
// loadScene asks for it.
struct MenuWorld {
  explicit MenuWorld(int panels) {
    registerUiTypes();
    content.scene("Menu", menuScene(panels).dump());
    world.loadScene("Menu");
  }
  Input input;
  test::TempContent content;
  World world{content.project(), Content(content.root())};
  UiSystem ui{world, &input};
};

// The argument counts panels, so 5 and 20 mean 50 and 200 buttons. The world is built once,
// outside the timed loop.
void hitTest(benchmark::State& state) {
  MenuWorld m(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m.ui.controlAt({640, 360}));
}
BENCHMARK(hitTest)->Arg(5)->Arg(20);

void drawList(benchmark::State& state) {
  MenuWorld m(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m.ui.drawList());
}
BENCHMARK(drawList)->Arg(5)->Arg(20);

void animatorAdvance(benchmark::State& state) {
  registerAnimTypes();
  test::TempContent content;
  std::filesystem::create_directories(content.root() / "clips");
  std::filesystem::create_directories(content.root() / "controllers");
  Json curves = Json::array();
  // One full turn in the clip's one second, so the loop joins up without a visible jump.
  for (const char* path : {"Wheel", "Door", "Body"})
    curves.push_back({{"path", path}, {"property", "rotation"},
                      {"keys", {{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", 1}, {"value", {360, 0, 0}}}}}});
  content.write("clips/Spin.json", Json{{"length", 1}, {"loop", true}, {"curves", curves}}.dump());
  content.write("controllers/Spin.json",
                Json{{"layers", {{{"states", {{{"name", "Spin"}, {"clip", "Spin"}}}}}}}}.dump());
  World world{content.project(), Content(content.root())};
  AnimationSystem animation(world);
  world.addModule(&animation);
  for (int i = 0; i < state.range(0); ++i) {
    Object* car = world.createObject("Car");
    for (const char* path : {"Wheel", "Door", "Body"}) world.createObject(path, car);
    car->addComponent<Animator>()->controller.name = "Spin";
  }
  // An untimed first frame, so that whatever it sets up stays out of the measurement.
  world.runFrame(1.0f / 60);
  // Times the animation step alone, not a whole frame; 60 iterations play the clip once.
  for (auto _ : state) animation.advance(1.0f / 60);
}
BENCHMARK(animatorAdvance)->Arg(10)->Arg(100);

}  // namespace
}  // namespace ravo
