#include "platform/ui/line_breaks.h"

namespace ravo {

namespace {

// One line of the text (no '\n' in it), broken greedily.
void breakLine(std::string_view line, float width, const std::function<float(std::string_view)>& measure,
               std::string& out) {
  size_t start = 0;
  size_t lastBreak = std::string_view::npos;  // a space after a word on the current line
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') {
      if (i > start && line[i - 1] != ' ') lastBreak = i;
      continue;
    }
    if (lastBreak == std::string_view::npos || measure(line.substr(start, i + 1 - start)) <= width) continue;
    out.append(line.substr(start, lastBreak - start)).push_back('\n');
    start = line.find_first_not_of(' ', lastBreak);  // the spaces at the break go
    lastBreak = std::string_view::npos;
    for (size_t k = start + 1; k < i; ++k)
      if (line[k] == ' ' && line[k - 1] != ' ') lastBreak = k;
  }
  out.append(line.substr(start));
}

}  // namespace

std::string breakLines(std::string_view text, float width, const std::function<float(std::string_view)>& measure) {
  std::string out;
  out.reserve(text.size());
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    breakLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), width, measure, out);
    if (end == std::string_view::npos) return out;
    out.push_back('\n');
    start = end + 1;
  }
}

}  // namespace ravo
