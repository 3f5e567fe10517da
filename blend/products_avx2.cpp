// The 256-bit forms of the products of planes (blend/products_body.h), and
// the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/products_body.h"

namespace fennick::avx2 {
namespace {
const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kMultiplyInPlace8, MultiplyInPlace8),
    Row<Gate::FastAVX2>(kMultiplyInPlace16, MultiplyInPlace16),
    Row<Gate::FastAVX2>(kMultiplyPlanes8, MultiplyPlanes8),
    Row<Gate::FastAVX2>(kMultiplyPlanes16, MultiplyPlanes16),
    Row<Gate::FastAVX2>(kComplementMultiply8, ComplementMultiply8),
    Row<Gate::FastAVX2>(kComplementMultiply16, ComplementMultiply16),
    Row<Gate::FastAVX2>(kMultiplyWithInversions8, MultiplyWithInversions8),
    Row<Gate::FastAVX2>(kMultiplyWithInversions16, MultiplyWithInversions16),
};
}  // namespace
const RoutineTable kBlendProductRows{kRowList};
}  // namespace fennick::avx2
