// An ordered list of texts, some held by the list itself and some shared with other lists.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/shared_lines.h"

namespace pelterra::text {

// Texts are appended one at a time, held by the list, or as a run of the first lines of a
// SharedLines store, held by reference: appending a run costs the same whatever its length, and
// lists that show the same lines share one copy of their text.
class TextList {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Text `i`, i < size(); valid until the list next changes.
  std::string_view operator[](std::size_t i) const;

  void Append(std::string text);
  // Appends the first `count` lines of `lines`; count <= lines->size().
  void AppendLines(std::shared_ptr<const SharedLines> lines, std::size_t count);
  void Clear();

  // Positions of the list's longest texts in bytes, by the longest that each run's store keeps
  // (SharedLines::Longest) and the list's own texts: the longest in all but odd cases. Costs
  // nothing per text of a store.
  std::vector<std::size_t> Longest() const;

  // A stretch of the list: its texts at positions start to start + count - 1 are the lines
  // first to first + count - 1 of `lines`, or the list's own texts when `lines` is null.
  struct Run {
    std::size_t start = 0;
    std::size_t count = 0;
    std::shared_ptr<const SharedLines> lines;
    std::size_t first = 0;
  };
  // The list as its runs, in order.
  const std::vector<Run>& runs() const { return runs_; }
  // Text `i` of the run.
  std::string_view TextOf(const Run& run, std::size_t i) const {
    return run.lines ? (*run.lines)[run.first + i] : std::string_view(own_[run.first + i]);
  }

 private:
  std::vector<std::string> own_;
  std::vector<Run> runs_;
  std::size_t size_ = 0;
};

}  // namespace pelterra::text
