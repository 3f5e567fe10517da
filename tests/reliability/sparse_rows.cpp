#include "reliability/sparse_rows.h"

#include <mutex>
#include <new>
#include <vector>

#include "support/guarded_buffer.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace fennick::test {

LowBuffer::LowBuffer(size_t bytes) : bytes_(bytes) {
#ifdef _WIN32
  // The first free range from the bottom of the address space.
  base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (base_ == nullptr) throw std::bad_alloc();
#else
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  base_ = static_cast<uint8_t*>(mapped);
#endif
}

LowBuffer::~LowBuffer() {
#ifdef _WIN32
  VirtualFree(base_, 0, MEM_RELEASE);
#else
  munmap(base_, bytes_);
#endif
}

namespace {

struct Reservation {
  uint8_t* base;
  size_t bytes;
};

std::mutex gFreeMutex;
std::vector<Reservation> gFree;

}  // namespace

SparseRows::SparseRows(size_t bytes) {
  {
    const std::lock_guard<std::mutex> lock(gFreeMutex);
    for (size_t i = 0; i < gFree.size(); ++i)
      if (gFree[i].bytes >= bytes) {
        base_ = gFree[i].base, bytes_ = gFree[i].bytes;
        gFree.erase(gFree.begin() + ptrdiff_t(i));
        return;
      }
  }
  // Whole gigabytes, so that reservations asked for with slightly different sizes serve each other.
  bytes_ = (bytes + (size_t(1) << 30) - 1) >> 30 << 30;
#ifdef _WIN32
  base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes_, MEM_RESERVE, PAGE_NOACCESS));
  if (base_ == nullptr) throw std::bad_alloc();
#else
  void* mapped = mmap(nullptr, bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  base_ = static_cast<uint8_t*>(mapped);
#endif
}

// The opened pages are closed and their contents dropped; the address range stays reserved for the next use.
SparseRows::~SparseRows() {
  if (opened_ != 0) {
#ifdef _WIN32
    VirtualFree(base_, opened_, MEM_DECOMMIT);
#else
    mprotect(base_, opened_, PROT_NONE);
    madvise(base_, opened_, MADV_DONTNEED);
#endif
  }
  const std::lock_guard<std::mutex> lock(gFreeMutex);
  gFree.push_back({base_, bytes_});
}

void SparseRows::Open(size_t offset, size_t bytes) {
  const size_t page = GuardedBuffer::PageBytes();
  const size_t first = offset / page * page, end = (offset + bytes + page - 1) / page * page;
#ifdef _WIN32
  if (VirtualAlloc(base_ + first, end - first, MEM_COMMIT, PAGE_READWRITE) == nullptr) throw std::bad_alloc();
#else
  if (mprotect(base_ + first, end - first, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
#endif
  if (end > opened_) opened_ = end;
}

}  // namespace fennick::test
