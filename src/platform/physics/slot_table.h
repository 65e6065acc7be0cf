// Records of one kind (bodies, colliders or joints) in numbered slots, and the ids that name them.
// A freed slot is reused last-in first-out; each reuse counts up the record's generation, so the
// id of a destroyed record is told from the new one in its slot. Internal to ravo_physics.
//
// Record: default-constructible, with `uint32_t generation` (starting at 1) and `bool alive`.
// The table sets both; the caller fills and empties the rest of the record.
#pragma once

#include <cstdint>
#include <vector>

namespace ravo {

template <class Record, class Id>
class SlotTable {
 public:
  // A slot for a new record, marked alive: a freed one if there is any, else a new one at the end
  // (which moves the records, so take references after this).
  uint32_t add() {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(records_.size());
      records_.emplace_back();
    }
    records_[slot].alive = true;
    return slot;
  }

  // Marks the record dead and its slot free; ids of it no longer find it.
  void release(uint32_t slot) {
    records_[slot].alive = false;
    ++records_[slot].generation;
    free_.push_back(slot);
  }

  // The live record an id names; null for none, dead or stale ids.
  Record* find(Id id) {
    if (!id.isValid() || id.index >= records_.size()) return nullptr;
    Record& record = records_[id.index];
    return record.alive && record.generation == id.generation ? &record : nullptr;
  }
  const Record* find(Id id) const { return const_cast<SlotTable*>(this)->find(id); }

  Id idOf(uint32_t slot) const { return {slot, records_[slot].generation}; }

  // Every slot, live or free, by slot number.
  Record& operator[](uint32_t slot) { return records_[slot]; }
  const Record& operator[](uint32_t slot) const { return records_[slot]; }
  uint32_t size() const { return static_cast<uint32_t>(records_.size()); }
  auto begin() { return records_.begin(); }
  auto end() { return records_.end(); }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

 private:
  std::vector<Record> records_;
  std::vector<uint32_t> free_;  // reused last-in first-out
};

}  // namespace ravo
