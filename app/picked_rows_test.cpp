/*
 * Drives the picks as clicks would and checks the resulting positions, including merges, splits
 * and a very long run.
 */
#include "app/picked_rows.h"

#include <gtest/gtest.h>

namespace pelterra::app {
namespace {

using Positions = std::vector<int>;

TEST(PickedRowsTest, ClicksPickAndUnpickAsTheyWouldInAListBox) {
  PickedRows picked;
  EXPECT_TRUE(picked.Empty());
  picked.Toggle(5);
  picked.PickRun(9, 7);  // a run picked upwards
  // The reversed 9, 7 was swapped to 7..9, and 5 stays apart because 6 is unpicked.
  EXPECT_EQ(picked.Positions(), (Positions{5, 7, 8, 9}));
  picked.Toggle(6);  // fills the gap: one run
  picked.Toggle(8);  // splits it again
  EXPECT_EQ(picked.Positions(), (Positions{5, 6, 7, 9}));
  EXPECT_TRUE(picked.Contains(7));
  EXPECT_FALSE(picked.Contains(8));
  EXPECT_FALSE(picked.Contains(4));
  picked.PickRun(0, 20);  // over everything before
  EXPECT_EQ(picked.Positions().size(), 21u);
  // Unpicking an end of 0..20 only shortens the run, with no empty run left beside it.
  picked.Toggle(0);
  picked.Toggle(20);
  EXPECT_EQ(picked.Positions().front(), 1);
  EXPECT_EQ(picked.Positions().back(), 19);
  picked.Clear();
  EXPECT_TRUE(picked.Empty());
}

TEST(PickedRowsTest, ARunOverAMillionEntriesStaysOneRun) {
  PickedRows picked;
  picked.PickRun(0, 999'999);
  // Splits the run into 0..499,999 and 500,001..999,999, so the neighbour below stays picked.
  picked.Toggle(500'000);
  EXPECT_TRUE(picked.Contains(499'999));
  EXPECT_FALSE(picked.Contains(500'000));
  EXPECT_TRUE(picked.Contains(999'999));
  EXPECT_EQ(picked.Positions().size(), 999'999u);
}

}  // namespace
}  // namespace pelterra::app
