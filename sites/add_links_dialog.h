// Form3, the Add Links dialog: the user types further submission addresses, one per line, and "OK"
// appends them to the added-links file.
#pragma once

#include <filesystem>

#include <gtkmm.h>

#include "sites/added_links.h"

namespace pelterra::sites {

// Loaded afresh for every showing, with an empty text box. Neither button is the default or
// the cancel button: Enter in the text box starts a new line and Escape does nothing. "OK" and
// "Cancel" end the modal run() through response(); when the file cannot be written, "OK" says
// so and the dialog stays open with the text.
class Form3 : public Gtk::Dialog {
 public:
  Form3(Gtk::Window* parent, std::filesystem::path data_folder,
        NewFileReaders readers = NewFileReaders::kOwner);

  void Command1_Click();  // "OK"
  void Command2_Click();  // "Cancel"

  Gtk::Label Label1;
  Gtk::TextView Text1;
  Gtk::Button Command1;
  Gtk::Button Command2;

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  std::filesystem::path data_folder_;  // where the added-links file is
  NewFileReaders readers_;             // who may read the file if OK makes it
  Gtk::Fixed fixed_;
  Gtk::ScrolledWindow text1_scroller_;
};

// Shows the Add Links dialog modally over `parent` and returns when it closes.
void ShowAddLinksDialog(Gtk::Window& parent, const std::filesystem::path& data_folder,
                        NewFileReaders readers = NewFileReaders::kOwner);

}  // namespace pelterra::sites
