/*
 * Keeps the picked positions as a map of runs that never overlap or touch: picking merges runs,
 * unpicking splits them.
 */
#include "app/picked_rows.h"

#include <algorithm>
#include <iterator>

namespace pelterra::app {

bool PickedRows::Contains(int position) const {
  // Only the last run that starts at or before the position can hold it.
  auto run = runs_.upper_bound(position);
  if (run == runs_.begin()) return false;
  --run;
  return position <= run->second;
}

void PickedRows::Toggle(int position) {
  if (Contains(position)) {
    Unpick(position);
  } else {
    PickRun(position, position);
  }
}

void PickedRows::PickRun(int first, int last) {
  if (first > last) std::swap(first, last);
  // Runs that overlap or touch the new one merge with it.
  auto run = runs_.upper_bound(first);
  // With 7..9 picked, picking 10..12 steps back to that run because 9 >= 10 - 1, and the loop
  // joins both into 7..12.
  if (run != runs_.begin() && std::prev(run)->second >= first - 1) --run;
  while (run != runs_.end() && run->first <= last + 1) {
    first = std::min(first, run->first);
    last = std::max(last, run->second);
    run = runs_.erase(run);
  }
  runs_.emplace(first, last);
}

void PickedRows::Unpick(int position) {
  // The position must be picked, or this finds a wrong run or none. Unpicking 8 from 5..9 leaves
  // 5..7 and 9..9.
  auto run = std::prev(runs_.upper_bound(position));
  const int first = run->first;
  const int last = run->second;
  runs_.erase(run);
  if (first < position) runs_.emplace(first, position - 1);
  if (position < last) runs_.emplace(position + 1, last);
}

std::vector<int> PickedRows::Positions() const {
  std::vector<int> positions;
  for (const auto& [first, last] : runs_) {
    for (int position = first; position <= last; ++position) positions.push_back(position);
  }
  return positions;
}

}  // namespace pelterra::app
