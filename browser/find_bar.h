// The find bar: a small bar over the top of the browser area, as browsers show it, with the text
// to find, buttons for the previous and the next match, how many matches the page holds, and a
// close button. It only shows
// and asks; the browser finds.
#pragma once

#include <string>

#include <gtkmm.h>

namespace pelterra::browser {

class FindBar : public Gtk::Box {
 public:
  FindBar();

  // Shows the bar with the focus in its text, all of it selected.
  void Open();
  // Hides the bar; signal_closed() tells the browser to give up the search.
  void Close();
  bool IsOpen() const { return get_visible(); }
  std::string Text() const { return entry_.get_text(); }
  // How many matches the page holds; nothing found shows as such.
  void ShowMatchCount(unsigned count);

  // The text to find changed (empty: nothing to find).
  sigc::signal<void(const std::string&)>& signal_text_changed() { return text_changed_; }
  sigc::signal<void()>& signal_next() { return next_; }
  sigc::signal<void()>& signal_previous() { return previous_; }
  sigc::signal<void()>& signal_closed() { return closed_; }

 private:
  Gtk::SearchEntry entry_;
  Gtk::Button previous_button_;
  Gtk::Button next_button_;
  Gtk::Label count_;
  Gtk::Button close_button_;
  sigc::signal<void(const std::string&)> text_changed_;
  sigc::signal<void()> next_;
  sigc::signal<void()> previous_;
  sigc::signal<void()> closed_;
};

}  // namespace pelterra::browser
