#include "text/file_io.h"

#include <sys/stat.h>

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
  std::string bytes;
  char buffer[64 * 1024];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  if (std::ferror(file.get())) return IoError();
  return bytes;
}

Status AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "ab"),
                                                       &std::fclose);
  if (!file) return IoError();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return IoError();
  if (std::fflush(file.get()) != 0) return IoError();
  if (std::fclose(file.release()) != 0) return IoError();
  return {};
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
