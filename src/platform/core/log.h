// The engine log.
//
// Every diagnostic of the engine and the game is one plain line written here. The hosts decide
// where lines go by adding sinks: the desktop host writes them to stderr, the console writes each
// one as a JSON line. Lines are kept verbatim; the game's own messages are compared exactly by
// tests, so never decorate the text itself (the level travels beside it).
//
// Main thread only, except logFromAnyThread(), which queues the line for the next drain().
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ravo {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "info", "warning", "error"

using LogSink = std::function<void(LogLevel level, std::string_view text)>;

void logInfo(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);
void logLine(LogLevel level, std::string_view text);

// Lines from a worker thread (picture loading, store checkpoints) wait here until the main thread
// calls drainThreadLog() once a frame, so sinks only ever run on the main thread.
void logFromAnyThread(LogLevel level, std::string text);
void drainThreadLog();

int addLogSink(LogSink sink);  // returns an id for removeLogSink
void removeLogSink(int id);

}  // namespace ravo
