// The game's own advertisements ("house ads"), which the advertising networks serve on a desktop
// where no outside network exists: cards listed in content/ads/houseads.json.
//
//   {"ads": [{"headline": "Ravo Truck: out now", "color": [0.9, 0.3, 0.1], "address": "https://..."}]}
//
// A card needs a non-empty headline; its colour (default white) is [r, g, b] or [r, g, b, a] in
// 0..1; the address is what a click opens (through AddressOpener, which refuses bad ones). A card
// that breaks these rules is skipped with a log line naming it; a missing or broken file gives
// no cards (logged), and every load then fails for want of an advertisement.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ravo {

struct HouseAd {
  std::string headline;
  Color color = Color::white();
  std::string address;
};

std::vector<HouseAd> readHouseAds(const std::filesystem::path& file);

}  // namespace ravo
