#include "text/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/translation.h"

namespace pelterra::text {
namespace {

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closes it now, for a caller that must know whether closing failed.
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Opens `path` for reading without waiting (a named pipe with no writer opens at once) and checks
// that it is a regular file of a size the program reads.
Result<int> OpenRegularFile(const std::filesystem::path& path, struct stat& status) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return IoError();
  if (fstat(fd, &status) != 0) {
    const Error error = IoError();
    close(fd);
    return error;
  }
  if (!S_ISREG(status.st_mode)) {
    close(fd);
    return Error{ErrorKind::kIo, S_ISDIR(status.st_mode) ? _("it is a folder, not a file")
                                                         : _("it is not a regular file")};
  }
  if (static_cast<std::uintmax_t>(status.st_size) > kMaxReadSize) {
    close(fd);
    return Error{ErrorKind::kIo, _("it is larger than 256 MiB")};
  }
  return fd;
}

}  // namespace

Error IoError(int error_number) { return {ErrorKind::kIo, std::strerror(error_number)}; }

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  struct stat status {};
  const Result<int> opened = OpenRegularFile(path, status);
  if (!opened) return opened.error();
  Descriptor fd(*opened);
  // Read straight into a string of the file's size, so that a large file is copied once. A file
  // that grows while it is read is read up to the limit only.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return IoError();
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > kMaxReadSize) return Error{ErrorKind::kIo, _("it is larger than 256 MiB")};
  }
  return bytes;
}

Status CheckReadableFile(const std::filesystem::path& path) {
  struct stat status {};
  const Result<int> opened = OpenRegularFile(path, status);
  if (!opened) return opened.error();
  close(*opened);
  return {};
}

Status AppendToFile(const std::filesystem::path& path, std::string_view bytes,
                    mode_t new_file_mode) {
  // A new file gets its mode explicitly; an existing one keeps its own. Neither kind of open waits
  // for a reader of a named pipe.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  bool created = true;
  int opened = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
  if (opened < 0 && errno == EEXIST) {
    created = false;
    opened = open(path.c_str(), kFlags);
  }
  if (opened < 0) return IoError();
  Descriptor fd(opened);
  struct stat status {};
  if (fstat(fd.get(), &status) != 0) return IoError();
  if (!S_ISREG(status.st_mode)) return Error{ErrorKind::kIo, _("it is not a regular file")};
  if (created && fchmod(fd.get(), new_file_mode) != 0) return IoError();

  ssize_t written = 0;
  do {
    written = write(fd.get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  const bool whole = written == static_cast<ssize_t>(bytes.size());
  if (whole && fsync(fd.get()) == 0) {
    if (fd.Close() != 0) return IoError();
    return {};
  }
  const int error = whole || written < 0 ? errno : ENOSPC;  // a short write means a full disk
  // Cut off what was written, unless another program has appended after it meanwhile.
  struct stat now;
  const off_t end = lseek(fd.get(), 0, SEEK_CUR);
  if (written > 0 && end >= written && fstat(fd.get(), &now) == 0 && now.st_size == end) {
    if (ftruncate(fd.get(), end - written) == 0) fsync(fd.get());
  }
  return IoError(error);
}

Status CreateFolders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  std::error_code ignored;
  for (const auto& part : folder) {
    made /= part;
    if (std::filesystem::is_directory(made, ignored)) continue;
    if (mkdir(made.c_str(), 0700) == 0) {
      // The umask may have taken bits away: the owner must be able to use the folder.
      chmod(made.c_str(), 0700);
    } else if (errno != EEXIST) {
      return IoError();
    }
  }
  if (!std::filesystem::is_directory(folder, ignored)) return IoError(ENOTDIR);
  return {};
}

}  // namespace pelterra::text
