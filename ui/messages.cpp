/*
 * Opens modal message dialogs without blocking and hands each response to a handler. Tell and Ask
 * only build the dialog; Show keeps it in shown_ until it responds, then hides it, leaves its
 * deletion to the idle loop and calls the handler.
 */
#include "ui/messages.h"

#include "ui/delete_later.h"

namespace pelterra::ui {

Messages::~Messages() {
  for (auto& message : shown_) message->hide();
}

void Messages::Tell(const Glib::ustring& text, Gtk::MessageType type,
                    std::function<void()> closed) {
  // The response is ignored: `closed` runs however the user closes the message.
  Show(std::make_unique<Gtk::MessageDialog>(parent_, text, false, type, Gtk::BUTTONS_OK, true),
       [closed = std::move(closed)](int) {
         if (closed) closed();
       });
}

void Messages::Ask(const Glib::ustring& text, const Glib::ustring& explanation,
                   Gtk::MessageType type, const std::vector<Choice>& choices,
                   std::function<void(int response)> answer) {
  auto question =
      std::make_unique<Gtk::MessageDialog>(parent_, text, false, type, Gtk::BUTTONS_NONE, true);
  if (!explanation.empty()) question->set_secondary_text(explanation);
  for (const Choice& choice : choices) question->add_button(choice.label, choice.response);
  Show(std::move(question), std::move(answer));
}

void Messages::Show(std::unique_ptr<Gtk::MessageDialog> message, std::function<void(int)> answer) {
  // Ownership moves into the list, so this plain pointer is what the handler uses to find its own
  // entry.
  Gtk::MessageDialog* shown = message.get();
  shown_.push_back(std::move(message));
  shown->signal_response().connect([this, shown, answer = std::move(answer)](int response) {
    shown->hide();
    // The message is answering its own signal: it goes once that is over.
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
      if (it->get() != shown) continue;
      DeleteLater(std::move(*it));
      shown_.erase(it);
      break;
    }
    // Runs after the entry is gone, so Showing() no longer counts this message and the handler can
    // open the next one.
    if (answer) answer(response);
  });
  shown->show();
}

}  // namespace pelterra::ui
