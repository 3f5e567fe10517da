// The rectangle copy the host's order stores again when SSSE3 is present; it
// behaves exactly like the SSE2 form (both walk the rows through the host's
// block copy), so the second store changes no result.
#include "frame/registration.h"
#include "memory/copy_rect.h"
#include "memory/memory_slots.h"

namespace fennick::ssse3 {

void CopyRect(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
              int32_t destinationStride) {
  CopyRectThroughBlockCopy(source, destination, rows, rowBytes, sourceStride, destinationStride);
}

constinit const RoutineRow kRowList[] = {
    Row<Gate::SSSE3, CopyRect>(kCopyRect),
};
constinit const RoutineTable kMemoryRows{kRowList};

}  // namespace fennick::ssse3
