/*
 * Maps positions in one list to texts kept in two places, the list's own strings and shared
 * stores. Both ways of appending record runs whose starts increase without gaps, which lets the
 * lookup search them by halves.
 */
#include "text/text_list.h"

#include <algorithm>

namespace pelterra::text {

std::string_view TextList::operator[](std::size_t i) const {
  // The last run that starts at or before i.
  const auto after = std::upper_bound(
      runs_.begin(), runs_.end(), i, [](std::size_t at, const Run& run) { return at < run.start; });
  // With runs starting at 0, 1 and 3, position 2 finds the run at 3 and steps back to the one at
  // 1, text 1 of it. The first run starts at 0, so a valid position has one before `after`.
  const Run& run = *(after - 1);
  return TextOf(run, i - run.start);
}

void TextList::Append(std::string text) {
  if (runs_.empty() || runs_.back().lines ||
      runs_.back().first + runs_.back().count != own_.size()) {
    runs_.push_back({size_, 0, nullptr, own_.size()});
  }
  own_.push_back(std::move(text));
  ++runs_.back().count;
  ++size_;
}

void TextList::AppendLines(std::shared_ptr<const SharedLines> lines, std::size_t count) {
  if (count == 0) return;
  runs_.push_back({size_, count, std::move(lines), 0});
  size_ += count;
}

std::vector<std::size_t> TextList::Longest() const {
  std::vector<std::size_t> positions;
  for (const Run& run : runs_) {
    if (!run.lines) {
      for (std::size_t i = 0; i < run.count; ++i) positions.push_back(run.start + i);
      continue;
    }
    for (const std::size_t line : run.lines->Longest()) {
      // The store may have grown since the run was added, so its longest lines can lie beyond
      // those the run shows.
      if (line >= run.first && line < run.first + run.count) {
        positions.push_back(run.start + (line - run.first));
      }
    }
  }
  return positions;
}

void TextList::Clear() {
  own_.clear();
  runs_.clear();
  size_ = 0;
}

}  // namespace pelterra::text
