/*
 * Turns a console line into words and runs the command that the first word names.
 * ConsoleArgs::split keeps each word's start beside its text, so restFrom can return the rest of
 * the line exactly as written. CommandTable::run passes the split line to the handler and lets its
 * exceptions through, except that a UsageError without a usage line gets the command's own.
 */
#include "platform/core/command_table.h"

#include "platform/core/log.h"

namespace ravo {

// ============================================================================ one command line

std::string ConsoleArgs::restFrom(size_t i) const {
  if (i >= starts.size()) return {};
  // Quotes are kept: for the line say "a b" c, restFrom(1) starts at offset 4 and returns "a b" c.
  return line.substr(starts[i]);
}

CommandWords ConsoleArgs::arguments() const {
  if (words.empty()) return {};
  return CommandWords(words.begin() + 1, words.end());
}

ConsoleArgs ConsoleArgs::split(std::string_view line) {
  ConsoleArgs args;
  args.line = std::string(line);
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    args.starts.push_back(i);
    if (line[i] == '"') {
      size_t j = i + 1;
      while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
      // A backslash skips the character after it, so an escaped quote does not end the word; one
      // at the end of the line can carry j past the size, hence >=.
      if (j >= line.size()) throw ConsoleError("unterminated quote");
      try {
        args.words.push_back(nlohmann::json::parse(line.substr(i, j - i + 1)).get<std::string>());
      } catch (const nlohmann::json::exception&) {
        throw ConsoleError("bad escape in quoted argument");
      }
      // No space is needed after a closing quote: "a"b gives the two words a and b.
      i = j + 1;
    } else {
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      args.words.emplace_back(line.substr(i, j - i));
      i = j;
    }
  }
  return args;
}

// ============================================================================ errors

namespace {

std::string usageText(const std::string& detail, const std::string& usage) {
  return detail.empty() ? "usage: " + usage : detail + " (usage: " + usage + ")";
}

}  // namespace

UsageError::UsageError(const std::string& detail, std::string usage)
    : ConsoleError(usageText(detail, usage)), usage_(std::move(usage)) {}

// ============================================================================ the table

bool CommandTable::add(std::string name, std::string usage, Handler handler) {
  // usage is copied, not moved, because the message below still reads it when the name is taken.
  const auto [at, added] = commands_.try_emplace(name, Command{usage, std::move(handler)});
  if (!added)
    logError("console command \"" + name + "\" is registered twice (\"" + at->second.usage + "\", then \"" + usage +
             "\"); the second is refused");
  return added;
}

CommandTable::Json CommandTable::run(const ConsoleArgs& args) const {
  if (args.words.empty()) throw ConsoleError("empty command");
  const auto it = commands_.find(args[0]);
  if (it == commands_.end()) throw ConsoleError("unknown command \"" + args[0] + "\" (try help)");
  try {
    return it->second.handler(args);
  } catch (const UsageError& e) {
    if (!e.usage().empty()) throw;  // a nested command's, already complete
    throw UsageError(e.what(), it->second.usage);
  }
}

CommandTable::Json CommandTable::usages() const {
  // Made an object explicitly so that an empty table answers {} and not null.
  Json table = Json::object();
  for (const auto& [name, command] : commands_) table[name] = command.usage;
  return table;
}

}  // namespace ravo
