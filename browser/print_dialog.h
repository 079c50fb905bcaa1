// The print dialog for a page, as browsers show it.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace pelterra::browser {

// Shows the print dialog for the page of `view`, over its window; the page prints when the user
// chooses Print. The dialog answers through its signal: the window goes on meanwhile, as with
// every dialog of the program.
void ShowPrintDialog(WebKitWebView* view);

}  // namespace pelterra::browser
