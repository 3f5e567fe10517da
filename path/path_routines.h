// The path routines (scalar code, stored whatever the processor), each
// declared from the slot it serves.
#pragma once

#include <cstdint>

#include "path/path_slots.h"

namespace fennick {

// The FNV-1a starting value of the digest that names the source file in the
// fill-array warnings (the prime is the published 0x100000001b3).
inline constexpr uint64_t kReportDigestBasis = 0x46656E6E69636B21;  // "Fennick!"

namespace scalar {
SignatureOf<kApplyFillArrayOperation> ApplyFillArrayOperation;
// The same with the debugging checks, reported through 'core' slot 16.
SignatureOf<kApplyFillArrayOperation> ApplyFillArrayOperationChecked;
// The checks of the checking variant, reported with the given file text and line.
void ValidateFillArray(const void* fillArray, const char* fileText, int32_t line);
void VerifyPathFillArray(const void* fillArray, const char* fileText, int32_t line);
SignatureOf<kCountBandDirectionChanges> CountBandDirectionChanges;
SignatureOf<kEmitBandSegments> EmitBandSegments;
}  // namespace scalar

}  // namespace fennick
