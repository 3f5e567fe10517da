#include "support/guarded_buffer.h"

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fennick::test {
namespace {

size_t PageSize() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return size_t(sysconf(_SC_PAGESIZE));
#endif
}

void Protect(uint8_t* at, size_t bytes, bool readable, bool writable) {
#ifdef _WIN32
  DWORD old = 0;
  const DWORD mode = writable ? PAGE_READWRITE : readable ? PAGE_READONLY : PAGE_NOACCESS;
  if (!VirtualProtect(at, bytes, mode, &old)) std::abort();
#else
  const int mode = (readable ? PROT_READ : 0) | (writable ? PROT_WRITE : 0);
  if (mprotect(at, bytes, mode == 0 ? PROT_NONE : mode) != 0) std::abort();
#endif
}

}  // namespace

GuardedBuffer::GuardedBuffer(size_t bytes) : page_(PageSize()) {
  usable_ = (bytes + page_ - 1) / page_ * page_;
  if (usable_ == 0) usable_ = page_;
  const size_t total = usable_ + 2 * page_;
#ifdef _WIN32
  base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (base_ == nullptr) throw std::bad_alloc();
#else
  void* mapped = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  base_ = static_cast<uint8_t*>(mapped);
#endif
  begin_ = base_ + page_;
  Protect(base_, page_, false, false);
  Protect(begin_ + usable_, page_, false, false);
}

GuardedBuffer::~GuardedBuffer() {
#ifdef _WIN32
  VirtualFree(base_, 0, MEM_RELEASE);
#else
  munmap(base_, usable_ + 2 * page_);
#endif
}

size_t GuardedBuffer::PageBytes() { return PageSize(); }

void GuardedBuffer::MakeReadOnly() { Protect(begin_, usable_, true, false); }
void GuardedBuffer::MakePagesReadOnly(size_t first, size_t count) {
  if (first + count > usable_ / page_) std::abort();
  Protect(begin_ + first * page_, count * page_, true, false);
}
void GuardedBuffer::MakePagesInaccessible(size_t first, size_t count) {
  if (first + count > usable_ / page_) std::abort();
  Protect(begin_ + first * page_, count * page_, false, false);
}
void GuardedBuffer::MakeWritable() { Protect(begin_, usable_, true, true); }

}  // namespace fennick::test
