// pelterra-directory: encodes a plain list of site addresses into the directory file's form,
// or decodes a directory file back, line by line from standard input to standard output.
//
//   pelterra-directory encode [--key N] < plain.txt > aff.txt
//   pelterra-directory decode [--key N] < aff.txt > plain.txt
//
// Without --key the program's own directory key is used, the one it decodes aff.txt with.
//
// Output lines end with CR LF. Encode reads lines ended by LF, CR LF or CR; decode reads them
// as the program reads the directory file (CR LF or CR; an LF is part of the line).
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "sites/directory_cipher.h"
#include "text/lines.h"

namespace {

constexpr char kUsage[] =
    "usage: pelterra-directory encode|decode [--key N]   (N from 0 to 254; 0 takes the default)\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  int key = args.size() == 1 ? pelterra::sites::kDirectoryKey : -1;
  if (args.size() == 3 && args[1] == "--key") {
    const auto [end, error] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), key);
    if (error != std::errc() || end != args[2].data() + args[2].size() || key < 0 || key > 254) {
      key = -1;
    }
  }
  const bool encode = !args.empty() && args[0] == "encode";
  const bool decode = !args.empty() && args[0] == "decode";
  if (key < 0 || (!encode && !decode)) {
    std::cerr << kUsage;
    return 2;
  }

  if (std::freopen(nullptr, "rb", stdin) == nullptr) {
    std::cerr << "pelterra-directory: cannot read the standard input\n";
    return 1;
  }
  const std::string input((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
  std::string output;
  const pelterra::sites::DirectoryCipher cls5;
  if (encode) {
    int line_number = 0;
    for (const std::string& line :
         pelterra::text::SplitLines(pelterra::text::WithCrLfLineBreaks(input))) {
      ++line_number;
      const auto encoded = pelterra::sites::EncodeDirectoryLine(line, key);
      if (!encoded) {
        std::cerr << "pelterra-directory: line " << line_number
                  << " holds a byte that this key cannot store (byte 255, or one that would "
                     "become a line break)\n";
        return 1;
      }
      output += *encoded + "\r\n";
    }
  } else {
    for (const std::string& line : pelterra::text::SplitLines(input)) {
      output += cls5.Decode(line, key) + "\r\n";
    }
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
