// Address space for rows far apart: a reservation of `bytes` in which only
// the pages holding the ranges asked for are accessible.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick::test {

// Readable and writable memory below 2 GiB, where a pointer moved back by a
// negative 32-bit count wraps around the address space (as the buffers of
// many Windows hosts lie).
class LowBuffer {
 public:
  explicit LowBuffer(size_t bytes);
  ~LowBuffer();
  LowBuffer(const LowBuffer&) = delete;
  LowBuffer& operator=(const LowBuffer&) = delete;
  uint8_t* Begin() { return base_; }

 private:
  uint8_t* base_ = nullptr;
  size_t bytes_ = 0;
};

// Reservations are kept for the process and handed out again: an emulator
// that keeps its record of every page ever mapped (qemu-user does) would
// otherwise grow by gigabytes over the slot walk's reservations.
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
  size_t opened_ = 0;  // pages from the start up to the end of the last range opened
};

}  // namespace fennick::test
