/*
 * Copies engine log lines into a list through a sink that lives as long as the object, then
 * searches that list by plain substring.
 */
#include "support/log_capture.h"

namespace ravo::test {

LogCapture::LogCapture()
    : sinkId_(addLogSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
      })) {}

// The sink holds this object's address, so it must not outlive it.
LogCapture::~LogCapture() { removeLogSink(sinkId_); }

std::vector<LogCapture::Line> LogCapture::linesMentioning(std::initializer_list<std::string_view> parts) const {
  std::vector<Line> found;
  for (const Line& line : lines_) {
    bool all = true;
    for (const std::string_view part : parts) all = all && line.text.find(part) != std::string::npos;
    if (all) found.push_back(line);
  }
  return found;
}

}  // namespace ravo::test
