/*
 * Passes each log line to the registered sinks in the order they were added, on the thread that
 * calls logLine. Lines from other threads are parked in a queue behind a mutex, and drainThreadLog
 * replays them through the same route. The sink list itself has no lock.
 */
#include "platform/core/log.h"

#include <mutex>
#include <utility>
#include <vector>

namespace ravo {
namespace {

struct SinkEntry {
  int id;
  LogSink sink;
};

// Built on first use, so a sink added during another file's static initialisation finds a ready
// list.
std::vector<SinkEntry>& sinks() {
  static std::vector<SinkEntry> list;
  return list;
}

int nextSinkId = 1;

std::mutex threadQueueMutex;
std::vector<std::pair<LogLevel, std::string>> threadQueue;

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void logLine(LogLevel level, std::string_view text) {
  // Copy so a sink may add or remove sinks while it runs.
  const std::vector<SinkEntry> current = sinks();
  // A sink removed during this loop still gets the current line, and one added waits for the next.
  for (const SinkEntry& entry : current) entry.sink(level, text);
}

void logInfo(std::string_view text) { logLine(LogLevel::Info, text); }
void logWarning(std::string_view text) { logLine(LogLevel::Warning, text); }
void logError(std::string_view text) { logLine(LogLevel::Error, text); }

void logFromAnyThread(LogLevel level, std::string text) {
  std::lock_guard lock(threadQueueMutex);
  threadQueue.emplace_back(level, std::move(text));
}

void drainThreadLog() {
  std::vector<std::pair<LogLevel, std::string>> lines;
  {
    std::lock_guard lock(threadQueueMutex);
    // Taking the lines out first lets sinks run unlocked: one that calls logFromAnyThread would
    // otherwise block on a mutex its own thread holds.
    lines.swap(threadQueue);
  }
  for (const auto& [level, text] : lines) logLine(level, text);
}

int addLogSink(LogSink sink) {
  const int id = nextSinkId++;
  sinks().push_back({id, std::move(sink)});
  return id;
}

void removeLogSink(int id) {
  auto& list = sinks();
  std::erase_if(list, [id](const SinkEntry& e) { return e.id == id; });
}

}  // namespace ravo
