// What the list shows of every site of the record, held in memory: an open-addressing hash table
// from the hash of a site's address to its brief, 16 bytes a slot and at least 5 slots in 4 used,
// so that the rows of a million-entry list find their states at one memory access each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "campaign/site_state.h"

namespace pelterra::campaign {

// What the list shows of a site: a few bytes each.
struct SiteBrief {
  SiteState state = SiteState::kNotVisited;
  CheckOutcome check = CheckOutcome::kNotChecked;
  std::uint32_t changed = 0;  // seconds since 1970

  bool operator==(const SiteBrief&) const = default;
};

class BriefTable {
 public:
  // The brief of the site whose address hashes to `hash`; a site never set is not visited.
  SiteBrief Find(std::uint64_t hash) const;
  void Set(std::uint64_t hash, const SiteBrief& brief);
  // Makes room for `count` sites at once.
  void Reserve(std::size_t count);
  std::size_t Size() const { return size_; }
  void Clear();

 private:
  struct Slot {
    std::uint64_t key = 0;  // 0: empty
    SiteBrief brief;
  };
  // 0 marks an empty slot: an address that hashes to 0 is kept under 1.
  static std::uint64_t KeyOf(std::uint64_t hash) { return hash == 0 ? 1 : hash; }
  std::size_t SlotOf(std::uint64_t key) const;
  void Grow(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace pelterra::campaign
