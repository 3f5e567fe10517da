// The rectangle copy installed when SSSE3 is present; it behaves exactly like
// the SSE2 one.
#include "memory/copy_rect.h"
#include "memory/memory_routines.h"

namespace fennick {

void CopyRectSSSE3(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
                   int32_t destinationStride) {
  CopyRectThroughBlockCopy(source, destination, rows, rowBytes, sourceStride, destinationStride);
}

}  // namespace fennick
