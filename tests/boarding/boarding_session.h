// A headless game session on the game's own content (its templates, clips and animator
// controllers) with no scene loaded: each test builds the little world it needs on a flat
// ground and runs the real frame order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "flow/game_manager.h"

namespace ravo::test {

class BoardingSession : public ::testing::Test {
 protected:
  BoardingSession();
  ~BoardingSession() override;

 public:
  void frames(int n, double dt = 1.0 / 60);
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  World& world() { return *session->world; }
  Input& input() { return *session->input; }

  Object& ground(float halfSize = 200);          // static, its top at y = 0
  Object& camera(const Vec3& position, const Vec3& eulerDegrees);  // tagged "MainCamera"
  Object& character(const Vec3& position, float heading = 0);      // a copy of "Character"
  // The object tagged "Manager" with a GameManager whose get-in buttons and control panels are
  // plain objects (all hidden but ControlPlayer).
  GameManager& manager();
  // A copy of a vehicle template standing still, nobody's: frozen, its controls off, untagged.
  Object& parked(const char* kind, const Vec3& at, float heading = 0);

  std::optional<GameSession> session;
  std::filesystem::path dataDir;
};

}  // namespace ravo::test
