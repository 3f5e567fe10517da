// The SSE2 and the AVX2 rows of 'memo', in store order; the SSSE3, SSE4.1 and
// AVX rows sit beside their code. The AVX2 table (the stepped copies of
// copies_avx2.cpp, the fills and tests of fills_avx2.cpp) is stored by
// RegisterMemoryRoutines after the AVX table.
#include "frame/registration.h"
#include "memory/memory_routines.h"

namespace fennick::sse2 {
namespace {

const RoutineRow kRowList[] = {
    Row<Gate::SSE2>(kCopySteppedBytes, CopySteppedBytes),   Row<Gate::SSE2>(kCopySteppedWords, CopySteppedWords),
    Row<Gate::SSE2>(kCopyRect, CopyRect),                   Row<Gate::SSE2>(kFillBytes, FillBytes),
    Row<Gate::SSE2>(kFillByteRect, FillByteRect),           Row<Gate::SSE2>(kAllBytesEqual, AllBytesEqual),
    Row<Gate::SSE2>(kAllBytesEqualRect, AllBytesEqualRect), Row<Gate::SSE2>(kFillWords, FillWords),
    Row<Gate::SSE2>(kFillWordRect, FillWordRect),           Row<Gate::SSE2>(kUniformValue16, UniformValue16),
    Row<Gate::SSE2>(kAllWordsEqualRect, AllWordsEqualRect), Row<Gate::SSE2>(kFillDwords, FillDwords),
};

}  // namespace

const RoutineTable kMemoryRows{kRowList};

}  // namespace fennick::sse2

namespace fennick::avx2 {
namespace {

const RoutineRow kRowList[] = {
    Row<Gate::FastAVX2>(kCopySteppedBytes, CopySteppedBytes),   Row<Gate::FastAVX2>(kCopySteppedWords, CopySteppedWords),
    Row<Gate::FastAVX2>(kFillBytes, FillBytes),                 Row<Gate::FastAVX2>(kFillByteRect, FillByteRect),
    Row<Gate::FastAVX2>(kAllBytesEqual, AllBytesEqual),         Row<Gate::FastAVX2>(kAllBytesEqualRect, AllBytesEqualRect),
    Row<Gate::FastAVX2>(kFillWords, FillWords),                 Row<Gate::FastAVX2>(kFillWordRect, FillWordRect),
    Row<Gate::FastAVX2>(kUniformValue16, UniformValue16),       Row<Gate::FastAVX2>(kAllWordsEqualRect, AllWordsEqualRect),
    Row<Gate::FastAVX2>(kFillDwords, FillDwords),               Row<Gate::FastAVX2>(kFillDwordRect, FillDwordRect),
};

}  // namespace

const RoutineTable kMemoryRows{kRowList};

}  // namespace fennick::avx2
