// The entries of the site list that the user picked for a command of its context menu, apart from
// the selected entry that the browser shows: Ctrl+click picks or unpicks one, Shift+click a run of
// them. Kept as runs of positions, so that a run over a million entries costs a few bytes.
#pragma once

#include <map>
#include <vector>

namespace pelterra::app {

class PickedRows {
 public:
  bool Empty() const { return runs_.empty(); }
  bool Contains(int position) const;
  // Picks `position` when it is not picked, unpicks it when it is.
  void Toggle(int position);
  // Picks every entry from `first` to `last`, both included, in either order.
  void PickRun(int first, int last);
  void Clear() { runs_.clear(); }
  // The picked positions, in order.
  std::vector<int> Positions() const;

 private:
  void Unpick(int position);

  std::map<int, int> runs_;  // first position of each run -> its last, runs apart and in order
};

}  // namespace pelterra::app
