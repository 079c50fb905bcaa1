// Writes one item with a password through the real secret store and exits with the write's
// status, so that a test can run it in an environment of its choosing (no D-Bus session bus).
// Usage: write_item_probe ITEM_FOLDER NAME PASSWORD
#include <cstdio>

#include "items/item_file.h"
#include "items/libsecret_store.h"

int main(int argc, char** argv) {
  using namespace pelterra::items;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ITEM_FOLDER NAME PASSWORD\n", argv[0]);
    return 100;
  }
  InfoItem item;
  item[Field::Url] = "http://";
  item[Field::Password] = argv[3];
  LibsecretStore store;
  const WriteResult result = WriteItemFile(argv[1], argv[2], item, store);
  std::printf("%s\n", result.detail.c_str());
  return static_cast<int>(result.status);
}
