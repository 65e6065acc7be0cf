// The finish panel's account of a trip: how long it took and how many cargo jobs were delivered,
// as one line in the player's words, e.g. "Time 12:05 · Jobs done 2". Minutes are not capped (an
// hour reads "60:00").
#pragma once

#include <string>

namespace ravo {

std::string tripTime(double seconds);  // "m:ss", whole seconds rounded down; negative reads 0:00
// `timeWord` and `jobsWord` come from the labels ("trip_time", "jobs_done").
std::string tripSummary(double seconds, int jobsDone, const std::string& timeWord, const std::string& jobsWord);

}  // namespace ravo
