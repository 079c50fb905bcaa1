#include "app/progress_model.h"

#include <gtest/gtest.h>

namespace pelterra::app {
namespace {

// Each event sets the maximum, then the value, each step attempted on its own.
void ProgressChange(ProgressModel& model, int progress, int progress_max) {
  model.SetMax(progress_max);
  model.SetValue(progress);
}

TEST(ProgressModelTest, RefusedStepsKeepTheEarlierSetting) {
  ProgressModel model;
  EXPECT_EQ(model.Max(), 100);
  EXPECT_EQ(model.Value(), 0);

  ProgressChange(model, 40, 100);
  EXPECT_EQ(model.Value(), 40);

  ProgressChange(model, -1, 100);  // end of a download: last value stays
  EXPECT_EQ(model.Value(), 40);

  ProgressChange(model, 30, 0);  // maximum of 0 refused, the value step still runs
  EXPECT_EQ(model.Max(), 100);
  EXPECT_EQ(model.Value(), 30);

  ProgressChange(model, 150, 100);  // above the maximum: refused
  EXPECT_EQ(model.Value(), 30);

  ProgressChange(model, 500, 1000);
  EXPECT_EQ(model.Max(), 1000);
  EXPECT_EQ(model.Value(), 500);
  EXPECT_DOUBLE_EQ(model.Fraction(), 0.5);
}

}  // namespace
}  // namespace pelterra::app
