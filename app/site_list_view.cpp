#include "app/site_list_view.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace pelterra::app {
namespace {

constexpr int kRowPadding = 2;   // above and below an entry's text
constexpr int kTextPadding = 4;  // left and right of it
// The entries measured for the horizontal scroll bar when the list changes: the longest in bytes,
// which are the widest in all but odd cases. Rows drawn wider than that widen it as they show.
constexpr std::size_t kMeasuredEntries = 16;

// ---------------------------------------------------------------------------------------------
// What assistive technologies see: the rows as a table of one column, whose cells are made as
// they are asked for and kept until the entries change. A cell of entries that changed is
// defunct.

SiteRows* RowsOf(GtkWidget* widget) {
  return widget ? dynamic_cast<SiteRows*>(Glib::wrap(widget, false)) : nullptr;
}

struct RowAccessible {
  AtkObject parent;
  GtkWidget* widget;  // weak: null once the rows are gone
  int position;
  bool defunct;
  gchar* name;
};
struct RowAccessibleClass {
  AtkObjectClass parent_class;
};

void row_accessible_component_init(AtkComponentIface* iface);
G_DEFINE_TYPE_WITH_CODE(RowAccessible, row_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, row_accessible_component_init))

SiteRows* RowsOfCell(RowAccessible* cell) { return cell->defunct ? nullptr : RowsOf(cell->widget); }

void row_accessible_init(RowAccessible* cell) {
  cell->widget = nullptr;
  cell->position = 0;
  cell->defunct = false;
  cell->name = nullptr;
  ATK_OBJECT(cell)->role = ATK_ROLE_TABLE_CELL;
}

void row_accessible_finalize(GObject* object) {
  auto* cell = reinterpret_cast<RowAccessible*>(object);
  if (cell->widget)
    g_object_remove_weak_pointer(G_OBJECT(cell->widget),
                                 reinterpret_cast<gpointer*>(&cell->widget));
  g_free(cell->name);
  G_OBJECT_CLASS(row_accessible_parent_class)->finalize(object);
}

const gchar* row_accessible_get_name(AtkObject* object) {
  auto* cell = reinterpret_cast<RowAccessible*>(object);
  if (object->name) return object->name;
  SiteRows* rows = RowsOfCell(cell);
  if (!rows || cell->position >= rows->RowCount()) return nullptr;
  g_free(cell->name);
  const Glib::ustring text{std::string(rows->RowText(cell->position))};
  cell->name = g_strdup(text.validate() ? text.c_str() : "?");
  return cell->name;
}

gint row_accessible_get_index_in_parent(AtkObject* object) {
  return reinterpret_cast<RowAccessible*>(object)->position;
}

AtkStateSet* row_accessible_ref_state_set(AtkObject* object) {
  auto* cell = reinterpret_cast<RowAccessible*>(object);
  AtkStateSet* states = atk_state_set_new();
  SiteRows* rows = RowsOfCell(cell);
  if (!rows || cell->position >= rows->RowCount()) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  for (AtkStateType state :
       {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SELECTABLE,
        ATK_STATE_FOCUSABLE, ATK_STATE_TRANSIENT, ATK_STATE_SINGLE_LINE}) {
    atk_state_set_add_state(states, state);
  }
  const Gdk::Rectangle area = rows->RowArea(cell->position);
  if (rows->get_mapped() && area.get_y() + area.get_height() > 0 &&
      area.get_y() < rows->get_allocated_height()) {
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
  }
  if (rows->Selected() == cell->position) {
    atk_state_set_add_state(states, ATK_STATE_SELECTED);
    if (rows->has_focus()) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  }
  return states;
}

void row_accessible_class_init(RowAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = row_accessible_finalize;
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->get_name = row_accessible_get_name;
  atk_class->get_index_in_parent = row_accessible_get_index_in_parent;
  atk_class->ref_state_set = row_accessible_ref_state_set;
}

void row_accessible_get_extents(AtkComponent* component, gint* x, gint* y, gint* width,
                                gint* height, AtkCoordType coord_type) {
  *x = *y = *width = *height = 0;
  SiteRows* rows = RowsOfCell(reinterpret_cast<RowAccessible*>(component));
  if (!rows || !rows->get_window()) return;
  const Gdk::Rectangle area = rows->RowArea(reinterpret_cast<RowAccessible*>(component)->position);
  int origin_x = 0, origin_y = 0;
  if (coord_type == ATK_XY_SCREEN) {
    rows->get_window()->get_origin(origin_x, origin_y);
  } else if (coord_type == ATK_XY_WINDOW) {
    rows->translate_coordinates(*rows->get_toplevel(), 0, 0, origin_x, origin_y);
  }
  *x = origin_x + area.get_x();
  *y = origin_y + area.get_y();
  *width = area.get_width();
  *height = area.get_height();
}

gboolean row_accessible_grab_focus(AtkComponent* component) {
  auto* cell = reinterpret_cast<RowAccessible*>(component);
  SiteRows* rows = RowsOfCell(cell);
  if (!rows) return FALSE;
  rows->grab_focus();
  rows->ChooseRow(cell->position);
  return TRUE;
}

void row_accessible_component_init(AtkComponentIface* iface) {
  iface->get_extents = row_accessible_get_extents;
  iface->grab_focus = row_accessible_grab_focus;
}

struct ListAccessible {
  GtkWidgetAccessible parent;
  std::map<int, AtkObject*>* cells;  // owned, each with a reference
};
struct ListAccessibleClass {
  GtkWidgetAccessibleClass parent_class;
};

void list_accessible_selection_init(AtkSelectionIface* iface);
void list_accessible_table_init(AtkTableIface* iface);
G_DEFINE_TYPE_WITH_CODE(ListAccessible, list_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, list_accessible_selection_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, list_accessible_table_init))

SiteRows* RowsOfList(gpointer accessible) {
  return RowsOf(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
}

void list_accessible_init(ListAccessible* list) { list->cells = new std::map<int, AtkObject*>; }

void DropCells(ListAccessible* list) {
  for (auto& [position, cell] : *list->cells) {
    reinterpret_cast<RowAccessible*>(cell)->defunct = true;
    atk_object_notify_state_change(cell, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(cell);
  }
  list->cells->clear();
}

void list_accessible_finalize(GObject* object) {
  auto* list = reinterpret_cast<ListAccessible*>(object);
  DropCells(list);
  delete list->cells;
  G_OBJECT_CLASS(list_accessible_parent_class)->finalize(object);
}

void list_accessible_initialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(list_accessible_parent_class)->initialize(object, data);
  object->role = ATK_ROLE_TABLE;
}

gint list_accessible_get_n_children(AtkObject* object) {
  SiteRows* rows = RowsOfList(object);
  return rows ? rows->RowCount() : 0;
}

AtkObject* list_accessible_ref_child(AtkObject* object, gint position) {
  SiteRows* rows = RowsOfList(object);
  if (!rows || position < 0 || position >= rows->RowCount()) return nullptr;
  auto* list = reinterpret_cast<ListAccessible*>(object);
  AtkObject*& cell = (*list->cells)[position];
  if (!cell) {
    auto* row = static_cast<RowAccessible*>(g_object_new(row_accessible_get_type(), nullptr));
    row->widget = GTK_WIDGET(rows->gobj());
    g_object_add_weak_pointer(G_OBJECT(row->widget), reinterpret_cast<gpointer*>(&row->widget));
    row->position = position;
    cell = ATK_OBJECT(row);
    atk_object_set_parent(cell, object);
  }
  return ATK_OBJECT(g_object_ref(cell));
}

AtkStateSet* list_accessible_ref_state_set(AtkObject* object) {
  AtkStateSet* states = ATK_OBJECT_CLASS(list_accessible_parent_class)->ref_state_set(object);
  atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
  return states;
}

void list_accessible_widget_unset(GtkAccessible* accessible) {
  // The cells refer to the table: let both go with the rows.
  DropCells(reinterpret_cast<ListAccessible*>(accessible));
  if (auto unset = GTK_ACCESSIBLE_CLASS(list_accessible_parent_class)->widget_unset) {
    unset(accessible);
  }
}

void list_accessible_class_init(ListAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = list_accessible_finalize;
  GTK_ACCESSIBLE_CLASS(klass)->widget_unset = list_accessible_widget_unset;
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->initialize = list_accessible_initialize;
  atk_class->get_n_children = list_accessible_get_n_children;
  atk_class->ref_child = list_accessible_ref_child;
  atk_class->ref_state_set = list_accessible_ref_state_set;
}

gboolean Choose(AtkObject* object, gint position) {
  SiteRows* rows = RowsOfList(object);
  if (!rows || position < 0 || position >= rows->RowCount()) return FALSE;
  rows->ChooseRow(position);
  return TRUE;
}

bool IsSelected(AtkObject* object, gint position) {
  SiteRows* rows = RowsOfList(object);
  return rows && rows->Selected() == position;
}

gboolean list_accessible_add_selection(AtkSelection* selection, gint position) {
  return Choose(ATK_OBJECT(selection), position);
}
gboolean list_accessible_clear_selection(AtkSelection*) { return FALSE; }  // a list box cannot
gboolean list_accessible_remove_selection(AtkSelection*, gint) { return FALSE; }
gboolean list_accessible_select_all(AtkSelection*) { return FALSE; }
gint list_accessible_get_selection_count(AtkSelection* selection) {
  SiteRows* rows = RowsOfList(selection);
  return rows && rows->Selected() ? 1 : 0;
}
gboolean list_accessible_is_child_selected(AtkSelection* selection, gint position) {
  return IsSelected(ATK_OBJECT(selection), position);
}
AtkObject* list_accessible_ref_selection(AtkSelection* selection, gint i) {
  SiteRows* rows = RowsOfList(selection);
  if (i != 0 || !rows || !rows->Selected()) return nullptr;
  return list_accessible_ref_child(ATK_OBJECT(selection), *rows->Selected());
}

void list_accessible_selection_init(AtkSelectionIface* iface) {
  iface->add_selection = list_accessible_add_selection;
  iface->clear_selection = list_accessible_clear_selection;
  iface->remove_selection = list_accessible_remove_selection;
  iface->select_all_selection = list_accessible_select_all;
  iface->get_selection_count = list_accessible_get_selection_count;
  iface->is_child_selected = list_accessible_is_child_selected;
  iface->ref_selection = list_accessible_ref_selection;
}

AtkObject* list_accessible_ref_at(AtkTable* table, gint row, gint column) {
  return column == 0 ? list_accessible_ref_child(ATK_OBJECT(table), row) : nullptr;
}
gint list_accessible_get_index_at(AtkTable*, gint row, gint column) {
  return column == 0 ? row : -1;
}
gint list_accessible_get_column_at_index(AtkTable*, gint) { return 0; }
gint list_accessible_get_row_at_index(AtkTable*, gint index) { return index; }
gint list_accessible_get_n_columns(AtkTable*) { return 1; }
gint list_accessible_get_n_rows(AtkTable* table) {
  return list_accessible_get_n_children(ATK_OBJECT(table));
}
gboolean list_accessible_is_row_selected(AtkTable* table, gint row) {
  return IsSelected(ATK_OBJECT(table), row);
}
gboolean list_accessible_is_selected(AtkTable* table, gint row, gint column) {
  return column == 0 && IsSelected(ATK_OBJECT(table), row);
}
gint list_accessible_get_selected_rows(AtkTable* table, gint** selected) {
  SiteRows* rows = RowsOfList(table);
  if (!rows || !rows->Selected()) return 0;
  if (selected) {
    *selected = g_new(gint, 1);
    (*selected)[0] = *rows->Selected();
  }
  return 1;
}
gboolean list_accessible_add_row_selection(AtkTable* table, gint row) {
  return Choose(ATK_OBJECT(table), row);
}
gboolean list_accessible_remove_row_selection(AtkTable*, gint) { return FALSE; }

void list_accessible_table_init(AtkTableIface* iface) {
  iface->ref_at = list_accessible_ref_at;
  iface->get_index_at = list_accessible_get_index_at;
  iface->get_column_at_index = list_accessible_get_column_at_index;
  iface->get_row_at_index = list_accessible_get_row_at_index;
  iface->get_n_columns = list_accessible_get_n_columns;
  iface->get_n_rows = list_accessible_get_n_rows;
  iface->is_row_selected = list_accessible_is_row_selected;
  iface->is_selected = list_accessible_is_selected;
  iface->get_selected_rows = list_accessible_get_selected_rows;
  iface->add_row_selection = list_accessible_add_row_selection;
  iface->remove_row_selection = list_accessible_remove_row_selection;
}

// The rows' accessible, made on first need (GTK makes it for every widget that is asked).
ListAccessible* AccessibleOf(SiteRows& rows) {
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(rows.gobj()));
  return G_TYPE_CHECK_INSTANCE_TYPE(accessible, list_accessible_get_type())
             ? reinterpret_cast<ListAccessible*>(accessible)
             : nullptr;
}

void TellEntriesChanged(SiteRows& rows) {
  ListAccessible* list = AccessibleOf(rows);
  if (!list) return;
  DropCells(list);
  g_signal_emit_by_name(list, "model-changed");
  g_signal_emit_by_name(list, "visible-data-changed");
}

void TellSelectionChanged(SiteRows& rows, std::optional<int> before) {
  ListAccessible* list = AccessibleOf(rows);
  if (!list) return;
  const std::optional<int> now = rows.Selected();
  if (before && list->cells->count(*before)) {
    atk_object_notify_state_change(list->cells->at(*before), ATK_STATE_SELECTED, FALSE);
  }
  g_signal_emit_by_name(list, "selection-changed");
  if (!now) return;
  AtkObject* cell = list_accessible_ref_child(ATK_OBJECT(list), *now);
  if (!cell) return;
  atk_object_notify_state_change(cell, ATK_STATE_SELECTED, TRUE);
  if (rows.has_focus()) {
    atk_object_notify_state_change(cell, ATK_STATE_FOCUSED, TRUE);
    g_signal_emit_by_name(list, "active-descendant-changed", cell);
  }
  g_object_unref(cell);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

SiteRows::SiteRows(const SiteList& list, Glib::RefPtr<Gtk::Adjustment> horizontal,
                   Glib::RefPtr<Gtk::Adjustment> vertical)
    : Glib::ObjectBase("PelterraSiteRows"),
      list_(list),
      horizontal_(std::move(horizontal)),
      vertical_(std::move(vertical)) {
  // This class's own type, so that no other drawing area takes the list's accessible.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(gobj()), list_accessible_get_type());
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK | Gdk::SCROLL_MASK |
             Gdk::SMOOTH_SCROLL_MASK | Gdk::FOCUS_CHANGE_MASK);
  get_style_context()->add_class(GTK_STYLE_CLASS_VIEW);
  horizontal_->signal_value_changed().connect([this] { queue_draw(); });
  vertical_->signal_value_changed().connect([this] { queue_draw(); });
}

void SiteRows::EntriesChanged() {
  pending_sight_.reset();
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
  if (Selected() != position) user_selected_.emit(position);
  ScrollIntoSight(position);
  queue_draw();
  SelectionShown();
}

void SiteRows::SelectionShown() {
  if (Selected() == shown_selection_) return;
  TellSelectionChanged(*this, shown_selection_);
  shown_selection_ = Selected();
}

std::optional<int> SiteRows::RowAt(double y) const {
  const double at = (y + vertical_->get_value()) / row_height_;
  if (at < 0 || at >= RowCount()) return std::nullopt;
  return static_cast<int>(at);
}

Gdk::Rectangle SiteRows::RowArea(int position) const {
  const double top = static_cast<double>(position) * row_height_ - vertical_->get_value();
  return {0, static_cast<int>(std::floor(top)), get_allocated_width(), row_height_};
}

void SiteRows::MeasureContent() {
  if (!layout_) layout_ = create_pango_layout("");
  layout_->set_text("Xg");
  int text_width = 0, text_height = 0;
  layout_->get_pixel_size(text_width, text_height);
  row_height_ = std::max(1, text_height + 2 * kRowPadding);

  // The longest entries in bytes, without sorting the whole list.
  std::vector<std::pair<std::size_t, int>> longest;  // (length, position), a min-heap
  const auto shorter = [](const auto& a, const auto& b) { return a.first > b.first; };
  for (int i = 0; i < RowCount(); ++i) {
    const std::size_t length = RowText(i).size();
    if (longest.size() < kMeasuredEntries) {
      longest.emplace_back(length, i);
      std::push_heap(longest.begin(), longest.end(), shorter);
    } else if (length > longest.front().first) {
      std::pop_heap(longest.begin(), longest.end(), shorter);
      longest.back() = {length, i};
      std::push_heap(longest.begin(), longest.end(), shorter);
    }
  }
  content_width_ = 0;
  for (const auto& [length, position] : longest) {
    layout_->set_text(DisplayText(RowText(position)));
    layout_->get_pixel_size(text_width, text_height);
    content_width_ = std::max(content_width_, static_cast<double>(text_width + 2 * kTextPadding));
  }
}

void SiteRows::UpdateAdjustments() {
  const double width = get_allocated_width();
  const double height = get_allocated_height();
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
  if (top < vertical_->get_value()) {
    vertical_->set_value(top);
  } else if (top + row_height_ > vertical_->get_value() + page) {
    vertical_->set_value(top + row_height_ - page);
  }
}

Glib::ustring SiteRows::DisplayText(std::string_view entry) {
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
  const int first = std::max(0, static_cast<int>(vertical_->get_value() / row_height_));
  double widest = content_width_;
  for (int position = first; position < count; ++position) {
    const Gdk::Rectangle area = RowArea(position);
    if (area.get_y() >= height) break;
    style->context_save();
    if (Selected() == position) {
      style->set_state(style->get_state() | Gtk::STATE_FLAG_SELECTED);
      style->render_background(cr, 0, area.get_y(), width, area.get_height());
    }
    layout_->set_text(DisplayText(RowText(position)));
    style->render_layout(cr, kTextPadding - left, area.get_y() + kRowPadding, layout_);
    if (Selected() == position && has_focus()) {
      style->render_focus(cr, 0, area.get_y(), width, area.get_height());
    }
    style->context_restore();
    int text_width = 0, text_height = 0;
    layout_->get_pixel_size(text_width, text_height);
    widest = std::max(widest, static_cast<double>(text_width + 2 * kTextPadding));
  }
  if (widest > content_width_) {
    // An entry wider than the measured ones came into sight: the scroll bar follows after the
    // drawing, which must not change the adjustments it reads.
    content_width_ = widest;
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
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return false;
  grab_focus();
  if (const auto position = RowAt(event->y)) ChooseRow(*position);
  return true;
}

bool SiteRows::on_key_press_event(GdkEventKey* event) {
  const int count = RowCount();
  const int current = Selected().value_or(-1);
  const int page_rows = std::max(1, static_cast<int>(vertical_->get_page_size() / row_height_) - 1);
  int target = current;
  switch (event->keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      target = std::max(0, current - 1);
      break;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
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
  if (count > 0) ChooseRow(std::min(target, count - 1));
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
  if (event->direction != GDK_SCROLL_SMOOTH && (event->state & GDK_SHIFT_MASK)) std::swap(dx, dy);
  // A wheel step scrolls as far as GTK's own scrolled views do.
  const auto scroll = [](const Glib::RefPtr<Gtk::Adjustment>& adjustment, double delta) {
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
  vertical_bar_.set_no_show_all(true);
  horizontal_bar_.set_no_show_all(true);
  rows_.signal_content_changed().connect(
      [this] { ShowNeededScrollBars(get_allocated_width(), get_allocated_height()); });
}

void SiteListView::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Frame::on_size_allocate(allocation);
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
  if (horizontal && !vertical) vertical = rows_.ContentHeight() > inner_height - bar_height;
  if (vertical_bar_.get_visible() != vertical) vertical_bar_.set_visible(vertical);
  if (horizontal_bar_.get_visible() != horizontal) horizontal_bar_.set_visible(horizontal);
}

}  // namespace pelterra::app
