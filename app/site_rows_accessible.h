// What assistive technologies see of the site list: its rows as a table of one column, whose
// cells are made as they are asked for and kept until the entries change (a cell of entries that
// changed is defunct). A cell's name is its entry; choosing a cell selects its entry as a click
// does.
#pragma once

#include <glib-object.h>

#include <optional>

namespace pelterra::app {

class SiteRows;

// The accessible type of the rows, which SiteRows gives its widget class.
GType SiteRowsAccessibleType();

// The entries of `rows` changed: the cells made before are defunct.
void TellEntriesChanged(SiteRows& rows);
// The selected entry changed from `before`.
void TellSelectionChanged(SiteRows& rows, std::optional<int> before);

}  // namespace pelterra::app
