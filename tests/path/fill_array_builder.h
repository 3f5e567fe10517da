// A path fill array as the host lays it out: header, row records, and the calc
// buffer with or without guard words around it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "path/path_routines.h"

namespace fennick::test {

inline constexpr int32_t kHeaderWords = kFillArrayHeaderBytes / 4;

// Pending crossing word: position in bits 31..1, bit 0 set for +1.
constexpr uint32_t Crossing(uint32_t position, bool up) { return position << 1 | (up ? 1u : 0u); }

class FillArray {
 public:
  // `guard` 0 lays out the calc buffer right after the rows, otherwise between
  // two guard words holding that value.
  FillArray(int32_t rows, int32_t stride, uint32_t guard = 0, int32_t top = 0)
      : rows_(rows), stride_(stride), guard_(guard) {
    const int64_t rowWords = int64_t(rows > 0 ? rows : 0) * (stride > 0 ? stride : 0);
    const int64_t calcWords = guard != 0 ? int64_t(stride) + 2 : (stride > 2 ? stride - 2 : 0);
    words_.assign(size_t(kHeaderWords + rowWords + calcWords), 0);
    SetHeader(top, top + rows, stride);
    if (guard != 0) CrossingsGuard() = CalcGuard() = guard;
  }

  void SetHeader(int32_t top, int32_t bottom, int32_t stride) {
    std::memcpy(Bytes() + kFillArrayTopOffset, &top, 4);
    std::memcpy(Bytes() + kFillArrayBottomOffset, &bottom, 4);
    std::memcpy(Bytes() + kFillArrayStrideOffset, &stride, 4);
  }

  void* Address() { return words_.data(); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words_.data()); }
  uint32_t* Row(int32_t r) { return words_.data() + kHeaderWords + int64_t(r) * stride_; }
  int32_t Stride() const { return stride_; }
  int32_t Rows() const { return rows_; }
  uint32_t& CrossingsGuard() { return words_[size_t(kHeaderWords + int64_t(rows_) * stride_)]; }
  uint32_t& CalcGuard() { return words_[size_t(kHeaderWords + int64_t(rows_) * stride_ + stride_ + 1)]; }
  uint32_t* CalcBuffer() { return &CrossingsGuard() + (guard_ != 0 ? 1 : 0); }
  std::vector<uint32_t>& Words() { return words_; }

  void SetSpans(int32_t r, const std::vector<uint32_t>& boundaries) {
    Row(r)[0] = uint32_t(boundaries.size());
    std::copy(boundaries.begin(), boundaries.end(), Row(r) + 2);
  }
  // Appends a crossing word from the row's end toward its start, as the host does.
  void AddPending(int32_t r, uint32_t crossing) {
    uint32_t* row = Row(r);
    row[stride_ - 1 - row[1]] = crossing;
    ++row[1];
  }
  void AddPending(int32_t r, const std::vector<uint32_t>& crossings) {
    for (uint32_t crossing : crossings) AddPending(r, crossing);
  }
  std::vector<uint32_t> Spans(int32_t r) { return {Row(r) + 2, Row(r) + 2 + Row(r)[0]}; }
  std::vector<uint32_t> RowWords(int32_t r) { return {Row(r), Row(r) + stride_}; }

 private:
  int32_t rows_, stride_;
  uint32_t guard_;
  std::vector<uint32_t> words_;
};

}  // namespace fennick::test
