/* What the C translation unit of the public-header test reports. */
#ifndef FENNICK_TESTS_PUBLIC_HEADERS_C_H
#define FENNICK_TESTS_PUBLIC_HEADERS_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FennickPublicSlot {
  int32_t slot;
  uint32_t gates;
  size_t pointerSize;
} FennickPublicSlot;

typedef struct FennickPublicSuite {
  uint32_t code;
  int16_t version;
  uint16_t minimumRevision;
  int32_t copiedSlots;
  int32_t slotCount;
} FennickPublicSuite;

/* Every slot of every suite header, suite by suite in acquisition order, each in store order. */
const FennickPublicSlot* FennickPublicSlots(size_t* count);
/* The ten suites in acquisition order. */
const FennickPublicSuite* FennickPublicSuites(void);
/* Record sizes and offsets as C lays them out (see the C file for which). */
size_t FennickPublicRecordSize(int which);

#ifdef __cplusplus
}
#endif

#endif
