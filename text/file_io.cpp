#include "text/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pelterra::text {

Error IoError(int error_number) { return {ErrorKind::kIo, std::strerror(error_number)}; }

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  // Plain C stdio: a folder in the file's place, or a read error, is an error result rather
  // than an exception.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) return IoError();
  // Read straight into a string of the file's size, so that a large file is copied once.
  std::string bytes;
  struct stat status {};
  if (fstat(fileno(file.get()), &status) == 0 && status.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(status.st_size));
  }
  char buffer[64 * 1024];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  if (std::ferror(file.get())) return IoError();
  return bytes;
}

Status AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return IoError();
  ssize_t written = 0;
  do {
    written = write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  const bool whole = written == static_cast<ssize_t>(bytes.size());
  if (whole && fsync(fd) == 0) {
    if (close(fd) != 0) return IoError();
    return {};
  }
  const int error = whole || written < 0 ? errno : ENOSPC;  // a short write means a full disk
  // Cut off what was written, unless another program has appended after it meanwhile.
  struct stat now;
  const off_t end = lseek(fd, 0, SEEK_CUR);
  if (written > 0 && end >= written && fstat(fd, &now) == 0 && now.st_size == end) {
    if (ftruncate(fd, end - written) == 0) fsync(fd);
  }
  close(fd);
  return IoError(error);
}

Status CreateFolders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  std::error_code ignored;
  for (const auto& part : folder) {
    made /= part;
    if (std::filesystem::is_directory(made, ignored)) continue;
    if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return IoError();
  }
  if (!std::filesystem::is_directory(folder, ignored)) return IoError(ENOTDIR);
  return {};
}

}  // namespace pelterra::text
