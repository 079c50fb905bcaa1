// The fill inside the web process: one message from the program fills the top-level document of a
// page, in one go, and the reply says what the run did; another undoes the last run. The program's
// window never waits on the page: whatever the page holds, it only waits for the reply.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace pelterra::autofill::web_extension {

// Answers the fill's messages (kFillMessageName, kUndoMessageName) to `page` in `world`, the
// program's private script world, which must outlive the page.
void ServePageFill(WebKitWebPage* page, WebKitScriptWorld* world);

}  // namespace pelterra::autofill::web_extension
