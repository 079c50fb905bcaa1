#include "sites/directory_cipher.h"

#include <gtest/gtest.h>

namespace pelterra::sites {
namespace {

struct DecodeCase {
  std::string stored;
  int key;
  std::string plain;
};

TEST(DirectoryCipherTest, Sub3DecodesByteByByte) {
  const std::vector<DecodeCase> cases = {
      {"", 50, ""},
      {std::string(1, '\x32'), 50, std::string(1, '\0')},    // byte equal to the key -> 0
      {std::string(1, '\x31'), 50, std::string(1, '\xFE')},  // one below the key -> 254
      {std::string(1, '\0'), 50, std::string(1, static_cast<char>(255 - 50))},
      {std::string(1, '\xFF'), 50, std::string(1, static_cast<char>(255 - 50))},
      {std::string(1, static_cast<char>('a' + kDefaultKey)), 0, "a"},  // 0 takes the default
      {std::string(1, static_cast<char>('a' + kDefaultKey)), -3, "a"},
      {std::string(1, '\xFE'), 254, std::string(1, '\0')},
      {std::string(1, '\xFE'), 300, std::string(1, '\0')},  // above 254 acts as 254
      {std::string(1, '\xFE'), 1000, std::string(1, '\0')},
      {"\x8A\xAC\x8A\x77\xAC\xB8\xB6", 73, "AcA.com"},
  };
  const DirectoryCipher cls5;
  for (const auto& c : cases) {
    EXPECT_EQ(cls5.Decode(c.stored, c.key), c.plain)
        << testing::PrintToString(c.stored) << " key " << c.key;
  }
}

TEST(DirectoryCipherTest, EncodeThenDecodeGivesBackEveryByteForEveryKey) {
  const DirectoryCipher cls5;
  for (int key = 1; key <= 254; ++key) {
    std::string plain;
    for (int v = 0; v <= 254; ++v) {
      int stored = v + key;
      if (stored > 255) stored -= 255;
      if (stored != '\r' && stored != '\n') plain += static_cast<char>(v);
    }
    const auto encoded = EncodeDirectoryLine(plain, key);
    ASSERT_TRUE(encoded.has_value()) << "key " << key;
    EXPECT_EQ(encoded->size(), plain.size());
    EXPECT_EQ(cls5.Decode(*encoded, key), plain) << "key " << key;
  }
}

TEST(DirectoryCipherTest, EncodeRefusesBytesThatCannotBeStored) {
  EXPECT_FALSE(EncodeDirectoryLine("a\xFF", 10).has_value());  // nothing decodes to 255
  EXPECT_FALSE(EncodeDirectoryLine(std::string(1, '\r' - 10), 10).has_value());
  EXPECT_FALSE(
      EncodeDirectoryLine(std::string(1, static_cast<char>(255 + '\n' - 10)), 10).has_value());
  EXPECT_EQ(EncodeDirectoryLine("", 10), std::string());
}

}  // namespace
}  // namespace pelterra::sites
