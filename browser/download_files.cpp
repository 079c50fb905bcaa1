#include "browser/download_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/translation.h"
#include "text/file_io.h"

namespace pelterra::browser {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr int kMaxNumber = 9999;

// The name split before its extension: "report" and ".pdf"; a name that starts with its only dot
// (".profile") has none.
std::pair<std::string, std::string> SplitExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string CutUtf8(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

// `stem`, `number` (" (2)" or nothing) and `extension` joined into a name of at most `room`
// bytes: the stem is cut first, and the extension too when it leaves no byte of the stem.
std::string Fitted(const std::string& stem, const std::string& number, std::string extension,
                   std::size_t room) {
  if (number.size() + extension.size() + 1 > room) {
    extension = CutUtf8(extension, room > number.size() + 1 ? room - number.size() - 1 : 0);
  }
  const std::size_t left = room - std::min(room, number.size() + extension.size());
  return CutUtf8(stem, left) + number + extension;
}

}  // namespace

std::string SafeDownloadName(std::string_view suggested, std::size_t reserved) {
  std::string name(suggested.substr(
      suggested.find_last_of('/') == std::string_view::npos ? 0 : suggested.find_last_of('/') + 1));
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "download";
  const auto [stem, extension] = SplitExtension(name);
  return Fitted(stem, "", extension, kMaxNameBytes - std::min(kMaxNameBytes - 1, reserved));
}

Result<std::filesystem::path> ReserveDownloadFile(const std::filesystem::path& folder,
                                                  std::string_view name,
                                                  std::string_view partial_suffix, mode_t mode) {
  const auto [stem, extension] = SplitExtension(std::string(name));
  const std::size_t room =
      kMaxNameBytes - std::min(kMaxNameBytes - 1, partial_suffix.size());
  for (int number = 0; number <= kMaxNumber; ++number) {
    const std::string candidate =
        Fitted(stem, number == 0 ? "" : " (" + std::to_string(number) + ")", extension, room);
    const std::filesystem::path path = folder / candidate;
    std::error_code ignored;
    const std::filesystem::path partial = path.string() + std::string(partial_suffix);
    if (std::filesystem::exists(std::filesystem::symlink_status(partial, ignored))) continue;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return text::IoError();
    const bool moded = fchmod(fd, mode) == 0;
    close(fd);
    if (!moded) {
      const Error error = text::IoError();
      unlink(path.c_str());
      return error;
    }
    return path;
  }
  return Error{ErrorKind::kIo, _("the folder holds too many files of that name")};
}

}  // namespace pelterra::browser
