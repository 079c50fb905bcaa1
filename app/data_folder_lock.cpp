/*
 * Holds an flock for as long as one descriptor on the folder stays open. Take opens and locks,
 * moves hand the descriptor on, and closing it releases the lock; -1 marks an object that owns
 * none.
 */
#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/translation.h"
#include "text/file_io.h"

namespace pelterra::app {

Result<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder) {
  if (Status made = text::CreateFolders(folder); !made) return made.error();
  // O_CLOEXEC keeps a program executed from this one from inheriting the descriptor, and the lock
  // with it.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return text::IoError();
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      return Error{ErrorKind::kRefused, _("another Pelterra is using this data")};
    }
    return text::IoError(error);
  }
  return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace pelterra::app
