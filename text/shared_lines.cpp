/*
 * Stores each added piece of text as a string of its own and splits it into views that point into
 * that string. AddLinesAfter checks a later text against the pieces and passes what follows them
 * to Hold, which feeds AddLine line by line. text_size_ and ending_ describe all pieces together:
 * where the next addition starts and whether a line is still open.
 */
#include "text/shared_lines.h"

#include <algorithm>
#include <cstring>

#include "text/lines.h"

namespace pelterra::text {

SharedLines::SharedLines(std::string text) { Hold(std::move(text), 0); }

bool SharedLines::AddLinesAfter(std::string_view text) {
  if (!StartsWithHeldText(text)) return false;
  const std::string_view rest = text.substr(text_size_);
  if (rest.empty()) return true;
  std::size_t lines_start = 0;
  if (ending_ == Ending::kCr) {
    // A lone CR that an LF now follows: together they end the line the store already holds.
    if (rest.front() == '\n') lines_start = 1;
  } else if (ending_ == Ending::kNone && text_size_ > 0) {
    return false;  // the last line had no end, and the rest would lengthen it
  }
  Hold(std::string(rest), lines_start);
  return true;
}

void SharedLines::Hold(std::string text, std::size_t lines_start) {
  if (text.empty()) return;
  // On the heap the string stays put when texts_ grows; a short one moved within the vector could
  // leave the views dangling.
  const std::string& held =
      *texts_.emplace_back(std::make_unique<const std::string>(std::move(text)));
  text_size_ += held.size();
  // One line per CR at most, and one more: room for them all at once.
  const std::size_t needed =
      lines_.size() + 1 + static_cast<std::size_t>(std::count(held.begin(), held.end(), '\r'));
  // Doubling keeps many small additions from copying lines_ each time.
  if (needed > lines_.capacity()) lines_.reserve(std::max(needed, 2 * lines_.capacity()));
  ForEachLine(std::string_view(held).substr(lines_start),
              [this](std::string_view line) { AddLine(line); });
  // Taken before ending_ changes: a piece of just "\n" must look back at the earlier piece's CR to
  // count as CR LF.
  const bool cr_before_last =
      held.size() >= 2 ? held[held.size() - 2] == '\r' : ending_ == Ending::kCr;
  if (held.back() == '\r') {
    ending_ = Ending::kCr;
  } else if (held.back() == '\n' && cr_before_last) {
    ending_ = Ending::kCrLf;
  } else {
    ending_ = Ending::kNone;
  }
}

void SharedLines::AddLine(std::string_view line) {
  const std::size_t number = lines_.size();
  lines_.push_back(line);
  // Ordering by "longer" puts the shortest kept line at the heap's front, the one to replace. It
  // reads lines_, so the new line has to be there already.
  const auto longer = [this](std::size_t a, std::size_t b) {
    return lines_[a].size() > lines_[b].size();
  };
  if (longest_.size() < kLongestKept) {
    longest_.push_back(number);
    std::push_heap(longest_.begin(), longest_.end(), longer);
  } else if (line.size() > lines_[longest_.front()].size()) {
    std::pop_heap(longest_.begin(), longest_.end(), longer);
    longest_.back() = number;
    std::push_heap(longest_.begin(), longest_.end(), longer);
  }
}

bool SharedLines::StartsWithHeldText(std::string_view text) const {
  if (text.size() < text_size_) return false;
  std::size_t at = 0;
  for (const auto& held : texts_) {
    if (std::memcmp(text.data() + at, held->data(), held->size()) != 0) return false;
    at += held->size();
  }
  return true;
}

}  // namespace pelterra::text
