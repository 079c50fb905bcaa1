#include "text/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "text/file_io.h"

namespace pelterra::text {
namespace {

// Closes the descriptor and, unless released, removes the temporary file.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) { fd_ = mkstemp(path_.data()); }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (fd_ >= 0 && !kept_) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A temporary file is named the prefix and the six letters or digits that mkstemp() puts in place
// of its "XXXXXX": no item file has such a name, since every item file's name ends in ".txt".
constexpr char kTemporaryPrefix[] = ".pelterra-write-";
constexpr std::size_t kTemporaryRandomLength = 6;

bool IsTemporaryName(const std::string& name) {
  const std::string_view prefix = kTemporaryPrefix;
  if (name.size() != prefix.size() + kTemporaryRandomLength || !name.starts_with(prefix)) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporary files that interrupted saves left in `folder`, and nothing else. A file
// written in the last minutes may belong to a save still under way in another program, and stays.
void RemoveLeftTemporaryFiles(const std::filesystem::path& folder) {
  constexpr auto kLeftAfter = std::chrono::minutes(10);
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (IsTemporaryName(it->path().filename().string()) && it->is_regular_file(ignored) &&
        now - it->last_write_time(ignored) > kLeftAfter) {
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  RemoveLeftTemporaryFiles(folder);
  // The name ends in neither ".txt" nor anything a listing of items would take for an item.
  TemporaryFile temporary((folder / (std::string(kTemporaryPrefix) + "XXXXXX")).string());
  if (temporary.fd() < 0) return text::IoError();

  // A replaced file keeps its mode; a new one is the user's alone, whatever the umask.
  struct stat existing;
  const bool replaces = stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (fchmod(temporary.fd(), replaces ? existing.st_mode & 07777 : 0600) != 0) {
    return text::IoError();
  }
  if (!WriteAll(temporary.fd(), bytes)) return text::IoError();
  if (fsync(temporary.fd()) != 0) return text::IoError();
  if (rename(temporary.path().c_str(), target.c_str()) != 0) return text::IoError();
  temporary.Keep();
  SyncFolder(folder);
  return {};
}

}  // namespace pelterra::text
