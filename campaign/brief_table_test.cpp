#include "campaign/brief_table.h"

#include <gtest/gtest.h>

namespace pelterra::campaign {
namespace {

TEST(BriefTableTest, FindsWhatWasSetThroughGrowthAndCollisions) {
  BriefTable table;
  EXPECT_EQ(table.Find(42), SiteBrief{});
  // Keys that share their low bits probe on past each other; 0 is a key like any other (kept
  // under 1, which it then shares, as two addresses may share a hash).
  const std::uint64_t keys[] = {0, 2, 1ull << 40, 2ull << 40, 3ull << 40, 42};
  std::uint32_t time = 1;
  for (const std::uint64_t key : keys) table.Set(key, {SiteState::kOpened, CheckOutcome::kGone, time++});
  table.Set(1ull << 40, {SiteState::kSubmitted, CheckOutcome::kNotChecked, 99});
  EXPECT_EQ(table.Size(), 6u);
  EXPECT_EQ(table.Find(0).changed, 1u);
  EXPECT_EQ(table.Find(2).changed, 2u);
  EXPECT_EQ(table.Find(1ull << 40), (SiteBrief{SiteState::kSubmitted, CheckOutcome::kNotChecked, 99}));
  EXPECT_EQ(table.Find(3ull << 40).changed, 5u);
  EXPECT_EQ(table.Find(4ull << 40), SiteBrief{});

  for (std::uint64_t key = 100; key < 100'000; ++key) {
    table.Set(key * 0x9E3779B97F4A7C15ull, {SiteState::kSkipped, CheckOutcome::kNotChecked, 7});
  }
  EXPECT_EQ(table.Size(), 6u + 99'900u);
  EXPECT_EQ(table.Find(5000 * 0x9E3779B97F4A7C15ull).state, SiteState::kSkipped);
  EXPECT_EQ(table.Find(42).changed, 6u) << "kept through every growth";
  table.Clear();
  EXPECT_EQ(table.Find(42), SiteBrief{});
}

}  // namespace
}  // namespace pelterra::campaign
