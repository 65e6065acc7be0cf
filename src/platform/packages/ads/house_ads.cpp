/*
 * Reads the list of house advertisements from a JSON file. readHouseAds() checks the document's
 * outer shape, then passes each item to readCard(), which uses readColor() for the colour. A bad
 * file yields an empty list, while a bad item costs just that item.
 */
#include "platform/packages/ads/house_ads.h"

#include "platform/core/content.h"
#include "platform/core/log.h"

namespace ravo {

namespace {

bool readColor(const Json& value, Color& out) {
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
  // Alpha keeps its 1 when three numbers are given: [0.9, 0.3, 0.1] comes out opaque. A part
  // outside 0..1 is clamped, not refused.
  float parts[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return false;
    parts[i] = clamp01(value[i].get<float>());
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

// The card, or the reason it is skipped.
std::string readCard(const Json& entry, HouseAd& card) {
  // An empty result means the card is good. On a refusal the card may be half filled, so the
  // caller must discard it.
  if (!entry.is_object()) return "not an object";
  if (!entry.contains("headline") || !entry["headline"].is_string() || entry["headline"].get<std::string>().empty())
    return "no headline";
  card.headline = entry["headline"].get<std::string>();
  if (entry.contains("color") && !readColor(entry["color"], card.color)) return "color is not [r, g, b] or [r, g, b, a]";
  if (entry.contains("address")) {
    if (!entry["address"].is_string()) return "address is not a string";
    card.address = entry["address"].get<std::string>();
  }
  return {};
}

}  // namespace

std::vector<HouseAd> readHouseAds(const std::filesystem::path& file) {
  std::vector<HouseAd> cards;
  Json doc;
  try {
    doc = readJsonFile(file);
  } catch (const std::exception& e) {
    logWarning(std::string("no house advertisements: ") + e.what());
    return cards;
  }
  if (!doc.is_object() || !doc.contains("ads") || !doc["ads"].is_array()) {
    logWarning("no house advertisements: " + file.string() + " is not {\"ads\": [...]}");
    return cards;
  }
  for (size_t i = 0; i < doc["ads"].size(); ++i) {
    // A fresh card for each item, so a missing colour or address falls back to the default and not
    // to the previous item's value.
    HouseAd card;
    const std::string reason = readCard(doc["ads"][i], card);
    if (reason.empty()) cards.push_back(std::move(card));
    else logWarning(file.string() + ": ads item " + std::to_string(i) + " skipped: " + reason);
  }
  return cards;
}

}  // namespace ravo
