/*
 * Draws the rows in sight straight from the SiteList and turns pointer and key input into
 * selection, picks, scrolling and menu requests. The two adjustments hold the scroll position and
 * are shared with the scroll bars, so a change from either side repaints the rows. Row height and
 * content width come from MeasureContent, and UpdateAdjustments turns them into scroll ranges, so
 * it has to run second. Its signal lets the enclosing frame decide which bars to show. A choice by
 * the user leaves as a signal; the rows never change the list themselves.
 */
#include "app/site_list_view.h"

#include "app/site_rows_accessible.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace pelterra::app {
namespace {

constexpr int kRowPadding = 2;   // above and below an entry's text
constexpr int kTextPadding = 4;  // left and right of it
// The widest of the marks that show an entry's state.
constexpr char kWidestMark[] = "\u2716";
// The horizontal scroll bar measures the longest entries in bytes, which are the widest in all but
// odd cases; rows drawn wider than that widen it as they show.

}  // namespace

// ---------------------------------------------------------------------------------------------

SiteRows::SiteRows(const SiteList& list, Glib::RefPtr<Gtk::Adjustment> horizontal,
                   Glib::RefPtr<Gtk::Adjustment> vertical)
    : Glib::ObjectBase("PelterraSiteRows"),
      list_(list),
      horizontal_(std::move(horizontal)),
      vertical_(std::move(vertical)) {
  // This class's own type, so that no other drawing area takes the list's accessible.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(gobj()), SiteRowsAccessibleType());
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK | Gdk::SCROLL_MASK |
             Gdk::SMOOTH_SCROLL_MASK | Gdk::FOCUS_CHANGE_MASK);
  get_style_context()->add_class(GTK_STYLE_CLASS_VIEW);
  horizontal_->signal_value_changed().connect([this] { queue_draw(); });
  vertical_->signal_value_changed().connect([this] { queue_draw(); });
  // The Menu key and Shift+F10.
  signal_popup_menu().connect([this] {
    menu_requested_.emit(std::nullopt, nullptr);
    return true;
  });
}

void SiteRows::EntriesChanged() {
  // Picks, ring, menu target and the row waiting to be scrolled to are positions, which may name
  // other entries now, so they are dropped. The shown selection is taken over without a selection
  // notice; the entries notice at the end goes out once the new sizes are in place.
  pending_sight_.reset();
  picked_.Clear();
  cursor_.reset();
  menu_target_.reset();
  shown_selection_ = Selected();
  if (RowCount() == 0) {
    // A cleared list box starts again from its top.
    vertical_->set_value(0);
    horizontal_->set_value(0);
  }
  MeasureContent();
  UpdateAdjustments();
  queue_draw();
  TellEntriesChanged(*this);
}

void SiteRows::ShowSelected(int position) {
  ScrollIntoSight(position);
  queue_draw();
  SelectionShown();
}

void SiteRows::ChooseRow(int position) {
  if (position < 0 || position >= RowCount()) return;
  // The list changes only if the signal's handler changes it, and it must do so before returning:
  // SelectionShown below compares against what the list then says. Choosing the selected entry
  // again emits nothing but still scrolls to it.
  if (Selected() != position) user_selected_.emit(position);
  ScrollIntoSight(position);
  queue_draw();
  SelectionShown();
}

void SiteRows::SetMarks(RowMarks marks) {
  marks_ = std::move(marks);
  // Marks move the start of the text, and with it the content's width, so both are worked out
  // again.
  MeasureContent();
  UpdateAdjustments();
  queue_draw();
}

void SiteRows::MarksChanged() { queue_draw(); }

std::string SiteRows::RowDescription(int position) const {
  if (!marks_.description || position < 0 || position >= RowCount()) return {};
  return marks_.description(position);
}

void SiteRows::ShowMenuTarget(std::optional<int> position) {
  menu_target_ = position;
  queue_draw();
}

void SiteRows::ClearPicks() {
  cursor_.reset();
  if (picked_.Empty()) return;
  picked_.Clear();
  queue_draw();
}

void SiteRows::SelectionShown() {
  if (Selected() == shown_selection_) return;
  // The old position goes along, so the stored one is replaced only after this call.
  TellSelectionChanged(*this, shown_selection_);
  shown_selection_ = Selected();
}

std::optional<int> SiteRows::RowAt(double y) const {
  // With rows 20 high and scrolled by 45, y = 10 gives 2.75, so row 2. The range is tested before
  // the cast, which would turn -0.5 into row 0.
  const double at = (y + vertical_->get_value()) / row_height_;
  if (at < 0 || at >= RowCount()) return std::nullopt;
  return static_cast<int>(at);
}

Gdk::Rectangle SiteRows::RowArea(int position) const {
  // Worked out in double, since position times height can exceed an int in a long list. A partly
  // hidden first row has a negative top, and floor takes -4.5 to -5 where a bare cast would give
  // -4.
  const double top = static_cast<double>(position) * row_height_ - vertical_->get_value();
  return {0, static_cast<int>(std::floor(top)), get_allocated_width(), row_height_};
}

void SiteRows::MeasureContent() {
  if (!layout_) layout_ = create_pango_layout("");
  layout_->set_text("Xg");
  int text_width = 0, text_height = 0;
  layout_->get_pixel_size(text_width, text_height);
  // One height serves every row, which is what lets positions be computed by multiplying and
  // dividing. It is at least 1 because RowAt, on_draw and the page keys divide by it.
  row_height_ = std::max(1, text_height + 2 * kRowPadding);
  // The marks take the same place in every row, as wide as the widest of them.
  text_left_ = kTextPadding;
  if (marks_.symbol) {
    layout_->set_text(kWidestMark);
    layout_->get_pixel_size(text_width, text_height);
    // A mark 10 wide puts the text at 4 + 10 + 4 = 18.
    text_left_ += text_width + kTextPadding;
  }

  // The longest entries in bytes, which the list keeps as they arrive.
  content_width_ = 0;
  for (const int position : list_.LongestEntries()) {
    layout_->set_text(DisplayText(RowText(position)));
    layout_->get_pixel_size(text_width, text_height);
    content_width_ =
        std::max(content_width_, static_cast<double>(text_left_ + text_width + kTextPadding));
  }
}

void SiteRows::UpdateAdjustments() {
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  // Keeps the scroll position within the content: 400 high in a window of 100, a value of 350
  // becomes 300. The upper end is never below the window's height, so content that fits leaves 0
  // as the only position.
  vertical_->configure(
      std::clamp(vertical_->get_value(), 0.0, std::max(0.0, ContentHeight() - height)), 0,
      std::max(ContentHeight(), height), row_height_,
      std::max<double>(row_height_, height - row_height_), height);
  horizontal_->configure(
      std::clamp(horizontal_->get_value(), 0.0, std::max(0.0, content_width_ - width)), 0,
      std::max(content_width_, width), 20, std::max(20.0, width - 20), width);
  content_changed_.emit();
}

void SiteRows::ScrollIntoSight(int position) {
  const double top = static_cast<double>(position) * row_height_;
  const double page = vertical_->get_page_size();
  if (page < row_height_) {
    // Not on the screen yet, or not at its size: an allocation that fits a row brings the entry
    // into sight.
    pending_sight_ = position;
    return;
  }
  pending_sight_.reset();
  // Scrolls no further than needed. With rows 20 high and a page of 100 at 0, row 7 ends at 160,
  // so the value becomes 60 and the row sits at the bottom edge; a row above the page goes to its
  // top.
  if (top < vertical_->get_value()) {
    vertical_->set_value(top);
  } else if (top + row_height_ > vertical_->get_value() + page) {
    vertical_->set_value(top + row_height_ - page);
  }
}

Glib::ustring SiteRows::DisplayText(std::string_view entry) {
  // One invalid byte replaces the whole entry, not just that character.
  Glib::ustring text{std::string(entry)};
  return text.validate() ? text : Glib::ustring("?");
}

bool SiteRows::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto style = get_style_context();
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  style->render_background(cr, 0, 0, width, height);
  const int count = RowCount();
  if (count == 0) return true;
  if (!layout_) layout_ = create_pango_layout("");

  const double left = horizontal_->get_value();
  // Rounds down so that a row cut by the top edge is drawn too: scrolled by 45 with rows 20 high,
  // drawing starts at row 2, whose top is at -5. The loop stops at the first row below the window,
  // so the cost does not grow with the list.
  const int first = std::max(0, static_cast<int>(vertical_->get_value() / row_height_));
  double widest = content_width_;
  for (int position = first; position < count; ++position) {
    const Gdk::Rectangle area = RowArea(position);
    if (area.get_y() >= height) break;
    // Saved and restored around each row, or the selected state would carry over to the rows after
    // it.
    style->context_save();
    if (Selected() == position || picked_.Contains(position)) {
      style->set_state(style->get_state() | Gtk::STATE_FLAG_SELECTED);
      style->render_background(cr, 0, area.get_y(), width, area.get_height());
    }
    if (marks_.symbol) {
      if (const std::string_view symbol = marks_.symbol(position); !symbol.empty()) {
        layout_->set_text(std::string(symbol));
        style->render_layout(cr, kTextPadding - left, area.get_y() + kRowPadding, layout_);
      }
    }
    layout_->set_text(DisplayText(RowText(position)));
    style->render_layout(cr, text_left_ - left, area.get_y() + kRowPadding, layout_);
    if ((Cursor() == position && has_focus()) || menu_target_ == position) {
      style->render_focus(cr, 0, area.get_y(), width, area.get_height());
    }
    style->context_restore();
    int text_width = 0, text_height = 0;
    layout_->get_pixel_size(text_width, text_height);
    widest = std::max(widest, static_cast<double>(text_left_ + text_width + kTextPadding));
  }
  if (widest > content_width_) {
    // An entry wider than the measured ones came into sight: the scroll bar follows after the
    // drawing, which must not change the adjustments it reads.
    content_width_ = widest;
    // One idle call is enough however many drawings come before it, as it reads the latest width.
    // Returning false disconnects it, so a later, wider row can schedule the next.
    if (!widen_.connected()) {
      widen_ = Glib::signal_idle().connect([this] {
        UpdateAdjustments();
        return false;
      });
    }
  }
  return true;
}

bool SiteRows::on_button_press_event(GdkEventButton* event) {
  // A double click also arrives as two plain presses; taking the extra double-press event as well
  // would toggle a Ctrl-picked row a third time.
  if (event->type != GDK_BUTTON_PRESS) return false;
  if (event->button == GDK_BUTTON_SECONDARY) {
    grab_focus();
    const std::optional<int> row = RowAt(event->y);
    ShowMenuTarget(row);
    menu_requested_.emit(row, reinterpret_cast<const GdkEvent*>(event));
    return true;
  }
  if (event->button != GDK_BUTTON_PRIMARY) return false;
  grab_focus();
  const auto position = RowAt(event->y);
  if (!position) return true;
  if (event->state & GDK_CONTROL_MASK) {
    picked_.Toggle(*position);
  } else if (event->state & GDK_SHIFT_MASK) {
    picked_.PickRun(Selected().value_or(*position), *position);
  } else {
    ClearPicks();
    ChooseRow(*position);
  }
  queue_draw();
  return true;
}

bool SiteRows::PickFromKeyboard(const GdkEventKey& event) {
  // The mask leaves out Caps Lock and Num Lock, which would otherwise make the comparisons below
  // fail.
  const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  const bool up = event.keyval == GDK_KEY_Up || event.keyval == GDK_KEY_KP_Up;
  const bool down = event.keyval == GDK_KEY_Down || event.keyval == GDK_KEY_KP_Down;
  const int count = RowCount();
  if (count == 0) return false;
  const int cursor = Cursor().value_or(0);
  if (modifiers == GDK_CONTROL_MASK && event.keyval == GDK_KEY_space) {
    picked_.Toggle(cursor);
  } else if ((modifiers == GDK_CONTROL_MASK || modifiers == GDK_SHIFT_MASK) && (up || down)) {
    cursor_ = std::clamp(cursor + (down ? 1 : -1), 0, count - 1);
    if (modifiers == GDK_SHIFT_MASK) {
      // The run from the selected entry to the ring, as Shift+click picks it.
      picked_.Clear();
      // Rebuilt from the selected entry each time, so that turning back shrinks the run: with
      // entry 5 selected and the ring moved from 8 to 7, the picks are 5 to 7.
      picked_.PickRun(Selected().value_or(*cursor_), *cursor_);
    }
    ScrollIntoSight(*cursor_);
  } else {
    return false;
  }
  queue_draw();
  return true;
}

bool SiteRows::TypeAhead(const std::string& text) {
  const int count = RowCount();
  if (count == 0 || text.empty()) return false;
  // Letters typed within a second of each other go together, as in GTK's lists.
  const gint64 now = g_get_monotonic_time();
  const bool more = now - typed_at_ < G_USEC_PER_SEC;
  typed_ = more ? typed_ + text : text;
  typed_at_ = now;
  const Glib::ustring wanted = Glib::ustring(typed_).casefold();
  // A new search starts after the selected entry; more letters may keep to it.
  const int start = Selected().value_or(-1) + (more ? 0 : 1);
  for (int step = 0; step < count; ++step) {
    // Wraps past the end: in a list of 10 with entry 9 selected, a new search starts at 10, which
    // becomes 0. Each row is tried once.
    const int position = ((start % count) + count + step) % count;
    // Enough of the label for the letters typed, cut between characters.
    const std::string_view whole = RowText(position);
    // Spares copying and folding long entries whole: two bytes typed look at no more than 16. The
    // cut then backs off any UTF-8 continuation byte, because half a character would make
    // DisplayText return "?".
    std::size_t cut = std::min(whole.size(), typed_.size() * 4 + 8);
    const auto continues = [&](std::size_t at) {
      return at < whole.size() && (static_cast<unsigned char>(whole[at]) & 0xC0) == 0x80;
    };
    while (cut > 0 && continues(cut)) --cut;
    const Glib::ustring label = DisplayText(whole.substr(0, cut));
    if (label.casefold().compare(0, wanted.size(), wanted) == 0) {
      ClearPicks();
      ChooseRow(position);
      return true;
    }
  }
  return true;  // nothing starts so: the letters are taken all the same
}

bool SiteRows::on_key_press_event(GdkEventKey* event) {
  // Comes first because the switch below ignores modifiers and would take Ctrl or Shift with an
  // arrow as a plain arrow, which selects and unpicks.
  if (PickFromKeyboard(*event)) return true;
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if ((modifiers & ~GDK_SHIFT_MASK) == 0) {
    const gunichar typed = gdk_keyval_to_unicode(event->keyval);
    // Arrow and page keys have no character and go on to the switch. A space continues a search
    // but cannot begin the first one.
    if (typed != 0 && g_unichar_isprint(typed) && !(typed == ' ' && typed_.empty())) {
      return TypeAhead(Glib::ustring(1, typed));
    }
  }
  const int count = RowCount();
  const int current = Selected().value_or(-1);
  // A page moves one row less than fits, so a row stays in view for orientation: 100 / 20 gives 5,
  // less 1 is 4. It is at least 1, so the key moves even in a tiny window.
  const int page_rows = std::max(1, static_cast<int>(vertical_->get_page_size() / row_height_) - 1);
  int target = current;
  switch (event->keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      target = std::max(0, current - 1);
      break;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      // With nothing selected, current is -1 and this gives the first row.
      target = current + 1;
      break;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      target = std::max(0, current - page_rows);
      break;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      target = current < 0 ? page_rows : current + page_rows;
      break;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      target = 0;
      break;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      target = count - 1;
      break;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      horizontal_->set_value(horizontal_->get_value() - horizontal_->get_step_increment());
      return true;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      horizontal_->set_value(horizontal_->get_value() + horizontal_->get_step_increment());
      return true;
    default:
      return Gtk::DrawingArea::on_key_press_event(event);
  }
  if (count > 0) {
    ClearPicks();
    // Targets past the end are cut to the last row here, since ChooseRow ignores a position
    // outside the list.
    ChooseRow(std::min(target, count - 1));
  }
  return true;
}

bool SiteRows::on_scroll_event(GdkEventScroll* event) {
  double dx = 0, dy = 0;
  switch (event->direction) {
    case GDK_SCROLL_SMOOTH:
      dx = event->delta_x;
      dy = event->delta_y;
      break;
    case GDK_SCROLL_UP:
      dy = -1;
      break;
    case GDK_SCROLL_DOWN:
      dy = 1;
      break;
    case GDK_SCROLL_LEFT:
      dx = -1;
      break;
    case GDK_SCROLL_RIGHT:
      dx = 1;
      break;
  }
  // Shift turns a wheel step sideways: dy = 1 becomes dx = 1.
  if (event->direction != GDK_SCROLL_SMOOTH && (event->state & GDK_SHIFT_MASK)) std::swap(dx, dy);
  // A wheel step scrolls as far as GTK's own scrolled views do.
  const auto scroll = [](const Glib::RefPtr<Gtk::Adjustment>& adjustment, double delta) {
    // The step grows more slowly than the window: a page of 1000 moves 100 a step.
    const double step = std::pow(adjustment->get_page_size(), 2.0 / 3.0);
    adjustment->set_value(std::clamp(adjustment->get_value() + delta * step,
                                     adjustment->get_lower(),
                                     adjustment->get_upper() - adjustment->get_page_size()));
  };
  if (dy != 0) scroll(vertical_, dy);
  if (dx != 0) scroll(horizontal_, dx);
  return true;
}

bool SiteRows::on_focus_in_event(GdkEventFocus* event) {
  queue_draw();
  return Gtk::DrawingArea::on_focus_in_event(event);
}

bool SiteRows::on_focus_out_event(GdkEventFocus* event) {
  queue_draw();
  return Gtk::DrawingArea::on_focus_out_event(event);
}

void SiteRows::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  // Needs the size that the base class has just stored, and sets the page size that
  // ScrollIntoSight reads next. If a row still does not fit, the position stays pending for a
  // later allocation.
  UpdateAdjustments();
  if (pending_sight_ && *pending_sight_ < RowCount()) ScrollIntoSight(*pending_sight_);
}

void SiteRows::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  layout_.reset();  // the font may have changed
  MeasureContent();
  UpdateAdjustments();
}

// ---------------------------------------------------------------------------------------------

SiteListView::SiteListView(const SiteList& list)
    : horizontal_(Gtk::Adjustment::create(0, 0, 0)),
      vertical_(Gtk::Adjustment::create(0, 0, 0)),
      rows_(list, horizontal_, vertical_),
      vertical_bar_(vertical_, Gtk::ORIENTATION_VERTICAL),
      horizontal_bar_(horizontal_, Gtk::ORIENTATION_HORIZONTAL) {
  set_shadow_type(Gtk::SHADOW_IN);
  rows_.set_hexpand(true);
  rows_.set_vexpand(true);
  grid_.attach(rows_, 0, 0);
  grid_.attach(vertical_bar_, 1, 0);
  grid_.attach(horizontal_bar_, 0, 1);
  add(grid_);
  grid_.show();
  rows_.show();
  // Keeps a show_all on an enclosing widget from showing the bars; ShowNeededScrollBars alone
  // decides.
  vertical_bar_.set_no_show_all(true);
  horizontal_bar_.set_no_show_all(true);
  rows_.signal_content_changed().connect(
      [this] { ShowNeededScrollBars(get_allocated_width(), get_allocated_height()); });
}

void SiteListView::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Frame::on_size_allocate(allocation);
  // What remains of the allocation is the frame's own border: 300 outside and 298 for the grid
  // leave 2.
  frame_width_ = allocation.get_width() - grid_.get_allocated_width();
  frame_height_ = allocation.get_height() - grid_.get_allocated_height();
  ShowNeededScrollBars(allocation.get_width(), allocation.get_height());
}

void SiteListView::ShowNeededScrollBars(int width, int height) {
  // Decided from the frame's whole size, which showing a bar does not change, so that the bars
  // settle at once.
  int minimum = 0, natural = 0;
  vertical_bar_.get_preferred_width(minimum, natural);
  const int bar_width = natural;
  horizontal_bar_.get_preferred_height(minimum, natural);
  const int bar_height = natural;
  const double inner_width = width - frame_width_;
  const double inner_height = height - frame_height_;
  bool vertical = rows_.ContentHeight() > inner_height;
  const bool horizontal = rows_.ContentWidth() > inner_width - (vertical ? bar_width : 0);
  // A horizontal bar takes height and can make the vertical one necessary. Content 98 high fits an
  // inner height of 98, but not the 83 left by a bar of 15. The horizontal bar is needed already,
  // so no third test follows.
  if (horizontal && !vertical) vertical = rows_.ContentHeight() > inner_height - bar_height;
  if (vertical_bar_.get_visible() != vertical) vertical_bar_.set_visible(vertical);
  if (horizontal_bar_.get_visible() != horizontal) horizontal_bar_.set_visible(horizontal);
}

}  // namespace pelterra::app
