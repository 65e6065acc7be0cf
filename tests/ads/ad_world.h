// A world with Input, UiSystem and an AdNetwork serving two house advertisements, whose ad
// settings tests choose, and scenes written from JSON. Time runs at 1/60 s a frame.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/register_ads_types.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/ads/ad_network.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_system.h"
#include "support/temp_content.h"

namespace ravo::test {

// The caller's settings are laid over the defaults: a key given twice takes the caller's value,
// and a new one such as adLatencySeconds is added.
inline ProjectSettings adProject(const std::map<std::string, std::string>& settings) {
  ProjectSettings p;
  p.tags = {"Untagged", "Player", "Manager"};
  p.settings = {{"adInterstitialUnitId", "unit-i"}, {"adBannerUnitId", "unit-b"}, {"adRewardedVideoUnitId", "unit-r"},
                {"adRewardAmount", "2.5"}, {"adRewardType", "coins"}};
  for (const auto& [k, v] : settings) p.settings[k] = v;
  return p;
}

// Member order matters: content, input and online come before world, so they exist when it is
// built and outlast it.
class AdWorld {
 public:
  explicit AdWorld(const std::map<std::string, std::string>& settings = {}, bool withNetwork = true)
      : world(writeContent(content, settings), Content(content.root())) {
    world.provide<Input>(&input);
    ui = std::make_unique<UiSystem>(world, &input);
    world.addModule(ui.get());
    if (withNetwork) {
      // Asked through a callback, so a test can switch online in the middle of a load.
      network = std::make_unique<AdNetwork>(world, [this] { return online; });
      world.addModule(network.get());
    }
    sink = addLogSink([this](LogLevel, std::string_view text) { log.emplace_back(text); });
  }
  ~AdWorld() {
    // The sink writes into log through this, so it is removed before the members go. The network
    // and the UiSystem then go while the world they were built on still stands.
    removeLogSink(sink);
    network.reset();
    ui.reset();
  }

  void load(const std::string& name, const std::string& objectsJson) {
    content.scene(name, "{\"objects\": " + objectsJson + "}");
    // A failed load ends only this helper; the calling test runs on.
    ASSERT_TRUE(world.loadScene(name));
  }
  void seconds(double s) {
    // Rounds to whole frames: 1.1 s gives 66. The added half keeps a product just below a whole
    // number from losing a frame.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      input.beginFrame(1.0f / 60);
      world.runFrame(1.0 / 60);
    }
  }
  int logged(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

  TempContent content;
  Input input;
  bool online = true;
  World world;
  std::unique_ptr<UiSystem> ui;
  std::unique_ptr<AdNetwork> network;
  std::vector<std::string> log;

 private:
  // Runs inside world's initialiser, so the component types are registered before any scene names
  // them.
  static ProjectSettings writeContent(TempContent& content, const std::map<std::string, std::string>& settings) {
    registerUiTypes();
    registerAdsTypes();
    std::filesystem::create_directories(content.root() / "ads");
    content.write("ads/houseads.json", R"({"ads": [{"headline": "One", "color": [1, 0, 0], "address": "https://one.example"},
                                                   {"headline": "Two", "address": "https://two.example"}]})");
    return adProject(settings);
  }
  int sink = 0;
};

}  // namespace ravo::test
