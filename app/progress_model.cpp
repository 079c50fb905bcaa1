/*
 * Refused settings return false; lowering the maximum from 100 to 30 also pulls a value of 40 down
 * to 30.
 */
#include "app/progress_model.h"

namespace pelterra::app {

bool ProgressModel::SetMax(int max) {
  if (max <= 0) return false;
  max_ = max;
  if (value_ > max_) value_ = max_;
  return true;
}

bool ProgressModel::SetValue(int value) {
  if (value < 0 || value > max_) return false;
  value_ = value;
  return true;
}

}  // namespace pelterra::app
