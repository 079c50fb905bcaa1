// The notice bar over the top of the page: what the program could not do, and the choices it
// offers the user about the page or the data. Each topic has a row of its own, shown until the
// user closes it or the program takes it away, so that one notice never hides another. The bar
// lies over the page, so that no notice moves a control, and however many rows there are, it
// takes a few rows' height at most and scrolls the rest.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

namespace pelterra::app {

class NoticeBar : public Gtk::ScrolledWindow {
 public:
  struct Action {
    std::string label;             // the button's text, and its accessible name
    std::function<void()> chosen;  // runs when the user presses it; the row closes first
  };

  NoticeBar();
  ~NoticeBar() override;

  // Names what the notices of `topic` are about ("Check Sites", "Downloads"), for assistive
  // technologies: each notice is found by it, and its close button says what it closes. The
  // owner of a topic names it once; a topic without a name is a "Notice".
  void NameTopic(const std::string& topic, std::string about);

  // Shows `text` as the notice of `topic`, in place of what the topic showed before, with a
  // button for each action and a close button.
  void Show(const std::string& topic, const std::string& text, std::vector<Action> actions = {},
            Gtk::MessageType type = Gtk::MESSAGE_WARNING);
  // Changes the text of the notice of `topic`, if it shows, and keeps its buttons.
  void SetText(const std::string& topic, const std::string& text);
  // Shows how far the work that the notice of `topic` tells of has come, from 0 to 1, in a
  // progress bar under its text, if the notice shows.
  void SetProgress(const std::string& topic, double fraction);
  // The fraction that the notice of `topic` shows, or nothing when it shows none.
  std::optional<double> Progress(const std::string& topic) const;
  // Takes the notice of `topic` away, if it shows.
  void Hide(const std::string& topic);
  bool Shows(const std::string& topic) const;

  // The texts of the notices that show, one a line, oldest first; the empty text when none does.
  std::string Text() const;

  // The notice of a topic went, closed by the user or taken away.
  sigc::signal<void(const std::string& topic)>& signal_hidden() { return hidden_; }

 private:
  struct Row;
  Gtk::Box rows_box_{Gtk::ORIENTATION_VERTICAL};
  std::vector<std::unique_ptr<Row>> rows_;  // oldest first
  sigc::signal<void(const std::string&)> hidden_;
  std::map<std::string, std::string> about_;

  std::vector<std::unique_ptr<Row>>::iterator Find(const std::string& topic);
  // Takes the row of `topic` away, if it shows; whether it did.
  bool Remove(const std::string& topic);
};

}  // namespace pelterra::app
