/* Fennick Routines: the interface a host integrates against.

   The plug-in is a shared library (Fennick.dll on Windows x64, Fennick.so on Linux) that exports one
   function, PluginMain. The host calls it once with FENNICK_SELECTOR_STARTUP and its suite list;
   start-up samples the processor, finds the ten suites below, copies the first
   FENNICK_<SUITE>_COPIED_SLOTS slots of each table privately, and then overwrites chosen slots of the
   live tables with its routines, chosen by the processor's features. From then on the host calls
   those routines through its own tables, on any thread. Nothing is ever undone: keep the library
   loaded while the tables may be called, and send the start-up selector only once (a second one after
   a successful start-up is ignored).

   Every routine is a plain C function; counts and strides are 32-bit, strides in bytes unless a
   routine says otherwise. Routines validate nothing: addresses, sizes, margins, alignment and
   non-overlap are the caller's guarantee, and counts of 0 or less do nothing. Cases a routine does not
   handle go to the host's own routine of the same slot (taken from the private copy) with the
   arguments unchanged, so every slot must hold a working host routine before start-up.

   The property list (kind "Extension", entry point "PluginMain") is the JSON resource "JSON_VREK" of
   type "JSON" in the DLL, and the ELF section ".fennick_vreks" of the Linux module. */
#ifndef FENNICK_H
#define FENNICK_H

#include "fennick/fennick_base.h"

/* The version of the plug-in these headers describe, and of the header set itself. */
#define FENNICK_VERSION_MAJOR 26
#define FENNICK_VERSION_MINOR 11
#define FENNICK_VERSION_PATCH 0
#define FENNICK_VERSION_BUILD 1
#define FENNICK_VERSION_STRING "26.11.0.1"
#define FENNICK_HEADER_VERSION 1

/* --- the suite list that PluginMain receives ------------------------------------------------ */

/* A routine table: an array of routine addresses owned by the host; a slot is an index into it. */
typedef void (*FennickRoutine)(void);

/* One suite: its code, its version (compared as a signed value) and revision (at least the
   suite's FENNICK_<SUITE>_MINIMUM_REVISION), and its live routine table. */
typedef struct FennickSuiteEntry {
  uint32_t code;
  int16_t version;
  uint16_t revision;
  FennickRoutine* table;
} FennickSuiteEntry;

/* The suite list: a field the plug-in never reads, a signed entry count, then the entries. */
typedef struct FennickSuiteList {
  uint32_t reserved;
  int32_t entryCount;
  FennickSuiteEntry entries[1]; /* entryCount entries, contiguous */
} FennickSuiteList;

FENNICK_LAYOUT_CHECK(suite_entry_size, sizeof(FennickSuiteEntry) == 16);
FENNICK_LAYOUT_CHECK(suite_entry_table, offsetof(FennickSuiteEntry, table) == 8);
FENNICK_LAYOUT_CHECK(suite_list_entries, offsetof(FennickSuiteList, entries) == 8);

/* The bytes of a suite list of n entries. */
#define FENNICK_SUITE_LIST_BYTES(n) (8 + 16 * (size_t)(n))

/* A suite missing from the list is asked for through 'core' slot 5 (FENNICK_REQUEST_SIGNATURE) of
   the last 'core' version 4 entry, when that entry has revision 5 or more. */

/* --- the entry point ----------------------------------------------------------------------------- */

#define FENNICK_ENTRY_POINT_NAME "PluginMain"
#define FENNICK_SELECTOR_ABOUT 0   /* does nothing */
#define FENNICK_SELECTOR_STARTUP 1 /* paramBlock: the FennickSuiteList */
#define FENNICK_SELECTOR_SHUTDOWN 2 /* does nothing */

#define FENNICK_RESULT_SUCCESS 0
#define FENNICK_RESULT_SUITE_MISSING (-1)   /* a required suite is missing or too old: nothing installed */
#define FENNICK_RESULT_BAD_SELECTOR (-30300) /* a selector other than 0, 1 and 2 */

/* data is the host's per-plug-in data slot, never read or written; *result receives the result. */
typedef void FennickPluginMain(int16_t selector, void* paramBlock, intptr_t* data, int16_t* result);

/* The ten suites start-up requires, in the order it seeks them. */
#define FENNICK_REQUIRED_SUITE_COUNT 10

#include "fennick/blnd.h"
#include "fennick/conv.h"
#include "fennick/core.h"
#include "fennick/disp.h"
#include "fennick/filt.h"
#include "fennick/memo.h"
#include "fennick/pntg.h"
#include "fennick/rsmp.h"
#include "fennick/sele.h"
#include "fennick/path.h"

#endif /* FENNICK_H */
