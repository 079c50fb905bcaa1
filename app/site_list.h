// The site list's entries and selection. The window shows it; the program and the user
// change it. A selection made by the program runs the selection handler at once, before
// the selecting call returns; clearing the list does not run it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/shared_lines.h"
#include "text/text_list.h"

namespace pelterra::app {

class SiteList {
 public:
  // Runs after every change of the selected entry.
  void SetSelectionHandler(std::function<void()> handler) {
    selection_handler_ = std::move(handler);
  }
  // The window that shows the list, told of every change: once per call that changes the
  // entries, however many entries it adds.
  class View {
   public:
    virtual ~View() = default;
    virtual void EntriesChanged() = 0;
    virtual void SelectionChanged(int position) = 0;
  };
  void SetView(View* view) { view_ = view; }

  void Append(std::string entry);
  // Appends every line that `lines` holds now, one entry each, sharing their text.
  void AppendLines(std::shared_ptr<const text::SharedLines> lines);
  void Clear();
  // Selects `position` and runs the selection handler. A position outside the list is ignored.
  void Select(int position);
  // The user selected `position` in the window, which already shows it.
  void UserSelected(int position);

  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry `position`, 0 <= position < Count(); valid until the list next changes.
  std::string_view Text(int position) const { return entries_[static_cast<std::size_t>(position)]; }
  std::optional<int> Selected() const { return selected_; }
  // Positions of the longest entries, for the width of the list's content; costs nothing per
  // entry of the added links (text::TextList::Longest).
  std::vector<int> LongestEntries() const;
  // The selected entry's text, or the empty text when none is selected.
  std::string_view SelectedText() const;

 private:
  text::TextList entries_;
  std::optional<int> selected_;
  std::function<void()> selection_handler_;
  View* view_ = nullptr;
};

}  // namespace pelterra::app
