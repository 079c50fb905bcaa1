/*
 * Checks the shipped directory against its plain list and against the built-in labels. One test
 * decodes the directory and compares it entry by entry with the plain file; the other resolves
 * each label to an address. Both load the table from the program folder.
 */
#include "app/built_in_sites.h"

#include <gtest/gtest.h>

#include "app/site_lookup.h"
#include "sites/site_directory.h"
#include "text/file_io.h"

namespace pelterra::app {
namespace {

const std::filesystem::path kProgramFolder = PELTERRA_PROGRAM_DIR;
const std::filesystem::path kPlainDirectory = PELTERRA_SOURCE_DIR "/data/directory-sites.txt";

TEST(ShippedDirectoryTest, DecodesToThePlainList) {
  const auto plain = text::ReadWholeFile(kPlainDirectory);
  ASSERT_TRUE(plain.ok());
  // The plain list keeps LF line ends; each of its lines is one address.
  std::vector<std::string> addresses;
  std::string current;
  for (const char ch : *plain) {
    if (ch == '\n') {
      addresses.push_back("http://www." + current);
      current.clear();
    } else {
      current += ch;
    }
  }
  sites::SiteTable table;
  ASSERT_TRUE(sites::LoadSiteDirectory(kProgramFolder, table));
  std::vector<std::string> entries;
  for (std::int32_t i = 1; i <= table.SiteCount(); ++i) entries.emplace_back(table.Entry(i));
  EXPECT_EQ(entries, addresses);
}

TEST(ShippedDirectoryTest, EveryBuiltInLabelOpensItsOwnSite) {
  sites::SiteTable table;
  ASSERT_TRUE(sites::LoadSiteDirectory(kProgramFolder, table));
  for (std::size_t i = 0; i < kBuiltInSiteLabels.size(); ++i) {
    const std::string label(kBuiltInSiteLabels[i]);
    // Table entries count from 1, so label i belongs to entry i + 1: the labels must keep the
    // order of the directory's first ten entries.
    EXPECT_EQ(ResolveSiteUrl(table, label), table.Entry(static_cast<std::int32_t>(i) + 1)) << label;
  }
}

}  // namespace
}  // namespace pelterra::app
