#include "reference/path_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fennick::FENNICK_REFERENCE_NAMESPACE {
namespace {

bool Inside(const std::vector<uint32_t>& boundaries, uint32_t position) {
  const auto atOrBefore = std::upper_bound(boundaries.begin(), boundaries.end(), position) - boundaries.begin();
  return (atOrBefore & 1) != 0;
}

bool Combine(uint32_t operation, bool a, bool b) {
  switch (operation) {
    case 0: return a || b;
    case 1: return a && !b;
    case 2: return a && b;
    case 3: return a != b;
    default: return a;
  }
}

std::vector<uint32_t> NewBoundaries(std::vector<uint32_t> pending, bool nonzeroWinding) {
  std::sort(pending.begin(), pending.end());
  std::vector<uint32_t> region;
  int64_t winding = 0;
  for (uint32_t crossing : pending) {
    if (!nonzeroWinding) {
      region.push_back(crossing >> 1);
      continue;
    }
    const bool wasInside = winding != 0;
    winding += (crossing & 1) ? 1 : -1;
    if ((winding != 0) != wasInside) region.push_back(crossing >> 1);
  }
  // Coincident boundaries cancel in pairs.
  std::vector<uint32_t> distinct;
  for (size_t i = 0; i < region.size();) {
    size_t end = i;
    while (end < region.size() && region[end] == region[i]) ++end;
    if ((end - i) % 2 == 1) distinct.push_back(region[i]);
    i = end;
  }
  return distinct;
}

}  // namespace

std::vector<uint32_t> FoldRow(const std::vector<uint32_t>& oldBoundaries, std::vector<uint32_t> pending,
                              uint32_t operation, bool nonzeroWinding, uint32_t room) {
  const std::vector<uint32_t> fresh = NewBoundaries(std::move(pending), nonzeroWinding);
  std::vector<uint32_t> positions(oldBoundaries);
  positions.insert(positions.end(), fresh.begin(), fresh.end());
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::vector<uint32_t> result;
  bool inside = false;
  for (uint32_t position : positions) {
    const bool now = Combine(operation, Inside(oldBoundaries, position), Inside(fresh, position));
    if (now == inside) continue;
    if (result.size() == room) break;
    result.push_back(position);
    inside = now;
  }
  return result;
}

void ApplyFillArrayOperation(void* fillArray, uint32_t operation, uint32_t nonzeroWinding) {
  auto* bytes = static_cast<uint8_t*>(fillArray);
  int32_t top, bottom, stride;
  std::memcpy(&top, bytes + 4, 4);
  std::memcpy(&bottom, bytes + 12, 4);
  std::memcpy(&stride, bytes + 20, 4);
  if (stride < 2) return;
  const uint32_t room = uint32_t(stride) - 2, evenRoom = room & ~1u;
  auto* words = reinterpret_cast<uint32_t*>(bytes + 104);
  for (int64_t r = 0; r < int64_t(bottom) - top; ++r) {
    uint32_t* row = words + r * stride;
    if (row[1] == 0) {
      if (operation == 2) row[0] = 0;
      continue;
    }
    const uint32_t pendingCount = row[1] > room ? evenRoom : row[1];
    const uint32_t oldCount = row[0] > room ? evenRoom : row[0];
    const std::vector<uint32_t> old(row + 2, row + 2 + oldCount);
    const std::vector<uint32_t> pending(row + stride - pendingCount, row + stride);
    const std::vector<uint32_t> result = FoldRow(old, pending, operation, nonzeroWinding != 0, room);
    row[0] = uint32_t(result.size());
    row[1] = 0;
    std::copy(result.begin(), result.end(), row + 2);
  }
}

int64_t CrossingColumn(const OutlineEdge& edge, double v) {
  const double h = edge.h0 + (v - edge.v0) * (edge.h1 - edge.h0) / (edge.v1 - edge.v0);
  return int64_t(std::ceil(h - 0.5));
}

int32_t WindingNumber(const std::vector<OutlineEdge>& outline, double v, int64_t column) {
  int32_t winding = 0;
  for (const OutlineEdge& edge : outline) {
    const bool down = edge.v1 > edge.v0;
    const double low = down ? edge.v0 : edge.v1, high = down ? edge.v1 : edge.v0;
    if (!(low <= v && v < high)) continue;
    if (CrossingColumn(edge, v) <= column) winding += down ? 1 : -1;
  }
  return winding;
}

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
