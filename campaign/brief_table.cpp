#include "campaign/brief_table.h"

#include <bit>

namespace pelterra::campaign {

std::size_t BriefTable::SlotOf(std::uint64_t key) const {
  // Linear probing from the key's place; the table is never full.
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(key) & mask;
  while (slots_[at].key != 0 && slots_[at].key != key) at = (at + 1) & mask;
  return at;
}

SiteBrief BriefTable::Find(std::uint64_t hash) const {
  if (slots_.empty()) return {};
  const Slot& slot = slots_[SlotOf(KeyOf(hash))];
  return slot.key != 0 ? slot.brief : SiteBrief{};
}

void BriefTable::Set(std::uint64_t hash, const SiteBrief& brief) {
  Reserve(size_ + 1);
  const std::uint64_t key = KeyOf(hash);
  Slot& slot = slots_[SlotOf(key)];
  if (slot.key == 0) ++size_;
  slot = {key, brief};
}

void BriefTable::Reserve(std::size_t count) {
  // At most four slots in five used, so that a probe ends soon.
  const std::size_t needed = std::bit_ceil(count + count / 4 + 1);
  if (needed > slots_.size()) Grow(needed);
}

void BriefTable::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  size_ = 0;
}

void BriefTable::Grow(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  for (const Slot& slot : old) {
    if (slot.key != 0) slots_[SlotOf(slot.key)] = slot;
  }
}

}  // namespace pelterra::campaign
