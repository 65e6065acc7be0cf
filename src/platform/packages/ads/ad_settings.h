// How the advertising networks behave, from the project's settings (content/project.json):
//
//   "adLatencySeconds"     game seconds a load takes before it fills or fails (default 1)
//   "adFillRate"           0..1, the share of loads that fill (default 1); 0 never fills
//   "adTestMode"           "true": advertisements carry a "Test ad" label (default "false")
//   "adCloseDelaySeconds"  seconds before a full-screen advertisement's close button shows (2)
//   "adVideoSeconds"       length of a rewarded video's countdown (default 5)
//   "adRewardType", "adRewardAmount"  what a watched video rewards (default "coins", 10)
//   "adRetrySeconds"       the second network's wait before refilling a failed placement (30, at least 1)
//
// A value that does not read as its kind is logged and the default kept; numbers are limited
// to their sensible range (a fill rate to 0..1, times to 0 or more).
#pragma once

#include <string>

namespace ravo {

struct ProjectSettings;

struct AdNetworkSettings {
  double latencySeconds = 1;
  double fillRate = 1;
  bool testMode = false;
  double closeDelaySeconds = 2;
  double videoSeconds = 5;
  std::string rewardType = "coins";
  double rewardAmount = 10;
  double retrySeconds = 30;

  static AdNetworkSettings read(const ProjectSettings& project);
};

}  // namespace ravo
