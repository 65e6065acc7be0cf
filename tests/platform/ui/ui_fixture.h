// A world with Input and UiSystem, a 1280x720 screen and scenes built from small JSON helpers.
// Positions in the helpers are screen pixels from the parent's top-left corner (the canvas's
// reference size is the screen's, so its scale is 1).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "support/temp_content.h"
#include "support/test_components.h"

namespace ravo::test {

using Json = nlohmann::json;

// A UiRect covering x, y, width, height in pixels from the parent's top-left corner, y down.
inline Json at(float x, float y, float w, float h) {
  return {{"type", "UiRect"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}},
          {"offsetMin", {x, -(y + h)}}, {"offsetMax", {x + w, -y}}};
}
// A JSON list, also of one item (a braced single Json would be copied, not listed).
inline Json list(const std::vector<Json>& items) { return Json(items); }
inline Json node(const std::string& name, const std::vector<Json>& components, const std::vector<Json>& children = {}) {
  return {{"name", name}, {"components", list(components)}, {"children", list(children)}};
}
inline Json canvas(const std::string& name, const std::vector<Json>& children, int sortOrder = 0) {
  return node(name, {{{"type", "Canvas"}, {"sortOrder", sortOrder}}}, children);
}
inline Json image() { return {{"type", "Image"}}; }
// A binding to Recorder.Ping on `path`, which logs "ping <label>".
inline Json ping(const std::string& path) { return {{"object", path}, {"component", "Recorder"}, {"operation", "Ping"}}; }
inline Json recorder(const std::string& label) { return node("Rec " + label, {{{"type", "Recorder"}, {"label", label}}}); }

class UiWorld : public ::testing::Test {
 protected:
  UiWorld() {
    registerTestTypes();
    registerUiTypes();
    world.provide<Input>(&input);
    world.addModule(&ui);
    sink = addLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
      if (text.starts_with("ping") || text.find("skipped") != std::string_view::npos) log.emplace_back(text);
    });
  }
  ~UiWorld() override { removeLogSink(sink); }

  void load(const std::vector<Json>& objects) {
    Json scene = Json::object();
    scene["objects"] = list(objects);
    const std::string name = "S" + std::to_string(++scenes);  // parsed files are cached by name
    content.scene(name, scene.dump());
    ASSERT_TRUE(world.loadScene(name)) << (errors.empty() ? "" : errors.back());
    frames(1);
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) {
      input.beginFrame(dt);
      world.runFrame(dt);
    }
  }
  // A finger path through the host's input: down at the first point, moves, up at the last.
  void swipe(const std::vector<Vec2>& points, int id = 1) {
    input.setTouchScreenPresent(true);
    input.touchDown(id, points.front());
    frames(1);
    for (size_t i = 1; i < points.size(); ++i) {
      input.touchMoved(id, points[i]);
      frames(1);
    }
    input.touchUp(id, points.back());
    frames(1);
  }
  void tap(Vec2 p) { swipe({p}); }
  long count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
  template <class T>
  T* get(const std::string& path) {
    Object* o = world.findByPath(path);
    return o ? o->getComponent<T>() : nullptr;
  }

  Input input;
  TempContent content;
  World world{content.project(), Content(content.root())};
  UiSystem ui{world, &input};
  std::vector<std::string> log;     // "ping ..." lines and skipped bindings
  std::vector<std::string> errors;  // every error line
  int sink = 0;
  int scenes = 0;
};

}  // namespace ravo::test
