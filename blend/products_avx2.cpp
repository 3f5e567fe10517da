// The 256-bit forms of the products of planes (blend/products_body.h), and
// the rows that store them after the 128-bit ones.
#include "blend/tier_avx2.h"
#include "blend/products_body.h"

namespace fennick::avx2 {
namespace {
constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, MultiplyInPlace8>(kMultiplyInPlace8),
    Row<Gate::FastAVX2, MultiplyInPlace16>(kMultiplyInPlace16),
    Row<Gate::FastAVX2, MultiplyPlanes8>(kMultiplyPlanes8),
    Row<Gate::FastAVX2, MultiplyPlanes16>(kMultiplyPlanes16),
    Row<Gate::FastAVX2, ComplementMultiply8>(kComplementMultiply8),
    Row<Gate::FastAVX2, ComplementMultiply16>(kComplementMultiply16),
    Row<Gate::FastAVX2, MultiplyWithInversions8>(kMultiplyWithInversions8),
    Row<Gate::FastAVX2, MultiplyWithInversions16>(kMultiplyWithInversions16),
};
}  // namespace
constinit const RoutineTable kBlendProductRows{kRowList};
}  // namespace fennick::avx2
