// Lets the fill's private script world mark form fields with the engine's own autofilled state,
// the state that pages see as the `:autofill` pseudo-class and that WebKit draws in its autofill
// colours, and take the mark away again.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace pelterra::autofill::web_extension {

// Gives every new window object of `world` in a top-level frame the object
// `pelterraFormManager`:
//   markAutoFilled(element): marks an input element as filled automatically; its value is left
//     exactly as it is, NUL characters and all.
//   clearAutoFilled(element): takes the mark away.
// Anything but an input element is passed over. The object lives in the private world only, so
// the page's own scripts can neither see nor call it.
void ProvideFormMarks(WebKitScriptWorld* world);

}  // namespace pelterra::autofill::web_extension
