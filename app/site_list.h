// The site list's entries and selection. The window shows it; the program and the user
// change it. A selection made by the program runs the selection handler at once, before
// the selecting call returns; clearing the list does not run it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelterra::app {

class SiteList {
 public:
  // Runs after every change of the selected entry.
  void SetSelectionHandler(std::function<void()> handler) {
    selection_handler_ = std::move(handler);
  }
  // The window that shows the list, told of every change.
  class View {
   public:
    virtual ~View() = default;
    virtual void EntryAppended(const std::string& entry) = 0;
    virtual void Cleared() = 0;
    virtual void SelectionChanged(int position) = 0;
  };
  void SetView(View* view) { view_ = view; }

  void Append(std::string entry);
  void Clear();
  // Selects `position` and runs the selection handler. A position outside the list is ignored.
  void Select(int position);
  // The user selected `position` in the window, which already shows it.
  void UserSelected(int position);

  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Text(int position) const { return entries_.at(position); }
  const std::vector<std::string>& Entries() const { return entries_; }
  std::optional<int> Selected() const { return selected_; }
  // The selected entry's text, or the empty text when none is selected.
  std::string SelectedText() const;

 private:
  std::vector<std::string> entries_;
  std::optional<int> selected_;
  std::function<void()> selection_handler_;
  View* view_ = nullptr;
};

}  // namespace pelterra::app
