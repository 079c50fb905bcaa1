#include "app/site_list.h"

namespace pelterra::app {

void SiteList::Append(std::string entry) {
  entries_.push_back(std::move(entry));
  if (view_) view_->EntryAppended(entries_.back());
}

void SiteList::Clear() {
  entries_.clear();
  selected_.reset();
  if (view_) view_->Cleared();
}

void SiteList::Select(int position) {
  if (position < 0 || position >= Count()) return;
  selected_ = position;
  if (view_) view_->SelectionChanged(position);
  if (selection_handler_) selection_handler_();
}

void SiteList::UserSelected(int position) {
  if (position < 0 || position >= Count() || selected_ == position) return;
  selected_ = position;
  if (selection_handler_) selection_handler_();
}

std::string SiteList::SelectedText() const {
  return selected_ ? entries_[*selected_] : std::string();
}

}  // namespace pelterra::app
