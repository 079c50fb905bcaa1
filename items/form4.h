// The Information editor: the 19 fields of one item in labelled boxes, saved to its file.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <string_view>

#include "items/info_item.h"
#include "items/items_dialog.h"

namespace pelterra::items {

class Form2;

// Shown modally over the Items dialog, whose list it brings up to date when it saves. Loaded
// afresh for every showing, with "http://" in URL and Company URL and every other box empty.
// "OK" and "Cancel" end the modal run() through response() (Gtk::RESPONSE_OK after a save or
// for an EditMode that saves nothing, Gtk::RESPONSE_CANCEL); when a save fails the editor
// says why and stays open with everything typed.
class Form4 : public Gtk::Dialog {
 public:
  Form4(Form2& items_dialog, ItemsContext& context);

  void Command1_Click();  // "OK"
  void Command2_Click();  // "Cancel"

  // The text of the box of `field`; multi-line boxes hold their line breaks as CR LF.
  std::string BoxText(Field field) const;
  void SetBoxText(Field field, const std::string& text);

  // The item's stored password could not be opened: saving keeps it as it is unless the
  // user types in the Password box.
  void KeepUnopenedPassword(std::optional<std::string> protected_text);

  Gtk::Button Command1;
  Gtk::Button Command2;
  Gtk::Label Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10,
      Label11, Label12, Label13, Label14, Label15, Label16, Label17, Label18, Label19;
  Gtk::Entry Text1, Text2;
  Gtk::TextView Text3;
  Gtk::Entry Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13, Text14,
      Text15, Text16;
  Gtk::TextView Text17;
  Gtk::Entry Text18, Text19;

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  Gtk::Label& LabelOf(Field field);
  Gtk::Widget& BoxOf(Field field);
  void SetUpMultiLine(Gtk::TextView& box, Gtk::ScrolledWindow& scroller);
  void OnMultiLineInsert(Gtk::TextView& box, const Gtk::TextBuffer::iterator& position,
                         const Glib::ustring& text);
  bool ConfirmReplace(const std::string& title);
  void Save();

  Form2& items_dialog_;
  ItemsContext& context_;
  Gtk::Fixed fixed_;
  Gtk::ScrolledWindow scroller3_;
  Gtk::ScrolledWindow scroller17_;
  bool loading_ = false;
  bool password_typed_ = false;
  std::optional<std::string> unopened_password_;
};

}  // namespace pelterra::items
