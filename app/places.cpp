/*
 * Decides between a portable and an installed layout, finds the translations, and probes whether
 * the data folders take new files. File system queries use error codes, so a failed query counts
 * as "no" instead of throwing.
 */
#include "app/places.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "base/translation.h"
#include "items/item_folder.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

// Asks the file system itself, by making and removing a file: permissions, a read-only mount
// and root's rights all count as they will when the user saves.
bool AcceptsNewFiles(const fs::path& folder) {
  // mkstemp replaces the X's in this string with the name it chose, which unlink needs afterwards.
  std::string probe = (folder / ".pelterra-write-check-XXXXXX").string();
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

fs::path LocaleFolder(const fs::path& program_folder) {
  std::error_code ignored;
  const fs::path own = program_folder / "locale";
  if (fs::is_directory(own, ignored)) return own;
  // Two levels up from /usr/lib/pelterra is /usr, which gives /usr/share/locale.
  return program_folder.parent_path().parent_path() / "share" / "locale";
}

void UseUsersLanguage(const fs::path& locale_folder) {
  std::setlocale(LC_ALL, "");
  bindtextdomain(kTextDomain, locale_folder.c_str());
  // Translated texts come back as UTF-8 whatever the locale's own character set is.
  bind_textdomain_codeset(kTextDomain, "UTF-8");
}

Places LocatePlaces(const fs::path& program_folder, const fs::path& user_data_folder) {
  std::error_code ignored;
  if (fs::is_directory(program_folder / items::kItemFolderName, ignored)) {
    return {program_folder, program_folder, true};
  }
  return {program_folder, user_data_folder / kDataFolderName, false};
}

std::vector<fs::path> UnwritableDataFolders(const Places& places) {
  std::vector<fs::path> unwritable;
  for (const fs::path& folder : {places.data_folder, items::ItemFolder(places.data_folder)}) {
    // A missing folder is not reported, while a file in its place exists and fails the probe.
    if (Exists(folder) && !AcceptsNewFiles(folder)) unwritable.push_back(folder);
  }
  return unwritable;
}

}  // namespace pelterra::app
