/*
 * Keeps the entries and the one selected position consistent, and tells the view and the selection
 * handler after the change is made, so both can read the new state from the list.
 */
#include "app/site_list.h"

#include <algorithm>
#include <climits>

namespace pelterra::app {

void SiteList::Append(std::string entry) {
  if (Count() == INT_MAX) return;
  entries_.Append(std::move(entry));
  if (view_) view_->EntriesChanged();
}

void SiteList::AppendLines(std::shared_ptr<const text::SharedLines> lines) {
  // Positions are ints; a list never holds more entries than they count.
  const std::size_t room = static_cast<std::size_t>(INT_MAX - Count());
  // Counted before the move, which empties `lines`. With room for 3 and 10 lines, the first 3 are
  // taken.
  const std::size_t count = std::min(lines->size(), room);
  entries_.AppendLines(std::move(lines), count);
  if (view_) view_->EntriesChanged();
}

void SiteList::Clear() {
  entries_.Clear();
  selected_.reset();
  if (view_) view_->EntriesChanged();
}

void SiteList::Select(int position) {
  if (position < 0 || position >= Count()) return;
  selected_ = position;
  // The view hears before the handler, and both run even when `position` was selected already,
  // unlike in UserSelected.
  if (view_) view_->SelectionChanged(position);
  if (selection_handler_) selection_handler_();
}

void SiteList::UserSelected(int position) {
  if (position < 0 || position >= Count() || selected_ == position) return;
  selected_ = position;
  if (selection_handler_) selection_handler_();
}

std::vector<int> SiteList::LongestEntries() const {
  std::vector<int> positions;
  for (const std::size_t position : entries_.Longest()) {
    positions.push_back(static_cast<int>(position));
  }
  return positions;
}

std::string_view SiteList::SelectedText() const {
  return selected_ ? Text(*selected_) : std::string_view();
}

}  // namespace pelterra::app
