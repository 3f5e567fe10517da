// The rows the memory subsystem stores into 'memo', in store order.
#include "frame/registration.h"
#include "memory/memory_routines.h"

namespace fennick {
namespace {

const RoutineRow kRows[] = {
    FENNICK_ROW(11, SSE2, CopySteppedBytes),   FENNICK_ROW(67, SSE2, CopySteppedWords),
    FENNICK_ROW(1, SSE2, CopyRect),            FENNICK_ROW(3, SSE2, FillBytes),
    FENNICK_ROW(4, SSE2, FillByteRect),        FENNICK_ROW(17, SSE2, AllBytesEqual),
    FENNICK_ROW(18, SSE2, AllBytesEqualRect),  FENNICK_ROW(65, SSE2, FillWords),
    FENNICK_ROW(66, SSE2, FillWordRect),       FENNICK_ROW(83, SSE2, UniformValue16),
    FENNICK_ROW(102, SSE2, AllWordsEqualRect), FENNICK_ROW(136, SSE2, FillDwords),
};

const RoutineRow kRowsSSSE3[] = {
    FENNICK_ROW(1, SSSE3, CopyRectSSSE3),
};

const RoutineRow kRowsSSE41[] = {
    FENNICK_ROW(36, SSE41, FindDifferingBounds8),
};

const RoutineRow kRowsAVX[] = {
    FENNICK_ROW(135, FastAVX, UniformValue32), FENNICK_ROW(3, FastAVX, FillBytesAVX),
    FENNICK_ROW(4, FastAVX, FillByteRectAVX),  FENNICK_ROW(136, FastAVX, FillDwordsAVX),
    FENNICK_ROW(137, FastAVX, FillDwordRect),
};

}  // namespace

namespace sse2 {
const RoutineTable kMemoryRows{kRows};
}
namespace ssse3 {
const RoutineTable kMemoryRows{kRowsSSSE3};
}
namespace sse41 {
const RoutineTable kMemoryRows{kRowsSSE41};
}
namespace avx {
const RoutineTable kMemoryRows{kRowsAVX};
}

}  // namespace fennick
