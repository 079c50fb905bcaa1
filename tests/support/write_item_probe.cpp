// Writes one item with a password through the real secret store and exits with the write's
// status, so that a test can run it in an environment of its choosing (no D-Bus session bus).
// Usage: write_item_probe ITEM_FOLDER NAME PASSWORD
#include <glib.h>

#include <cstdio>
#include <optional>

#include "items/item_file.h"
#include "items/libsecret_store.h"

int main(int argc, char** argv) {
  using namespace pelterra::items;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ITEM_FOLDER NAME PASSWORD\n", argv[0]);
    return 100;
  }
  InfoItem item;
  item[Field::kUrl] = "http://";
  item[Field::kPassword] = argv[3];
  LibsecretStore store;
  std::optional<pelterra::Status> written;
  WriteItemFile(argv[1], argv[2], item, store, {}, {},
                [&written](pelterra::Status status) { written = status; });
  // The store answers from the main loop, within its answer time.
  while (!written) g_main_context_iteration(nullptr, TRUE);
  if (written->ok()) return 0;
  std::printf("%s\n", written->error().message.c_str());
  // 1 + the error's kind, so that 0 stays success.
  return 1 + static_cast<int>(written->error().kind);
}
