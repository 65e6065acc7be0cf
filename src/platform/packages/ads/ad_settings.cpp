/*
 * Turns the project's text settings into an AdNetworkSettings. read() starts from the struct's
 * defaults, and readNumber and readFlag overwrite a field once its text has passed their checks.
 * An absent or malformed setting therefore leaves the default standing.
 */
#include "platform/packages/ads/ad_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ravo {

namespace {

void readNumber(const ProjectSettings& project, const char* key, double& value, double min, double max) {
  const std::string text = project.setting(key);
  if (text.empty()) return;
  size_t used = 0;
  double read = 0;
  try {
    read = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod stops at the first character it cannot use, so "5s" reads as 5 with used 1 of 2 and is
  // refused. A throw leaves used at 0, which cannot match a non-empty text. stod also accepts
  // "inf" and "nan", hence the finite check.
  if (used != text.size() || !std::isfinite(read)) {
    logWarning(std::string("setting ") + key + ": \"" + text + "\" is not a number; keeping " + std::to_string(value));
    return;
  }
  // Out-of-range numbers are limited without a log line: a fill rate of "1.5" becomes 1.
  value = std::clamp(read, min, max);
}

void readFlag(const ProjectSettings& project, const char* key, bool& value) {
  const std::string text = project.setting(key);
  if (text.empty()) return;
  if (text == "true" || text == "false") value = text == "true";
  else logWarning(std::string("setting ") + key + ": \"" + text + "\" is not true or false");
}

}  // namespace

AdNetworkSettings AdNetworkSettings::read(const ProjectSettings& project) {
  constexpr double kLongest = 24 * 3600;  // seconds; anything longer is a typing slip
  AdNetworkSettings s;
  readNumber(project, "adLatencySeconds", s.latencySeconds, 0, kLongest);
  readNumber(project, "adFillRate", s.fillRate, 0, 1);
  readFlag(project, "adTestMode", s.testMode);
  readNumber(project, "adCloseDelaySeconds", s.closeDelaySeconds, 0, kLongest);
  readNumber(project, "adVideoSeconds", s.videoSeconds, 0, kLongest);
  if (const std::string type = project.setting("adRewardType"); !type.empty()) s.rewardType = type;
  readNumber(project, "adRewardAmount", s.rewardAmount, 0, 1e9);
  readNumber(project, "adRetrySeconds", s.retrySeconds, 1, kLongest);  // no retry storm
  return s;
}

}  // namespace ravo
