// The SSE2 and the AVX2 rows of 'memo', in store order; the SSSE3, SSE4.1 and
// AVX rows sit beside their code. The AVX2 table (the stepped copies of
// copies_avx2.cpp, the fills and tests of fills_avx2.cpp) is stored by
// RegisterMemoryRoutines after the AVX table.
#include "frame/registration.h"
#include "memory/memory_routines.h"

namespace fennick::sse2 {
namespace {

constinit const RoutineRow kRowList[] = {
    Row<Gate::SSE2, CopySteppedBytes>(kCopySteppedBytes),   Row<Gate::SSE2, CopySteppedWords>(kCopySteppedWords),
    Row<Gate::SSE2, CopyRect>(kCopyRect),                   Row<Gate::SSE2, FillBytes>(kFillBytes),
    Row<Gate::SSE2, FillByteRect>(kFillByteRect),           Row<Gate::SSE2, AllBytesEqual>(kAllBytesEqual),
    Row<Gate::SSE2, AllBytesEqualRect>(kAllBytesEqualRect), Row<Gate::SSE2, FillWords>(kFillWords),
    Row<Gate::SSE2, FillWordRect>(kFillWordRect),           Row<Gate::SSE2, UniformValue16>(kUniformValue16),
    Row<Gate::SSE2, AllWordsEqualRect>(kAllWordsEqualRect), Row<Gate::SSE2, FillDwords>(kFillDwords),
};

}  // namespace

constinit const RoutineTable kMemoryRows{kRowList};

}  // namespace fennick::sse2

namespace fennick::avx2 {
namespace {

constinit const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2, CopySteppedBytes>(kCopySteppedBytes),   Row<Gate::FastAVX2, CopySteppedWords>(kCopySteppedWords),
    Row<Gate::FastAVX2, FillBytes>(kFillBytes),                 Row<Gate::FastAVX2, FillByteRect>(kFillByteRect),
    Row<Gate::FastAVX2, AllBytesEqual>(kAllBytesEqual),         Row<Gate::FastAVX2, AllBytesEqualRect>(kAllBytesEqualRect),
    Row<Gate::FastAVX2, FillWords>(kFillWords),                 Row<Gate::FastAVX2, FillWordRect>(kFillWordRect),
    Row<Gate::FastAVX2, UniformValue16>(kUniformValue16),       Row<Gate::FastAVX2, AllWordsEqualRect>(kAllWordsEqualRect),
    Row<Gate::FastAVX2, FillDwords>(kFillDwords),               Row<Gate::FastAVX2, FillDwordRect>(kFillDwordRect),
};

}  // namespace

constinit const RoutineTable kMemoryRows{kRowList};

}  // namespace fennick::avx2
