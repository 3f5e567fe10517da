// Memory with an inaccessible page on each side, so any access beyond what a
// routine may touch faults; the whole buffer can also be made read-only to
// prove that a routine stores nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick::test {

class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t bytes);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // The usable pages start right after the front guard page.
  uint8_t* Begin() { return begin_; }
  // One past the last usable byte: the back guard page starts here.
  uint8_t* End() { return begin_ + usable_; }
  // An address `bytes` before End(), so data placed there ends at the guard page.
  uint8_t* FlushEnd(size_t bytes) { return End() - bytes; }
  size_t Usable() const { return usable_; }
  static size_t PageBytes();

  void MakeReadOnly();
  void MakeWritable();
  // Only the usable pages first .. first + count - 1 become read-only, so a
  // routine may write around them but not into them.
  void MakePagesReadOnly(size_t first, size_t count);
  // The usable pages first .. first + count - 1 become inaccessible, so rows
  // can sit flush against a guard page of their own inside one buffer.
  void MakePagesInaccessible(size_t first, size_t count);

 private:
  uint8_t* base_ = nullptr;
  uint8_t* begin_ = nullptr;
  size_t usable_ = 0;
  size_t page_ = 0;
};

}  // namespace fennick::test
