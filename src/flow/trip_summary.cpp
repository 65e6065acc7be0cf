/*
 * Builds the trip line from a clock text and a job count, with tripSummary relying on tripTime for
 * the clock.
 */
#include "flow/trip_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ravo {

std::string tripTime(double seconds) {
  // 725.9 becomes 725, which prints as 12:05.
  const long whole = static_cast<long>(std::floor(std::max(0.0, seconds)));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

std::string tripSummary(double seconds, int jobsDone, const std::string& timeWord, const std::string& jobsWord) {
  return timeWord + " " + tripTime(seconds) + " \u00b7 " + jobsWord + " " + std::to_string(jobsDone);
}

}  // namespace ravo
