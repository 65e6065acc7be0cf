// Collects every line of the engine log while it exists, for tests that check what was said.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace ravo::test {

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }  // in the order they were logged
  // The lines containing every one of `parts`.
  std::vector<Line> linesMentioning(std::initializer_list<std::string_view> parts) const;

 private:
  int sinkId_;
  std::vector<Line> lines_;
};

}  // namespace ravo::test
