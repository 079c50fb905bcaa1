// The messages and questions that a window shows its user: each modal over the window, until the
// user answers it. Nothing waits for the answer: it comes to a handler.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm.h>

namespace pelterra::ui {

class Messages {
 public:
  // The messages go with `parent`, which must outlive this.
  explicit Messages(Gtk::Window& parent) : parent_(parent) {}
  ~Messages();
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  // Shows `text` with an "OK" button; `closed`, when given, runs once the user closed it.
  void Tell(const Glib::ustring& text, Gtk::MessageType type, std::function<void()> closed = {});

  struct Choice {
    Glib::ustring label;
    int response;
  };
  // Asks `text`, with `explanation` below it, offering `choices` as buttons; `answer` gets the
  // response of the one chosen, or Gtk::RESPONSE_DELETE_EVENT when the user closed the question.
  void Ask(const Glib::ustring& text, const Glib::ustring& explanation, Gtk::MessageType type,
           const std::vector<Choice>& choices, std::function<void(int response)> answer);

  // Whether a message or question is open.
  bool Showing() const { return !shown_.empty(); }

 private:
  void Show(std::unique_ptr<Gtk::MessageDialog> message, std::function<void(int)> answer);

  Gtk::Window& parent_;
  std::list<std::unique_ptr<Gtk::MessageDialog>> shown_;
};

}  // namespace pelterra::ui
