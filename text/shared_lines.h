// The lines of a text, held once in memory and shared by every list that shows them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelterra::text {

// Lines split as ForEachLine splits them. Lines are only ever added at the end, and a line once
// added keeps its place and its text as long as the store lives: whoever holds the store and
// remembers a count sees the same first lines whatever is added later.
class SharedLines {
 public:
  // The lines of `text`.
  explicit SharedLines(std::string text = {});
  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  // Line `i`, i < size(); valid as long as the store lives.
  std::string_view operator[](std::size_t i) const { return lines_[i]; }

  // `text` is a later state of the text whose lines the store holds: when it starts with every
  // byte added so far, and those bytes end with a line end or are none, adds the lines of the
  // rest and returns true. Otherwise, as when the earlier text was changed or its last line has
  // grown, changes nothing and returns false.
  bool AddLinesAfter(std::string_view text);

  // The longest lines in bytes, at most kLongestKept of them, as their numbers in no particular
  // order: kept up to date as lines are added, so that asking costs nothing per line.
  static constexpr std::size_t kLongestKept = 16;
  const std::vector<std::size_t>& Longest() const { return longest_; }

 private:
  void AddLine(std::string_view line);

  // How the bytes held so far end: with no line end (or no bytes), a lone CR, or CR LF.
  enum class Ending { kNone, kCr, kCrLf };

  // Keeps `text` and adds the lines that start at `lines_start` in it.
  void Hold(std::string text, std::size_t lines_start);
  bool StartsWithHeldText(std::string_view text) const;

  // Each text is kept whole and never changed, so that the lines can point into it.
  std::vector<std::unique_ptr<const std::string>> texts_;
  std::vector<std::string_view> lines_;
  std::vector<std::size_t> longest_;  // a heap whose top is the shortest of the longest
  std::size_t text_size_ = 0;
  Ending ending_ = Ending::kNone;
};

}  // namespace pelterra::text
