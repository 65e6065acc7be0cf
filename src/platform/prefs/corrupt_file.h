// Moving a file that is not a usable preferences file out of the way, keeping every byte of it.
#pragma once

#include <filesystem>
#include <string>

namespace ravo {

// The outcome of moveCorruptFileAside().
struct MovedAside {
  bool moved = false;                 // true when the file and all its companions were moved
  std::filesystem::path destination;  // the new name of the file itself
  std::string failure;                // why nothing was moved, when moved is false
};

// Renames `file` and whichever of its -wal, -shm and -journal companions exist (SQLite would
// replay a leftover log into a new file of the same name) to
// "<file>.corrupt-YYYYMMDD-HHMMSS<companion>", local time, adding "-2", "-3"... when a name is
// taken. All or nothing: if one rename fails, the ones already done are undone.
MovedAside moveCorruptFileAside(const std::filesystem::path& file);

}  // namespace ravo
