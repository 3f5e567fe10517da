// The fill-array operation: folds each row's pending crossings into its spans
// with one Boolean operation, in a plain form and in a checking form that
// validates the array, verifies the host's guard words and reports findings.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "frame/registration.h"
#include "path/path_routines.h"
#include "memory/memory_slots.h"
#include "frame/frame_slots.h"
#include "frame/host_state.h"

namespace fennick {
namespace {

// Output byte per inside-state 2 * old + new; the last table keeps the old spans.
constexpr uint8_t kOperationTables[5][4] = {
    {0, 1, 1, 1},  // union
    {0, 0, 1, 0},  // subtract
    {0, 0, 0, 1},  // intersect
    {0, 1, 1, 0},  // exclusive or
    {0, 0, 1, 1},  // keep old
};

constexpr uint32_t kRadixSortMinimum = 64;  // shorter lists sort faster by comparison

// The band as the header describes it. Rows are counted in 64 bits so that a
// band whose limits lie far apart cannot wrap into a positive count, and an
// array whose rows cannot hold their two counts has no row to process.
struct FillArrayLayout {
  uint32_t* words;  // the first row record
  int64_t bandRows;
  int32_t stride;

  explicit FillArrayLayout(const void* fillArray) {
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(fillArray));
    int32_t top, bottom;
    std::memcpy(&top, bytes + kFillArrayTopOffset, 4);
    std::memcpy(&bottom, bytes + kFillArrayBottomOffset, 4);
    std::memcpy(&stride, bytes + kFillArrayStrideOffset, 4);
    words = reinterpret_cast<uint32_t*>(bytes + kFillArrayHeaderBytes);
    bandRows = int64_t(bottom) - int64_t(top);
  }
  bool HasRowRecords() const { return stride >= 2; }
  int64_t Rows() const { return HasRowRecords() && bandRows > 0 ? bandRows : 0; }
  uint32_t* Row(int64_t r) const { return words + r * stride; }
  // Entries a row (and the calc buffer) can hold.
  uint32_t Room() const { return uint32_t(stride - 2); }
  // Where a count beyond the room is clamped to.
  uint32_t EvenRoom() const { return Room() & ~1u; }
  uint32_t* CrossingsGuard() const { return words + Rows() * stride; }
  uint32_t* CalcGuard() const { return CrossingsGuard() + stride + 1; }
  uint32_t* CalcBuffer(bool guarded) const { return CrossingsGuard() + (guarded ? 1 : 0); }
};

void ReportFinding(const char* message, const char* fileText, int32_t line) {
  CallLive(kReport, message, fileText, line, uint8_t(1));
}

// Reports of the checking form other than the guard checks and the warnings.
void ReportIfDebugging(const char* message, int32_t line) {
  if (SharedHostState().PathDebugEnabled) ReportFinding(message, "", line);
}

// FNV-1a digest of this unit's file name (after its last path separator), in
// lowercase hexadecimal: the file text of the fill-array warnings.
std::string SourceFileDigest() {
  const char* base = __FILE__;
  for (const char* p = __FILE__; *p != 0; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  uint64_t hash = kReportDigestBasis;
  for (const char* p = base; *p != 0; ++p) {
    hash ^= uint8_t(*p);
    hash *= 0x100000001b3ull;
  }
  std::ostringstream text;
  text << std::hex << hash;
  return text.str();
}

void Warn(const char* message, int32_t line) {
  const std::string fileText = SourceFileDigest();
  CallLive(kReport, message, fileText.c_str(), line, uint8_t(0));
}

void ReportIfWider32(uint64_t count, int32_t line) {
  if (count > UINT32_MAX) ReportIfDebugging("Pointer arithmetic uint32 overflow", line);
}

// Ascending unsigned order; `scratch` holds at least n words.
void SortAscending(uint32_t* keys, uint32_t n, uint32_t* scratch) {
  if (n < kRadixSortMinimum) {
    std::sort(keys, keys + n);
    return;
  }
  uint32_t counts[4][256] = {};
  for (uint32_t i = 0; i < n; ++i)
    for (int digit = 0; digit < 4; ++digit) ++counts[digit][(keys[i] >> (8 * digit)) & 255];
  uint32_t* from = keys;
  uint32_t* to = scratch;
  for (int digit = 0; digit < 4; ++digit) {
    const int shift = 8 * digit;
    if (counts[digit][(keys[0] >> shift) & 255] == n) continue;  // every key has this digit
    uint32_t next = 0;
    for (uint32_t& count : counts[digit]) next += std::exchange(count, next);
    for (uint32_t i = 0; i < n; ++i) to[counts[digit][(from[i] >> shift) & 255]++] = from[i];
    std::swap(from, to);
  }
  if (from != keys) std::memcpy(keys, from, size_t(n) * 4);
}

// entry >>= 1 (the even-odd rule drops the direction bit), 16 entries per step.
void DropDirectionBits(uint32_t* entries, uint32_t n) {
  uint32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    auto* block = reinterpret_cast<__m128i*>(entries + i);
    const __m128i a = _mm_srli_epi32(_mm_loadu_si128(block + 0), 1);
    const __m128i b = _mm_srli_epi32(_mm_loadu_si128(block + 1), 1);
    const __m128i c = _mm_srli_epi32(_mm_loadu_si128(block + 2), 1);
    const __m128i d = _mm_srli_epi32(_mm_loadu_si128(block + 3), 1);
    _mm_storeu_si128(block + 0, a);
    _mm_storeu_si128(block + 1, b);
    _mm_storeu_si128(block + 2, c);
    _mm_storeu_si128(block + 3, d);
  }
  for (; i < n; ++i) entries[i] >>= 1;
}

// Keeps the positions where the winding number turns from zero to non-zero or back.
uint32_t ReduceNonzero(uint32_t* entries, uint32_t n) {
  int64_t winding = 0;
  bool inside = false;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n; ++i) {
    winding += (entries[i] & 1) ? 1 : -1;
    if ((winding != 0) != inside) {
      entries[kept++] = entries[i] >> 1;
      inside = !inside;
    }
  }
  return kept;
}

// Runs of equal boundaries: an odd run leaves one, an even run none.
uint32_t CancelCoincident(uint32_t* entries, uint32_t n) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n;) {
    uint32_t end = i + 1;
    while (end < n && entries[end] == entries[i]) ++end;
    if ((end - i) & 1) entries[kept++] = entries[i];
    i = end;
  }
  return kept;
}

// Merges old and new boundaries into `out` through the operation table, at
// most `room` positions. The plain form stops at the first position that does
// not fit; the checking form reports it and walks on as the host's own checks
// do (the rest of the old boundaries, then the rest of the new), writing nothing more.
template <bool Checking>
uint32_t MergeBoundaries(const uint32_t* old, uint32_t oldCount, const uint32_t* fresh, uint32_t freshCount,
                         const uint8_t* table, uint32_t* out, uint32_t room) {
  uint32_t i = 0, j = 0, written = 0, state = 0;
  uint8_t current = table[0];
  // Appends `position` when the result changes; false when it does not fit.
  auto emit = [&](uint32_t position) {
    if (table[state] == current) return true;
    if (written == room) return false;
    out[written++] = position;
    current = table[state];
    return true;
  };
  while (i < oldCount && j < freshCount) {
    uint32_t position = old[i];
    if (old[i] < fresh[j]) {
      ++i, state ^= 2;
    } else if (fresh[j] < old[i]) {
      position = fresh[j++], state ^= 1;
    } else {
      ++i, ++j, state ^= 3;
    }
    if (!emit(position)) {
      if (!Checking) return written;
      ReportIfDebugging("CApplyFillArrayOperation Too many entries.", 914);
      break;
    }
  }
  // The rest of one list alone; false when a position did not fit.
  auto walkRest = [&](const uint32_t* list, uint32_t& k, uint32_t count, uint32_t bit) {
    for (; k < count; ++k) {
      state ^= bit;
      if (!emit(list[k])) return false;
    }
    return true;
  };
  if (!walkRest(old, i, oldCount, 2)) {
    if (!Checking) return written;
    ReportIfDebugging("CApplyFillArrayOperation Too many entries. (2)", 935);
  }
  if (!walkRest(fresh, j, freshCount, 1) && Checking)
    ReportIfDebugging("CApplyFillArrayOperation Too many entries. (3)", 956);
  return written;
}

template <bool Checking>
void FoldRow(const FillArrayLayout& layout, uint32_t* row, uint32_t* calc, const uint8_t* table,
             bool nonzeroWinding, const void* fillArray) {
  auto verify = [&](int32_t line) {
    if (Checking) scalar::VerifyPathFillArray(fillArray, "", line);
  };
  // The checking form's width and parity checks of a count.
  auto checkCount = [&](uint32_t count, int32_t widthLine, const char* oddMessage, int32_t oddLine) {
    if (!Checking) return;
    ReportIfWider32(count, widthLine);
    if (count & 1) ReportIfDebugging(oddMessage, oddLine);
  };
  auto clampWithWarning = [&](uint32_t count, const char* message, int32_t line) {
    if (count <= layout.Room()) return count;
    Warn(message, line);
    return layout.EvenRoom();
  };
  uint32_t pendingCount = row[1];
  if (pendingCount > layout.Room()) pendingCount = layout.EvenRoom();
  if (Checking && (pendingCount & 1)) ReportIfDebugging("ApplyFillArrayOperation Odd number of entries. (0)", 763);
  uint32_t* pending = row + layout.stride - pendingCount;

  SortAscending(pending, pendingCount, calc);
  verify(772);
  uint32_t reduced = pendingCount;
  if (nonzeroWinding)
    reduced = ReduceNonzero(pending, pendingCount);
  else
    DropDirectionBits(pending, pendingCount);
  if (Checking) ReportIfWider32(reduced, 819);
  uint32_t newCount = CancelCoincident(pending, reduced);
  verify(846);
  checkCount(newCount, 848, "CApplyFillArrayOperation Odd number of entries. (1)", 850);
  newCount = clampWithWarning(newCount, "WARNING - illegal value for new row count", 852);
  if (Checking && table[0] != 0)
    ReportIfDebugging("CApplyFillArrayOperation Logic is confused about state. -Quorv", 862);

  uint32_t oldCount = row[0];
  if (Checking && (oldCount & 1)) ReportIfDebugging("CApplyFillArrayOperation Odd number of entries. (2)", 872);
  oldCount = clampWithWarning(oldCount, "WARNING - illegal value for old row count", 874);
  uint32_t resultCount = MergeBoundaries<Checking>(row + 2, oldCount, pending, newCount, table, calc, layout.Room());
  verify(965);
  checkCount(resultCount, 969, "CApplyFillArrayOperation Odd number of entries. (3)", 971);
  resultCount = clampWithWarning(resultCount, "WARNING - illegal result value for row count", 973);
  row[0] = resultCount;
  row[1] = 0;
  // The byte count is formed in 64 bits: four times a large count overflows 32.
  CallLive(kBlockCopy, calc, row + 2, uint64_t(resultCount) * 4);
  verify(983);
}

template <bool Checking>
void FoldRows(const FillArrayLayout& layout, void* fillArray, uint32_t operation, uint32_t nonzeroWinding) {
  const uint8_t* table = kOperationTables[operation < 4 ? operation : 4];
  uint32_t* calc = layout.CalcBuffer(Checking && SharedHostState().PathGuardValue != 0);
  for (int64_t r = 0; r < layout.Rows(); ++r) {
    uint32_t* row = layout.Row(r);
    if (row[1] == 0) {
      if (operation == kFillIntersect) row[0] = 0;  // intersection with nothing is empty
      continue;
    }
    FoldRow<Checking>(layout, row, calc, table, nonzeroWinding != 0, fillArray);
  }
}

}  // namespace

namespace scalar {

void ApplyFillArrayOperation(void* fillArray, uint32_t operation, uint32_t nonzeroWinding) {
  FoldRows<false>(FillArrayLayout(fillArray), fillArray, operation, nonzeroWinding);
}

void VerifyPathFillArray(const void* fillArray, const char* fileText, int32_t line) {
  const FillArrayLayout layout(fillArray);
  if (SharedHostState().PathGuardValue == 0 || !layout.HasRowRecords()) return;
  if (*layout.CrossingsGuard() != SharedHostState().PathGuardValue)
    ReportFinding("VerifyPathFillArray crossings buffer guard mismatch, possible buffer overwrite", fileText, line);
  if (*layout.CalcGuard() != SharedHostState().PathGuardValue)
    ReportFinding("VerifyPathFillArray calc buffer guard mismatch, possible buffer overwrite", fileText, line);
}

void ValidateFillArray(const void* fillArray, const char* fileText, int32_t line) {
  const FillArrayLayout layout(fillArray);
  for (int64_t r = 0; r < layout.Rows() && SharedHostState().PathDebugEnabled; ++r) {
    const uint32_t* row = layout.Row(r);
    const int32_t count = int32_t(row[1]);
    if (count > int64_t(layout.stride) - 2) ReportFinding("ValidateFillArray: count too large.", fileText, line);
    if (count < 0) ReportFinding("ValidateFillArray: count is negative.", fileText, line);
    if (count < 0 || count > int64_t(layout.stride) - 2 || (count & 1)) continue;
    int32_t up = 0;
    for (const uint32_t* entry = row + layout.stride - count; entry != row + layout.stride; ++entry) up += *entry & 1;
    if (up != count - up) ReportFinding("ValidateFillArray: Up does not match down.", fileText, line);
  }
  VerifyPathFillArray(fillArray, fileText, line);
}

void ApplyFillArrayOperationChecked(void* fillArray, uint32_t operation, uint32_t nonzeroWinding) {
  if (operation > kFillExclusiveOr) ReportIfDebugging("CApplyFillArrayOperation Unexpected operation code. -Quorv", 720);
  ValidateFillArray(fillArray, "", 725);
  const FillArrayLayout layout(fillArray);
  if (layout.bandRows <= 0) {
    ReportIfDebugging("ApplyFillArrayOperation rows <= 0", 729);
    return;
  }
  FoldRows<true>(layout, fillArray, operation, nonzeroWinding);
}

}  // namespace scalar
}  // namespace fennick
