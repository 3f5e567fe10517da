// Address space for rows far apart: a reservation of `bytes` in which only
// the pages holding the ranges asked for are accessible.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick::test {

class SparseRows {
 public:
  explicit SparseRows(size_t bytes);
  ~SparseRows();
  SparseRows(const SparseRows&) = delete;
  SparseRows& operator=(const SparseRows&) = delete;

  uint8_t* Base() { return base_; }
  // Makes [offset, offset + bytes) readable and writable (whole pages).
  void Open(size_t offset, size_t bytes);

 private:
  uint8_t* base_ = nullptr;
  size_t bytes_ = 0;
};

}  // namespace fennick::test
