// Oracles of path filling, written from the definitions.
// No include guard: included once per oracle build namespace.
#include <cstdint>
#include <vector>

#ifndef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#endif

namespace fennick::FENNICK_REFERENCE_NAMESPACE {

// One row of the fill-array operation: the old span boundaries (ascending,
// distinct) and the pending crossings (position << 1 | up) give the new
// boundaries, at most `room` of them. A position is inside a list of
// boundaries when an odd number of them lie at or before it.
std::vector<uint32_t> FoldRow(const std::vector<uint32_t>& oldBoundaries, std::vector<uint32_t> pending,
                              uint32_t operation, bool nonzeroWinding, uint32_t room);

// The whole operation on a fill array without guard words, row by row through
// FoldRow (counts clamped to the room rounded down to even).
void ApplyFillArrayOperation(void* fillArray, uint32_t operation, uint32_t nonzeroWinding);

// A straight piece of a flattened outline, from (v0, h0) to (v1, h1).
struct OutlineEdge {
  double v0, h0, v1, h1;
};

// The winding number of the outline around the centre of pixel `column` on
// the line v: every edge whose vertical span [min, max) holds v and whose
// crossing column there is at most `column` counts +1 when it runs toward
// growing v, -1 otherwise.
int32_t WindingNumber(const std::vector<OutlineEdge>& outline, double v, int64_t column);

// The column where an edge crossing row centre v at horizontal position h
// starts to count: the first pixel whose centre lies at or right of h.
int64_t CrossingColumn(const OutlineEdge& edge, double v);

}  // namespace fennick::FENNICK_REFERENCE_NAMESPACE
