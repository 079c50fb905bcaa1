// "Show History": the changes of one entry's state in the campaign of the item in use, newest
// first, each with its time and what came with it (where a form was sent, why a load failed).
#pragma once

#include <string>
#include <vector>

#include <gtkmm.h>

#include "campaign/campaign_record.h"

namespace pelterra::app {

// Modal over `parent`; "Close", Escape and the close button answer it.
class HistoryDialog : public Gtk::Dialog {
 public:
  HistoryDialog(Gtk::Window& parent, const std::string& label,
                const std::vector<campaign::HistoryEntry>& history);

  // The controls, for tests.
  Gtk::TreeView& changes() { return changes_; }
  Gtk::Button& close_button() { return *close_button_; }

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() {
      add(time);
      add(state);
      add(detail);
    }
    Gtk::TreeModelColumn<Glib::ustring> time;
    Gtk::TreeModelColumn<Glib::ustring> state;
    Gtk::TreeModelColumn<Glib::ustring> detail;
  };

  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::Label heading_;
  Gtk::ScrolledWindow scroller_;
  Gtk::TreeView changes_;
  Gtk::Button* close_button_ = nullptr;
};

}  // namespace pelterra::app
