/* Fennick Routines: the 'core' suite (host services; the plug-in hooks the noise-table registration). */
#ifndef FENNICK_CORE_H
#define FENNICK_CORE_H

#include "fennick/fennick_base.h"

#define FENNICK_CORE_CODE FENNICK_FOUR_CHAR_CODE('c', 'o', 'r', 'e')
#define FENNICK_CORE_VERSION 4
#define FENNICK_CORE_MINIMUM_REVISION 8
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_CORE_COPIED_SLOTS 18

/* Host services the plug-in calls through the live 'core' table. Slot 5 answers suite requests
   (signature FENNICK_REQUEST_SIGNATURE, selector = suite code, result = address of a suite-entry
   pointer) and gestalt queries (FENNICK_GESTALT_SIGNATURE, selector 'pdbg' or 'pdgv', result =
   address of a 64-bit value); it returns non-zero when it recognised the request. Slot 16 receives
   reports of internal inconsistencies (message, file text, line, flag). */
#define FENNICK_CORE_HOST_SERVICE0 0
typedef void FennickHostService0(void);
#define FENNICK_CORE_HOST_REQUEST 5
typedef uint8_t FennickHostRequest(uint32_t signature, uint32_t selector, void* result);
#define FENNICK_CORE_HOST_REPORT 16
typedef void FennickHostReport(const char* message, const char* fileText, int32_t line, uint8_t flag);
#define FENNICK_REQUEST_SIGNATURE FENNICK_FOUR_CHAR_CODE('Q', 'R', 'Z', 'X')
#define FENNICK_GESTALT_SIGNATURE FENNICK_FOUR_CHAR_CODE('Q', 'R', 'Z', 'K')
/* A non-zero 'pdbg' answer installs the checking fill-array operation in 'path' 24; 'pdgv' is its guard value. */
#define FENNICK_GESTALT_PATH_DEBUG FENNICK_FOUR_CHAR_CODE('p', 'd', 'b', 'g')
#define FENNICK_GESTALT_PATH_GUARD_VALUE FENNICK_FOUR_CHAR_CODE('p', 'd', 'g', 'v')

#ifdef __cplusplus
extern "C" {
#endif

/* 'core' 3 RecordNoiseTable: always stored.
   The host registers its noise table here: start, readable size in bytes, period in bytes.
   The plug-in records the table for its dithering routines and forwards the call, unchanged, to the
   host's own routine of the slot, returning what it returns. Register the table before calling
   dithering routines, and never while one of them runs. */
#define FENNICK_CORE_RECORD_NOISE_TABLE 3
#define FENNICK_CORE_RECORD_NOISE_TABLE_GATES (FENNICK_GATE_ALWAYS)
typedef uint64_t FennickRecordNoiseTable(const uint8_t* start, uint32_t size, uint32_t period);

/* Every slot the plug-in installs in 'core', in store order: X(slot, C type, routine). */
#define FENNICK_CORE_ROUTINES(X) \
  X(FENNICK_CORE_RECORD_NOISE_TABLE, FennickRecordNoiseTable, RecordNoiseTable)
#define FENNICK_CORE_SLOT_COUNT 1

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* FENNICK_CORE_H */
