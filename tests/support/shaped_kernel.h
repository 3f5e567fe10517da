// Shaped-mean kernels as the host prepares them, for the tests and the
// benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "filter/filter_slots.h"

namespace fennick::test {

// A kernel as the host prepares it: weight rows a few bytes longer than the
// kernel (filled with a pattern), spans from the first to past the last
// non-zero weight of each row, and the difference list d = w[i][o - 1] - w[i][o]
// over o = 0 .. W where it is not zero.
class ShapedKernelDescription {
 public:
  ShapedKernelDescription(int32_t rows, int32_t columns, std::vector<uint8_t> weights, uint32_t divisor)
      : rows_(rows), columns_(columns), weights_(std::move(weights)) {
    const int32_t stride = columns + 3;
    padded_.assign(size_t(std::max(rows, 0)) * std::max(stride, 0), 0xEE);
    for (int32_t i = 0; i < rows; ++i) {
      int32_t first = columns, end = 0;
      const size_t countAt = differences_.size();
      differences_.push_back(0);
      for (int32_t o = 0; o <= columns; ++o) {
        const int32_t change = (o > 0 ? At(i, o - 1) : 0) - (o < columns ? At(i, o) : 0);
        if (change != 0) {
          differences_.insert(differences_.end(), {int16_t(o), int16_t(change)});
          ++differences_[countAt];
        }
        if (o == columns) continue;
        padded_[size_t(i) * stride + o] = At(i, o);
        if (At(i, o) != 0) first = std::min(first, o), end = o + 1;
      }
      spans_.insert(spans_.end(), {uint32_t(std::min(first, end)), uint32_t(end)});
    }
    kernel_ = {uint32_t(rows), columns, uint32_t(stride), 0, padded_.data(), divisor, 0, spans_.data(),
               differences_.data()};
    record_.kernel = &kernel_;
  }
  ShapedKernelDescription(const ShapedKernelDescription&) = delete;
  ShapedKernelDescription& operator=(const ShapedKernelDescription&) = delete;

  // Another difference list in place of the one that matches the weights.
  void ReplaceDifferences(std::vector<int16_t> differences) {
    differences_ = std::move(differences);
    kernel_.differences = differences_.data();
  }
  const ShapedMeanRecord* Record() const { return &record_; }
  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  uint32_t Divisor() const { return kernel_.divisor; }
  const uint8_t* Weights() const { return weights_.data(); }
  std::string Name() const {
    return "ShapedMean16 " + std::to_string(rows_) + " x " + std::to_string(columns_) + " / " +
           std::to_string(kernel_.divisor);
  }

 private:
  uint8_t At(int32_t i, int32_t j) const { return weights_[size_t(i) * columns_ + j]; }
  int32_t rows_, columns_;
  std::vector<uint8_t> weights_, padded_;
  std::vector<uint32_t> spans_;
  std::vector<int16_t> differences_;
  ShapedKernel kernel_{};
  ShapedMeanRecord record_{};
};

// The disc of the given radius with unit weights.
inline std::vector<uint8_t> Disc(int32_t radius) {
  const int32_t side = 2 * radius + 1;
  std::vector<uint8_t> weights(size_t(side) * side);
  for (int32_t i = 0; i < side; ++i)
    for (int32_t j = 0; j < side; ++j)
      weights[size_t(i) * side + j] = (i - radius) * (i - radius) + (j - radius) * (j - radius) <= radius * radius;
  return weights;
}

}  // namespace fennick::test
