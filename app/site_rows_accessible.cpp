/*
 * Shows the site rows to assistive technologies through ATK as a one-column table. The table's
 * accessible makes a cell when a row is first asked for and keeps it in a map by position; the
 * cell holds only that position and a weak pointer to the widget, and asks the rows for text,
 * state and area at each call. Requests to choose a row go back to the rows through ChooseRow. In
 * the other direction, the Tell functions announce changes, and must be called after the rows have
 * changed. DropCells retires the cells when the entries change or the widget goes.
 */
#include "app/site_rows_accessible.h"

#include <gtk/gtk-a11y.h>

#include <map>

#include "app/site_list_view.h"

namespace pelterra::app {
namespace {

SiteRows* RowsOf(GtkWidget* widget) {
  // Passing false takes no extra reference, so the result is borrowed. The dynamic_cast turns a
  // widget that is not a SiteRows into null, which callers treat like a widget that is gone.
  return widget ? dynamic_cast<SiteRows*>(Glib::wrap(widget, false)) : nullptr;
}

struct RowAccessible {
  // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
  // parent, and the casts below rely on that.
  AtkObject parent;
  GtkWidget* widget;  // weak: null once the rows are gone
  // Row number from 0, fixed when the cell is made; it means nothing once the entries change,
  // which is why such cells become defunct.
  int position;
  // Set by DropCells and not cleared again; a client may still hold the cell after that, and
  // RowsOfCell then gives null.
  bool defunct;
  // Owned copies of the last answers. ATK's getters return strings that the caller does not free,
  // so the cell has to keep them until the next call or its end.
  gchar* name;
  gchar* description;
};
struct RowAccessibleClass {
  AtkObjectClass parent_class;
};

// Declared ahead because the type macro below refers to it.
void row_accessible_component_init(AtkComponentIface* iface);
G_DEFINE_TYPE_WITH_CODE(RowAccessible, row_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, row_accessible_component_init))

SiteRows* RowsOfCell(RowAccessible* cell) { return cell->defunct ? nullptr : RowsOf(cell->widget); }

void row_accessible_init(RowAccessible* cell) {
  cell->widget = nullptr;
  cell->position = 0;
  cell->defunct = false;
  cell->name = nullptr;
  cell->description = nullptr;
  ATK_OBJECT(cell)->role = ATK_ROLE_TABLE_CELL;
}

void row_accessible_finalize(GObject* object) {
  auto* cell = reinterpret_cast<RowAccessible*>(object);
  // The weak pointer is registered by the address of this field; left in place, GObject would
  // write null into freed memory when the widget goes later.
  if (cell->widget)
    g_object_remove_weak_pointer(G_OBJECT(cell->widget),
                                 reinterpret_cast<gpointer*>(&cell->widget));
  g_free(cell->name);
  g_free(cell->description);
  G_OBJECT_CLASS(row_accessible_parent_class)->finalize(object);
}

const gchar* row_accessible_get_name(AtkObject* object) {
  auto* cell = reinterpret_cast<RowAccessible*>(object);
  // A name set explicitly with atk_object_set_name takes precedence over the entry's text.
  if (object->name) return object->name;
  SiteRows* rows = RowsOfCell(cell);
  if (!rows || cell->position >= rows->RowCount()) return nullptr;
  g_free(cell->name);
  const Glib::ustring text{std::string(rows->RowText(cell->position))};
  // ATK strings must be UTF-8, so an entry with invalid bytes is announced as "?".
  cell->name = g_strdup(text.validate() ? text.c_str() : "?");
  return cell->name;
}

// The entry's state in the campaign, which changes as the user works: asked each time.
const gchar* row_accessible_get_description(AtkObject* object) {
  auto* cell = reinterpret_cast<RowAccessible*>(object);
  SiteRows* rows = RowsOfCell(cell);
  if (!rows || cell->position >= rows->RowCount()) return nullptr;
  g_free(cell->description);
  cell->description = g_strdup(rows->RowDescription(cell->position).c_str());
  return cell->description;
}

gint row_accessible_get_index_in_parent(AtkObject* object) {
  // With one column, the index among the table's children is the row itself.
  return reinterpret_cast<RowAccessible*>(object)->position;
}

AtkStateSet* row_accessible_ref_state_set(AtkObject* object) {
  auto* cell = reinterpret_cast<RowAccessible*>(object);
  AtkStateSet* states = atk_state_set_new();
  SiteRows* rows = RowsOfCell(cell);
  // A cell without a live row reports DEFUNCT and nothing else, so that a client holding it knows
  // to let it go.
  if (!rows || cell->position >= rows->RowCount()) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  // States that hold for every live row. TRANSIENT goes with the table's MANAGES_DESCENDANTS:
  // clients should not keep these cells but ask again.
  for (AtkStateType state :
       {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SELECTABLE,
        ATK_STATE_FOCUSABLE, ATK_STATE_TRANSIENT, ATK_STATE_SINGLE_LINE}) {
    atk_state_set_add_state(states, state);
  }
  const Gdk::Rectangle area = rows->RowArea(cell->position);
  // Showing means that at least one pixel row lies inside the widget: a row 20 high at y -10 ends
  // at 10 and shows, while at y -20 it ends at 0 and does not.
  if (rows->get_mapped() && area.get_y() + area.get_height() > 0 &&
      area.get_y() < rows->get_allocated_height()) {
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
  }
  // Selected() is an optional; when nothing is selected it equals no position.
  if (rows->Selected() == cell->position) {
    atk_state_set_add_state(states, ATK_STATE_SELECTED);
    if (rows->has_focus()) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  }
  // Picked for the context menu's commands.
  if (rows->picked().Contains(cell->position)) atk_state_set_add_state(states, ATK_STATE_CHECKED);
  return states;
}

void row_accessible_class_init(RowAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = row_accessible_finalize;
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->get_name = row_accessible_get_name;
  atk_class->get_description = row_accessible_get_description;
  atk_class->get_index_in_parent = row_accessible_get_index_in_parent;
  atk_class->ref_state_set = row_accessible_ref_state_set;
}

void row_accessible_get_extents(AtkComponent* component, gint* x, gint* y, gint* width,
                                gint* height, AtkCoordType coord_type) {
  *x = *y = *width = *height = 0;
  SiteRows* rows = RowsOfCell(reinterpret_cast<RowAccessible*>(component));
  // Before the widget has a window there is no origin to measure from, so the extents stay all
  // zero.
  if (!rows || !rows->get_window()) return;
  const Gdk::Rectangle area = rows->RowArea(reinterpret_cast<RowAccessible*>(component)->position);
  int origin_x = 0, origin_y = 0;
  // The origin is where the rows' own corner lies in the coordinates asked for: the screen or the
  // toplevel window. For another coordinate type it stays 0,0, and the area is relative to the
  // rows.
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
  // Focus is taken before the row is chosen, because TellSelectionChanged reports a focused cell
  // only if the rows have the focus by then.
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
  // Keyed by row position. It is a pointer because GObject allocates the instance as plain memory
  // and runs no C++ constructor or destructor: init creates the map and finalize deletes it.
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
  // The widget is null once GTK has detached it from the accessible, and RowsOf passes that on as
  // null.
  return RowsOf(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
}

void list_accessible_init(ListAccessible* list) { list->cells = new std::map<int, AtkObject*>; }

// Gives up the map's reference to each cell. A cell that a client still holds lives on, but
// answers as defunct. The flag is set before the notification, so that a listener which asks for
// the state at once already gets DEFUNCT. Calling it with an empty map does nothing.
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
  // The parent class goes first, so that nothing it sets up replaces the role given here.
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
  // Looking up a missing position inserts a null slot, which is filled below; the range check
  // above keeps slots from being made for rows that do not exist.
  AtkObject*& cell = (*list->cells)[position];
  if (!cell) {
    auto* row = static_cast<RowAccessible*>(g_object_new(row_accessible_get_type(), nullptr));
    row->widget = GTK_WIDGET(rows->gobj());
    // GObject sets the field to null when the widget is finalized, so a cell that outlives the
    // rows finds null instead of a stale pointer.
    g_object_add_weak_pointer(G_OBJECT(row->widget), reinterpret_cast<gpointer*>(&row->widget));
    row->position = position;
    cell = ATK_OBJECT(row);
    // The cell takes a reference to the table as its parent while the map holds one to the cell;
    // this cycle lasts until DropCells clears the map.
    atk_object_set_parent(cell, object);
  }
  // The map keeps the reference from creation; the caller gets one of its own and must release it.
  return ATK_OBJECT(g_object_ref(cell));
}

AtkStateSet* list_accessible_ref_state_set(AtkObject* object) {
  AtkStateSet* states = ATK_OBJECT_CLASS(list_accessible_parent_class)->ref_state_set(object);
  // Tells clients to follow active-descendant-changed for the current row instead of tracking
  // every child.
  atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
  return states;
}

void list_accessible_widget_unset(GtkAccessible* accessible) {
  // The cells refer to the table: let both go with the rows.
  DropCells(reinterpret_cast<ListAccessible*>(accessible));
  // The parent class may leave this handler unset, hence the test before the call.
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

// Serves both the selection and the table interface. A position outside the rows, or rows that are
// gone, gives FALSE and changes nothing.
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
  // At most one row is selected at a time, so the count is 0 or 1.
  return rows && rows->Selected() ? 1 : 0;
}
gboolean list_accessible_is_child_selected(AtkSelection* selection, gint position) {
  return IsSelected(ATK_OBJECT(selection), position);
}
AtkObject* list_accessible_ref_selection(AtkSelection* selection, gint i) {
  SiteRows* rows = RowsOfList(selection);
  // Here i counts among the selected rows and is not a row number: with row 7 selected, 0 gives
  // the cell of row 7 and 1 gives null.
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
  // Row and index are the same number in a single column: row 5, column 0 is index 5, while row 5,
  // column 1 does not exist and gives -1.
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
  // A caller that wants only the count may pass null. Otherwise the array is allocated here and
  // the caller releases it with g_free.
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
  // Slots not listed, such as those for column selection and captions, stay null; ATK's wrapper
  // functions then return their defaults.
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
  // An accessible of another type has no cell map, so it gives null and the Tell functions then do
  // nothing.
  return G_TYPE_CHECK_INSTANCE_TYPE(accessible, list_accessible_get_type())
             ? reinterpret_cast<ListAccessible*>(accessible)
             : nullptr;
}

}  // namespace

void TellEntriesChanged(SiteRows& rows) {
  ListAccessible* list = AccessibleOf(rows);
  if (!list) return;
  // Cells are dropped before the signals, so that a listener asking for a child while it handles
  // them gets a new cell for the new entries.
  DropCells(list);
  g_signal_emit_by_name(list, "model-changed");
  g_signal_emit_by_name(list, "visible-data-changed");
}

void TellSelectionChanged(SiteRows& rows, std::optional<int> before) {
  ListAccessible* list = AccessibleOf(rows);
  if (!list) return;
  // Read from the rows, so the new selection must already be in place when this is called.
  const std::optional<int> now = rows.Selected();
  // Only a cell that was made before is told that it lost the selection; no client can hold one
  // that was never asked for.
  if (before && list->cells->count(*before)) {
    atk_object_notify_state_change(list->cells->at(*before), ATK_STATE_SELECTED, FALSE);
  }
  g_signal_emit_by_name(list, "selection-changed");
  if (!now) return;
  // Makes the cell if needed, since the signals below must carry one; the reference returned is
  // released at the end.
  AtkObject* cell = list_accessible_ref_child(ATK_OBJECT(list), *now);
  if (!cell) return;
  atk_object_notify_state_change(cell, ATK_STATE_SELECTED, TRUE);
  // Without the focus, a moved selection is not reported as focus, which would draw a screen
  // reader away from the widget in use.
  if (rows.has_focus()) {
    atk_object_notify_state_change(cell, ATK_STATE_FOCUSED, TRUE);
    g_signal_emit_by_name(list, "active-descendant-changed", cell);
  }
  g_object_unref(cell);
}

GType SiteRowsAccessibleType() { return list_accessible_get_type(); }

}  // namespace pelterra::app
