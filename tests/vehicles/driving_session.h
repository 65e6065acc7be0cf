// A whole game session, headless, on the test content of the vehicles and cameras layers
// (tests/vehicles/content): the real World, frame order, physics, input, UI and stored
// preferences (in a throw-away folder). Frames are fed like the headless host feeds them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_setup.h"

namespace ravo::test {

class DrivingSession : public ::testing::Test {
 protected:
  // Loads `scene` after storing the steering mode `setir` (nullptr: never chosen).
  void start(const std::string& scene, const char* setir = nullptr);
  void TearDown() override;

  void frames(int n, double dt = 1.0 / 60);
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  World& world() { return *session->world; }
  Input& input() { return *session->input; }
  Object& find(const std::string& path);
  template <class T>
  T& get(const std::string& path) {
    T* c = find(path).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  // Sets a registered field from its file form, as a scene would.
  static void setField(Component& c, const std::string& field, const Json& value);

  std::optional<GameSession> session;
  std::filesystem::path dataDir;
};

}  // namespace ravo::test
