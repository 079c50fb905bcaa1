// Whether the texts of a window show whole: checks for tests on a real display.
#pragma once

#include <gtkmm.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pelterra::test_support {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Overlaps(const Rect& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};

inline Rect AllocationOf(Gtk::Widget& widget) {
  const Gtk::Allocation a = widget.get_allocation();
  return {a.get_x(), a.get_y(), a.get_width(), a.get_height()};
}

inline std::string NameOf(Gtk::Widget& widget) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return "\"" + label->get_text() + "\"";
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) return "\"" + button->get_label() + "\"";
  auto accessible = widget.get_accessible();
  return accessible && !accessible->get_name().empty() ? accessible->get_name()
                                                       : G_OBJECT_TYPE_NAME(widget.gobj());
}

// The widget that holds `widget` in a fixed arrangement (a Gtk::Fixed or Gtk::Layout), and the
// arrangement: `widget` itself for a label placed directly, a button for its caption.
inline std::pair<Gtk::Widget*, Gtk::Container*> PlacedAncestor(Gtk::Widget& widget) {
  Gtk::Widget* placed = &widget;
  for (Gtk::Widget* parent = widget.get_parent(); parent; parent = parent->get_parent()) {
    if (dynamic_cast<Gtk::Fixed*>(parent) || dynamic_cast<Gtk::Layout*>(parent)) {
      return {placed, dynamic_cast<Gtk::Container*>(parent)};
    }
    placed = parent;
  }
  return {nullptr, nullptr};
}

inline void CollectLabels(Gtk::Widget& root, std::vector<Gtk::Label*>& labels) {
  if (!root.get_mapped()) return;
  if (auto* label = dynamic_cast<Gtk::Label*>(&root)) labels.push_back(label);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) CollectLabels(*child, labels);
  }
}

// What keeps the texts under `root` from showing whole: a label (a button's caption too)
// cut with an ellipsis, given less room than its text needs, wrapped onto more lines than its
// height holds, or drawn where another control of its window lies.
inline std::vector<std::string> TextsNotShownWhole(Gtk::Widget& root) {
  std::vector<Gtk::Label*> labels;
  CollectLabels(root, labels);
  std::vector<std::string> problems;
  for (Gtk::Label* label : labels) {
    if (label->get_text().empty()) continue;
    const std::string name = NameOf(*label);
    const int width = label->get_allocated_width(), height = label->get_allocated_height();
    int minimum = 0, natural_width = 0, natural_height = 0;
    label->get_preferred_width(minimum, natural_width);
    if (label->get_layout()->is_ellipsized()) problems.push_back(name + " ends in an ellipsis");
    if (label->get_line_wrap()) {
      label->get_preferred_height_for_width(width, minimum, natural_height);
      if (natural_height > height) {
        std::ostringstream problem;
        problem << name << " needs " << natural_height << " px of height, has " << height;
        problems.push_back(problem.str());
      }
    } else {
      label->get_preferred_height(minimum, natural_height);
      if (natural_width > width) {
        std::ostringstream problem;
        problem << name << " needs " << natural_width << " px of width, has " << width;
        problems.push_back(problem.str());
      }
    }

    auto [placed, arrangement] = PlacedAncestor(*label);
    if (!placed) continue;
    // Where the text is drawn, in the arrangement's coordinates.
    int x = 0, y = 0;
    label->translate_coordinates(*placed, 0, 0, x, y);
    const Rect at = AllocationOf(*placed);
    const Rect text{at.x + x, at.y + y, std::min(natural_width, width),
                    std::min(natural_height, height)};
    for (Gtk::Widget* other : arrangement->get_children()) {
      if (other == placed || !other->get_visible()) continue;
      if (text.Overlaps(AllocationOf(*other))) {
        problems.push_back(name + " lies under or over " + NameOf(*other));
      }
    }
    if (text.x + text.width > arrangement->get_allocated_width() ||
        text.y + text.height > arrangement->get_allocated_height()) {
      problems.push_back(name + " runs past its window's edge");
    }
  }
  return problems;
}

}  // namespace pelterra::test_support
