// Letting a widget go that may be answering one of its own signals now (a dialog's response, an
// info bar's button): the one way the program does it.
#pragma once

#include <memory>

#include <glibmm/main.h>

namespace pelterra::ui {

// Deletes `widget` once the main loop is idle again, when no signal of its can still be running.
template <class Widget>
void DeleteLater(std::unique_ptr<Widget> widget) {
  if (!widget) return;
  Glib::signal_idle().connect_once([gone = std::shared_ptr<Widget>(std::move(widget))] {});
}

}  // namespace pelterra::ui
