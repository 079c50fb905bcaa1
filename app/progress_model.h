// The progress bar's maximum and value, with the bar's own rules: a maximum must be above 0
// and a value must lie between 0 and the maximum. A refused setting changes nothing.
#pragma once

namespace pelterra::app {

class ProgressModel {
 public:
  bool SetMax(int max);
  bool SetValue(int value);

  int Max() const { return max_; }
  int Value() const { return value_; }
  double Fraction() const { return static_cast<double>(value_) / max_; }

 private:
  int max_ = 100;
  int value_ = 0;
};

}  // namespace pelterra::app
