// The routines of the memory subsystem, tier by tier, each declared from
// the slot it serves (memory/memory_slots.h gives the argument lists).
#pragma once

#include "memory/memory_slots.h"

namespace fennick {

namespace sse2 {
SignatureOf<kFillBytes> FillBytes;
SignatureOf<kFillByteRect> FillByteRect;
SignatureOf<kFillWords> FillWords;
SignatureOf<kFillWordRect> FillWordRect;
SignatureOf<kFillDwords> FillDwords;
SignatureOf<kAllBytesEqual> AllBytesEqual;
SignatureOf<kAllBytesEqualRect> AllBytesEqualRect;
SignatureOf<kAllWordsEqualRect> AllWordsEqualRect;
SignatureOf<kUniformValue16> UniformValue16;
SignatureOf<kCopyRect> CopyRect;
SignatureOf<kCopySteppedBytes> CopySteppedBytes;
SignatureOf<kCopySteppedWords> CopySteppedWords;
}  // namespace sse2

namespace ssse3 {
SignatureOf<kCopyRect> CopyRect;
}

namespace sse41 {
SignatureOf<kFindDifferingBounds8> FindDifferingBounds8;
}

namespace avx {
SignatureOf<kFillBytes> FillBytes;
SignatureOf<kFillByteRect> FillByteRect;
SignatureOf<kFillDwords> FillDwords;
SignatureOf<kFillDwordRect> FillDwordRect;
SignatureOf<kUniformValue32> UniformValue32;
}  // namespace avx

// The stepped copies with 256-bit reversals, the fills and the uniformity
// tests with 256-bit vectors, with identical results, reads and writes.
namespace avx2 {
SignatureOf<kCopySteppedBytes> CopySteppedBytes;
SignatureOf<kCopySteppedWords> CopySteppedWords;
SignatureOf<kFillBytes> FillBytes;
SignatureOf<kFillByteRect> FillByteRect;
SignatureOf<kFillWords> FillWords;
SignatureOf<kFillWordRect> FillWordRect;
SignatureOf<kFillDwords> FillDwords;
SignatureOf<kFillDwordRect> FillDwordRect;
SignatureOf<kAllBytesEqual> AllBytesEqual;
SignatureOf<kAllBytesEqualRect> AllBytesEqualRect;
SignatureOf<kAllWordsEqualRect> AllWordsEqualRect;
SignatureOf<kUniformValue16> UniformValue16;
}  // namespace avx2

}  // namespace fennick
