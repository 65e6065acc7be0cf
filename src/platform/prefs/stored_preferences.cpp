/*
 * Keeps the whole key-value table in memory, answers reads from it, and passes writes on to the
 * SQLite file when there is one. A write changes its slot in the map, hands the value to the file,
 * then tells the listener. A save that meets a lock leaves its key in waitingKeys_, and later
 * writes or closing retry those keys with the values the map holds by then. Without a usable file
 * the same calls go on working in memory. Exceptions from opening, writing, listing and closing
 * end here as a log line.
 */
#include "platform/prefs/stored_preferences.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/preference_file.h"

namespace ravo {
namespace {

// Something unexpected (out of memory, a throwing log sink) escaped an operation. Logs it if it
// can; never throws itself.
void reportUnexpected(const char* operation, std::string_view key) noexcept {
  // Building the message allocates, so the report itself needs a guard: an exception leaving a
  // noexcept function ends the program.
  try {
    logError("Stored preferences: " + std::string(operation) + " of '" + std::string(key) +
             "' failed unexpectedly");
  } catch (...) {  // nothing more can be done without throwing
  }
}

PreferenceRow rowFor(const std::string& key, PreferenceKind kind, int32_t intValue,
                     const std::string& stringValue) {
  return PreferenceRow{key, kind, intValue, stringValue};
}

}  // namespace

StoredPreferences::StoredPreferences() noexcept = default;

StoredPreferences::StoredPreferences(const std::filesystem::path& file,
                                     std::chrono::milliseconds checkpointInterval) noexcept {
  try {
    PreferenceFile::Opened opened = PreferenceFile::open(file, checkpointInterval);
    for (PreferenceEntry& entry : opened.values) {
      values_[std::move(entry.key)] = StoredValue{entry.kind, entry.intValue, std::move(entry.stringValue)};
    }
    // The file is taken over only after all values are loaded, so a throw in the loop above leaves
    // file_ null.
    file_ = std::move(opened.file);
    takenByAnotherCopy_ = opened.takenByAnotherCopy;
    otherCopy_ = opened.otherCopy;
  } catch (...) {
    // A partly filled map must not pass for the stored data. After a throw the object becomes an
    // empty in-memory store, and the null file_ makes save() return at once.
    values_.clear();
    file_.reset();
    reportUnexpected("opening", file.native());
  }
}

// The last try runs in the destructor body because it needs both values_ and file_, which are
// destroyed only after the body ends.
StoredPreferences::~StoredPreferences() { saveBeforeClosing(); }

StoredPreferences::StoredPreferences(StoredPreferences&& other) noexcept = default;

StoredPreferences& StoredPreferences::operator=(StoredPreferences&& other) noexcept {
  // Moving the map onto itself could leave it in an unspecified state.
  if (this != &other) {
    // Waiting keys carry no values of their own, so this store's changes must go out before
    // values_ and file_ are replaced.
    saveBeforeClosing();
    values_ = std::move(other.values_);
    waitingKeys_ = std::move(other.waitingKeys_);
    file_ = std::move(other.file_);
    lostChange_ = std::exchange(other.lostChange_, false);
    takenByAnotherCopy_ = std::exchange(other.takenByAnotherCopy_, false);
    otherCopy_ = std::exchange(other.otherCopy_, 0);
    writeListener_ = std::move(other.writeListener_);
  }
  return *this;
}

int32_t StoredPreferences::readInt(std::string_view key) const noexcept {
  const auto found = values_.find(key);
  // Kinds are not converted: a key holding the string "7" reads as 0 here.
  if (found == values_.end() || found->second.kind != PreferenceKind::Int) return 0;
  return found->second.intValue;
}

const std::string& StoredPreferences::readString(std::string_view key) const noexcept {
  // Static, so the returned reference outlives the call; all misses share this one string.
  static const std::string empty;
  const auto found = values_.find(key);
  if (found == values_.end() || found->second.kind != PreferenceKind::String) return empty;
  return found->second.stringValue;
}

bool StoredPreferences::hasKey(std::string_view key) const noexcept { return values_.find(key) != values_.end(); }

std::optional<PreferenceKind> StoredPreferences::kindOf(std::string_view key) const noexcept {
  const auto slot = values_.find(key);
  if (slot == values_.end()) return std::nullopt;
  return slot->second.kind;
}

void StoredPreferences::writeInt(std::string_view key, int32_t value) noexcept {
  try {
    const ValueMap::iterator slot = slotFor(key);
    slot->second.kind = PreferenceKind::Int;
    slot->second.intValue = value;
    // Clearing the other kind's field keeps the rule that an Int key has an empty string, which
    // entries() and the listener pass on.
    slot->second.stringValue.clear();
    save(slot);
    tellWritten(slot);
  } catch (...) {
    // The throw may come after memory already took the new value, so memory and file can differ.
    // No later write resets this flag, so persistent() stays false.
    lostChange_ = true;
    reportUnexpected("writing", key);
  }
}

void StoredPreferences::writeString(std::string_view key, std::string_view value) noexcept {
  try {
    std::string copy(value);  // before touching the map, so a failed copy changes nothing
    const ValueMap::iterator slot = slotFor(key);
    slot->second.kind = PreferenceKind::String;
    slot->second.intValue = 0;
    slot->second.stringValue = std::move(copy);
    save(slot);
    tellWritten(slot);
  } catch (...) {
    lostChange_ = true;
    reportUnexpected("writing", key);
  }
}

std::vector<PreferenceEntry> StoredPreferences::entries() const noexcept {
  try {
    std::vector<PreferenceEntry> list;
    list.reserve(values_.size());
    for (const auto& [key, value] : values_) {
      list.push_back(PreferenceEntry{key, value.kind, value.intValue, value.stringValue});
    }
    return list;
  } catch (...) {
    reportUnexpected("listing", "*");
    return {};
  }
}

bool StoredPreferences::persistent() const noexcept {
  return file_ != nullptr && file_->usable() && waitingKeys_.empty() && !lostChange_;
}

// The map compares keys through std::less<>, so looking up a string_view builds no string; one is
// made only for a new key. A new slot is an Int of 0 until the caller fills it.
StoredPreferences::ValueMap::iterator StoredPreferences::slotFor(std::string_view key) {
  const auto found = values_.find(key);
  if (found != values_.end()) return found;
  return values_.emplace(std::string(key), StoredValue{}).first;
}

void StoredPreferences::save(ValueMap::const_iterator slot) {
  if (!file_) return;
  if (waitingKeys_.empty()) {
    const PreferenceRow row = rowFor(slot->first, slot->second.kind, slot->second.intValue, slot->second.stringValue);
    // Only a Deferred result queues the key. A file that has become unusable is dealt with below,
    // where the queue is emptied.
    if (file_->save({&row, 1}) == SaveResult::Deferred) waitingKeys_.insert(slot->first);
  } else {
    // Earlier changes are still waiting for a lock: save them all together, in one transaction.
    waitingKeys_.insert(slot->first);
    saveWaitingChanges(false);
  }
  if (!file_->usable()) waitingKeys_.clear();  // nothing will reach the file any more
}

void StoredPreferences::tellWritten(ValueMap::const_iterator slot) {
  if (!writeListener_) return;
  writeListener_(PreferenceEntry{slot->first, slot->second.kind, slot->second.intValue, slot->second.stringValue},
                 persistent());
}

void StoredPreferences::saveWaitingChanges(bool closing) {
  std::vector<PreferenceRow> rows;
  rows.reserve(waitingKeys_.size());
  for (const std::string& key : waitingKeys_) {
    // The result of find() needs no check: waiting keys come from slots of values_, and single
    // keys are never erased. Reading the value now also merges repeated writes: if A=1 was
    // deferred and A=2 follows, one row goes out, with 2.
    const auto& value = values_.find(key)->second;
    rows.push_back(rowFor(key, value.kind, value.intValue, value.stringValue));
  }
  const SaveResult result = closing ? file_->saveBeforeClosing(rows) : file_->save(rows);
  // Any other result keeps the whole set, so the next write sends all of it again.
  if (result == SaveResult::Saved) waitingKeys_.clear();
}

void StoredPreferences::saveBeforeClosing() noexcept {
  // The null test must come first, because saveWaitingChanges() uses file_ without checking it.
  if (!file_ || waitingKeys_.empty() || !file_->usable()) return;
  try {
    saveWaitingChanges(true);
    if (!waitingKeys_.empty()) {
      logError("Stored preferences: " + std::to_string(waitingKeys_.size()) +
               " changes could not be saved because the file stayed locked");
    }
  } catch (...) {
    reportUnexpected("saving on close", "*");
  }
}

}  // namespace ravo
