// The Add Links dialog: the user types further submission addresses, one per line, and "OK"
// appends them to the added-links file.
#pragma once

#include <filesystem>

#include <gtkmm.h>

#include "sites/added_links.h"
#include "ui/messages.h"

namespace pelterra::sites {

// Made afresh for every showing, with an empty text box, modal over its parent. Neither button is
// the default or the cancel button: Enter in the text box starts a new line and Escape does
// nothing. The dialog answers through signal_response(): Gtk::RESPONSE_OK once "OK" has appended
// the links, Gtk::RESPONSE_CANCEL for "Cancel", Gtk::RESPONSE_DELETE_EVENT for the close button.
// When the file cannot be written, "OK" says why and the dialog stays open with the text.
class AddLinksDialog : public Gtk::Dialog {
 public:
  AddLinksDialog(Gtk::Window* parent, std::filesystem::path data_folder,
                 NewFileReaders readers = NewFileReaders::kOwner);

  void OnOkClicked();
  void OnCancelClicked();

  // The controls, for tests.
  Gtk::Label& label() { return label_; }
  Gtk::TextView& links_box() { return links_box_; }
  Gtk::Button& ok_button() { return ok_button_; }
  Gtk::Button& cancel_button() { return cancel_button_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  std::filesystem::path data_folder_;  // where the added-links file is
  NewFileReaders readers_;             // who may read the file if OK makes it
  Gtk::Fixed fixed_;
  Gtk::Label label_;
  Gtk::ScrolledWindow links_scroller_;
  Gtk::TextView links_box_;
  Gtk::Button ok_button_;
  Gtk::Button cancel_button_;
  ui::Messages messages_{*this};
};

}  // namespace pelterra::sites
