// The site list on the screen. Only the rows in sight are drawn, read from the SiteList as they are
// drawn, so that a list of a million entries shows, scrolls and rebuilds as fast as one of ten:
// the view holds no copy of the entries and does nothing per entry when they change.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtkmm.h>

#include "app/picked_rows.h"
#include "app/site_list.h"

namespace pelterra::app {

// What the rows show of each entry besides its text, and tell assistive technologies of it.
struct RowMarks {
  std::function<std::string_view(int position)> symbol;     // drawn before the text; may be empty
  std::function<std::string(int position)> description;     // the entry's accessible description
};

// The rows themselves: the control that takes the focus and carries the accessible name. It
// behaves as a list box: a click, or the arrow, page, Home and End keys, select an entry; taking
// the focus selects nothing, and nothing unselects the selected entry. Typing a few letters
// selects the next entry whose label starts with them, as GTK's lists do. Ctrl+click and
// Shift+click pick entries for the context menu's commands without selecting them, as do, from the
// keyboard, Ctrl+Space on the entry with the focus ring (Ctrl+Up and Ctrl+Down move the ring) and
// Shift+Up and Shift+Down from the selected entry; a plain click or arrow unpicks them. While the
// context menu is open, its entry carries the focus ring. Assistive technologies see a one-column
// table whose cells are the entries, made as they ask for them.
class SiteRows : public Gtk::DrawingArea {
 public:
  SiteRows(const SiteList& list, Glib::RefPtr<Gtk::Adjustment> horizontal,
           Glib::RefPtr<Gtk::Adjustment> vertical);

  // The list's entries changed.
  void EntriesChanged();
  // The program selected `position`: shows it selected and scrolls it into sight.
  void ShowSelected(int position);
  // The user chose `position`: it becomes the selected entry, shown in sight.
  void ChooseRow(int position);

  // Shows `marks` beside the entries from now on.
  void SetMarks(RowMarks marks);
  // What the marks show changed.
  void MarksChanged();
  std::string RowDescription(int position) const;
  const PickedRows& picked() const { return picked_; }
  void ClearPicks();
  // The entry that the open context menu acts on, shown with the focus ring; nothing when the menu
  // closed or acts on no one entry.
  void ShowMenuTarget(std::optional<int> position);
  std::optional<int> menu_target() const { return menu_target_; }
  // The entry with the keyboard's focus ring: the selected one, unless Ctrl or Shift with an arrow
  // moved it.
  std::optional<int> Cursor() const { return cursor_ ? cursor_ : Selected(); }

  int RowCount() const { return list_.Count(); }
  std::string_view RowText(int position) const { return list_.Text(position); }
  std::optional<int> Selected() const { return list_.Selected(); }
  // The entry drawn at height `y` of the rows' window, or nothing.
  std::optional<int> RowAt(double y) const;
  // Where the entry at `position` is drawn, in the rows' window (outside it when out of sight).
  Gdk::Rectangle RowArea(int position) const;
  // The size that the rows' content takes, for the scroll bars.
  double ContentHeight() const { return static_cast<double>(RowCount()) * row_height_; }
  double ContentWidth() const { return content_width_; }

  // The user chose an entry (pointer, keyboard or assistive technology).
  sigc::signal<void(int)>& signal_user_selected() { return user_selected_; }
  // The content's size changed.
  sigc::signal<void()>& signal_content_changed() { return content_changed_; }
  // The user asks for the context menu: with the secondary button on an entry (or below them),
  // or with the Menu key or Shift+F10 (no entry then). The event is the one that asked.
  sigc::signal<void(std::optional<int>, const GdkEvent*)>& signal_menu_requested() {
    return menu_requested_;
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_scroll_event(GdkEventScroll* event) override;
  bool on_focus_in_event(GdkEventFocus* event) override;
  bool on_focus_out_event(GdkEventFocus* event) override;

  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_style_updated() override;

 private:
  void UpdateAdjustments();
  void MeasureContent();
  void ScrollIntoSight(int position);
  // Tells assistive technologies when the selection differs from the one they were told of.
  void SelectionShown();
  // Picking from the keyboard; whether `event` was such a key.
  bool PickFromKeyboard(const GdkEventKey& event);
  // Type-ahead: `text` typed after what was typed within the last second.
  bool TypeAhead(const std::string& text);
  // The text shown for an entry: entries are UTF-8 already, and anything else shows as "?".
  static Glib::ustring DisplayText(std::string_view entry);

  const SiteList& list_;
  Glib::RefPtr<Gtk::Adjustment> horizontal_;
  Glib::RefPtr<Gtk::Adjustment> vertical_;
  Glib::RefPtr<Pango::Layout> layout_;
  int row_height_ = 18;
  int text_left_ = 4;  // where an entry's text starts, after the place of its mark
  double content_width_ = 0;
  RowMarks marks_;
  PickedRows picked_;
  std::optional<int> pending_sight_;  // to bring into sight once the rows have a size
  std::optional<int> shown_selection_;
  std::optional<int> menu_target_;
  std::optional<int> cursor_;
  std::string typed_;
  gint64 typed_at_ = 0;
  sigc::signal<void(int)> user_selected_;
  sigc::signal<void()> content_changed_;
  sigc::signal<void(std::optional<int>, const GdkEvent*)> menu_requested_;
  sigc::connection widen_;
};

// The rows in a frame with their scroll bars, each shown when the content needs it.
class SiteListView : public Gtk::Frame {
 public:
  explicit SiteListView(const SiteList& list);

  SiteRows& rows() { return rows_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void ShowNeededScrollBars(int width, int height);

  Glib::RefPtr<Gtk::Adjustment> horizontal_;
  Glib::RefPtr<Gtk::Adjustment> vertical_;
  Gtk::Grid grid_;
  SiteRows rows_;
  Gtk::Scrollbar vertical_bar_;
  Gtk::Scrollbar horizontal_bar_;
  // What the frame takes around the grid, across and down.
  int frame_width_ = 2;
  int frame_height_ = 2;
};

}  // namespace pelterra::app
