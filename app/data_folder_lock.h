// One program per user's data: the running program holds a lock on its data folder, so that a
// second one, started where the desktop's session bus cannot hand it over to the first (no bus,
// another bus), never opens the same items, links and record at once.
#pragma once

#include <filesystem>

#include "base/result.h"

namespace pelterra::app {

class DataFolderLock {
 public:
  // Takes the lock on `folder`, making the folder (the user's alone) when it is not there yet.
  // A kRefused error when another program holds it; a kIo error when the folder cannot be made
  // or opened.
  static Result<DataFolderLock> Take(const std::filesystem::path& folder);

  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  // Lets the lock go.
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace pelterra::app
