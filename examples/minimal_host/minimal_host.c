/* A minimal host for Fennick Routines: loads the plug-in, lays out its own suite list and routine
   tables, starts the plug-in up, registers a noise table and calls three of the installed routines
   through its tables. Only the public headers (include/fennick) are used.

   usage: minimal_host PATH-TO-MODULE   (Fennick.dll or Fennick.so) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fennick/fennick.h"

#ifdef _WIN32
#include <windows.h>
static void* OpenModule(const char* path) { return (void*)LoadLibraryA(path); }
static void* FindEntry(void* module) { return (void*)GetProcAddress((HMODULE)module, FENNICK_ENTRY_POINT_NAME); }
#else
#include <dlfcn.h>
static void* OpenModule(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void* FindEntry(void* module) { return dlsym(module, FENNICK_ENTRY_POINT_NAME); }
#endif

/* --- the host's own routines -------------------------------------------------------------------- */

/* Slots this host has no routine for: the plug-in hands a case back only through the slot it
   serves, and this host calls nothing that would be handed back. */
static void MissingRoutine(void) {
  fprintf(stderr, "minimal_host: a host routine this example does not provide was called\n");
  exit(1);
}

static void Service0(void) {}

static int gNoiseRegistrations = 0;
static uint64_t RegisterNoiseTable(const uint8_t* start, uint32_t size, uint32_t period) {
  (void)start, (void)size, (void)period;
  ++gNoiseRegistrations;
  return 0;
}

/* This host knows no suite requests and no gestalt settings. */
static uint8_t Request(uint32_t signature, uint32_t selector, void* result) {
  (void)signature, (void)selector, (void)result;
  return 0;
}

static void Report(const char* message, const char* fileText, int32_t line, uint8_t flag) {
  fprintf(stderr, "plug-in report: %s (%s:%d, flag %d)\n", message, fileText, (int)line, flag);
}

static void BlockCopy(const void* source, void* destination, uint64_t byteCount) {
  memmove(destination, source, (size_t)byteCount);
}

static void RectCopy(const void* source, void* destination, int32_t rows, int32_t rowBytes, int32_t sourceStride,
                     int32_t destinationStride) {
  int32_t r;
  for (r = 0; r < rows && rowBytes > 0; ++r)
    memmove((uint8_t*)destination + (ptrdiff_t)r * destinationStride,
            (const uint8_t*)source + (ptrdiff_t)r * sourceStride, (size_t)rowBytes);
}

static void ByteFill(void* destination, int32_t count, uint8_t value) {
  if (count > 0) memset(destination, value, (size_t)count);
}

/* --- the suite list --------------------------------------------------------------------------------- */

typedef struct SuiteIdentity {
  uint32_t code;
  int16_t version;
  uint16_t revision;
  int32_t length;
} SuiteIdentity;

static const SuiteIdentity kSuites[FENNICK_REQUIRED_SUITE_COUNT] = {
    {FENNICK_BLND_CODE, FENNICK_BLND_VERSION, FENNICK_BLND_MINIMUM_REVISION, FENNICK_BLND_COPIED_SLOTS},
    {FENNICK_CONV_CODE, FENNICK_CONV_VERSION, FENNICK_CONV_MINIMUM_REVISION, FENNICK_CONV_COPIED_SLOTS},
    {FENNICK_CORE_CODE, FENNICK_CORE_VERSION, FENNICK_CORE_MINIMUM_REVISION, FENNICK_CORE_COPIED_SLOTS},
    {FENNICK_DISP_CODE, FENNICK_DISP_VERSION, FENNICK_DISP_MINIMUM_REVISION, FENNICK_DISP_COPIED_SLOTS},
    {FENNICK_FILT_CODE, FENNICK_FILT_VERSION, FENNICK_FILT_MINIMUM_REVISION, FENNICK_FILT_COPIED_SLOTS},
    {FENNICK_MEMO_CODE, FENNICK_MEMO_VERSION, FENNICK_MEMO_MINIMUM_REVISION, FENNICK_MEMO_COPIED_SLOTS},
    {FENNICK_PNTG_CODE, FENNICK_PNTG_VERSION, FENNICK_PNTG_MINIMUM_REVISION, FENNICK_PNTG_COPIED_SLOTS},
    {FENNICK_RSMP_CODE, FENNICK_RSMP_VERSION, FENNICK_RSMP_MINIMUM_REVISION, FENNICK_RSMP_COPIED_SLOTS},
    {FENNICK_SELE_CODE, FENNICK_SELE_VERSION, FENNICK_SELE_MINIMUM_REVISION, FENNICK_SELE_COPIED_SLOTS},
    {FENNICK_PATH_CODE, FENNICK_PATH_VERSION, FENNICK_PATH_MINIMUM_REVISION, FENNICK_PATH_COPIED_SLOTS},
};

/* The list and the tables live as long as the process: the plug-in keeps their addresses. */
static union {
  FennickSuiteList list;
  unsigned char bytes[FENNICK_SUITE_LIST_BYTES(FENNICK_REQUIRED_SUITE_COUNT)];
} gList;
static FennickRoutine gSlots[FENNICK_BLND_COPIED_SLOTS + FENNICK_CONV_COPIED_SLOTS + FENNICK_CORE_COPIED_SLOTS +
                             FENNICK_DISP_COPIED_SLOTS + FENNICK_FILT_COPIED_SLOTS + FENNICK_MEMO_COPIED_SLOTS +
                             FENNICK_PNTG_COPIED_SLOTS + FENNICK_RSMP_COPIED_SLOTS + FENNICK_SELE_COPIED_SLOTS +
                             FENNICK_PATH_COPIED_SLOTS];
static FennickRoutine* gTables[FENNICK_REQUIRED_SUITE_COUNT];

static FennickRoutine* Table(uint32_t code) {
  int i;
  for (i = 0; i < FENNICK_REQUIRED_SUITE_COUNT; ++i)
    if (kSuites[i].code == code) return gTables[i];
  return NULL;
}

#define STORE(code, slot, routine) (Table(code)[slot] = (FennickRoutine)(routine))
#define SLOT(type, code, slot) ((type*)Table(code)[slot])

static FennickSuiteList* BuildSuiteList(void) {
  FennickSuiteList* list = &gList.list;
  FennickRoutine* next = gSlots;
  int i, slot;
  list->entryCount = FENNICK_REQUIRED_SUITE_COUNT;
  for (i = 0; i < FENNICK_REQUIRED_SUITE_COUNT; ++i) {
    gTables[i] = next;
    next += kSuites[i].length;
    for (slot = 0; slot < kSuites[i].length; ++slot) gTables[i][slot] = MissingRoutine;
    list->entries[i].code = kSuites[i].code;
    list->entries[i].version = kSuites[i].version;
    list->entries[i].revision = kSuites[i].revision;
    list->entries[i].table = gTables[i];
  }
  STORE(FENNICK_CORE_CODE, FENNICK_CORE_HOST_SERVICE0, Service0);
  STORE(FENNICK_CORE_CODE, FENNICK_CORE_RECORD_NOISE_TABLE, RegisterNoiseTable);
  STORE(FENNICK_CORE_CODE, FENNICK_CORE_HOST_REQUEST, Request);
  STORE(FENNICK_CORE_CODE, FENNICK_CORE_HOST_REPORT, Report);
  STORE(FENNICK_MEMO_CODE, FENNICK_MEMO_HOST_BLOCK_COPY, BlockCopy);
  STORE(FENNICK_MEMO_CODE, FENNICK_MEMO_COPY_RECT, RectCopy);
  STORE(FENNICK_MEMO_CODE, FENNICK_MEMO_FILL_BYTES, ByteFill);
  return list;
}

/* --- start-up and three routines -------------------------------------------------------------------- */

enum { kRows = 37, kColumns = 203, kStride = 224, kNoisePeriod = 12288, kNoiseSize = 13312 };

static int Check(const char* what, int ok) {
  printf("%-44s %s\n", what, ok ? "ok" : "WRONG");
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  static uint8_t a[kRows * kStride], b[kRows * kStride], product[kRows * kStride + 1], converted[kRows * kStride];
  static uint16_t deep[kRows * kStride];
  static uint8_t noise[kNoiseSize];
  FennickSuiteList* list;
  FennickPluginMain* pluginMain;
  void* module;
  intptr_t data = 0;
  int16_t result = 1;
  int failures = 0, r, c, ok;

  if (argc != 2) {
    fprintf(stderr, "usage: minimal_host PATH-TO-MODULE\n");
    return 2;
  }
  module = OpenModule(argv[1]);
  pluginMain = module ? (FennickPluginMain*)FindEntry(module) : NULL;
  if (pluginMain == NULL) {
    fprintf(stderr, "minimal_host: cannot load %s or find %s in it\n", argv[1], FENNICK_ENTRY_POINT_NAME);
    return 1;
  }

  list = BuildSuiteList();
  pluginMain(FENNICK_SELECTOR_STARTUP, list, &data, &result);
  printf("start-up result: %d\n", result);
  if (result != FENNICK_RESULT_SUCCESS) return 1;
  failures += Check("'memo' 4 holds the plug-in's FillByteRect",
                    Table(FENNICK_MEMO_CODE)[FENNICK_MEMO_FILL_BYTE_RECT] != MissingRoutine);

  /* The noise table goes through 'core' 3, now the plug-in's hook, which forwards to ours. */
  for (r = 0; r < kNoiseSize; ++r) noise[r] = (uint8_t)(r * 2654435761u >> 13);
  SLOT(FennickRecordNoiseTable, FENNICK_CORE_CODE, FENNICK_CORE_RECORD_NOISE_TABLE)(noise, kNoiseSize, kNoisePeriod);
  failures += Check("noise table registered through 'core' 3", gNoiseRegistrations == 1);

  /* 1. Fill a rectangle of bytes; the stride's slack stays untouched. */
  memset(a, 0xEE, sizeof a);
  SLOT(FennickFillByteRect, FENNICK_MEMO_CODE, FENNICK_MEMO_FILL_BYTE_RECT)(a, kRows, kColumns, kStride, 0x5A);
  for (ok = 1, r = 0; r < kRows; ++r)
    for (c = 0; c < kStride; ++c) ok &= a[r * kStride + c] == (c < kColumns ? 0x5A : 0xEE);
  failures += Check("'memo' 4 FillByteRect", ok);

  /* 2. Multiply two planes: d = a * b / 255 rounded, written one byte off 16-byte alignment. */
  for (r = 0; r < kRows * kStride; ++r) {
    a[r] = (uint8_t)(r * 7 + 3);
    b[r] = (uint8_t)(r * 13 + 1);
  }
  SLOT(FennickMultiplyPlanes8, FENNICK_BLND_CODE, FENNICK_BLND_MULTIPLY_PLANES8)
  (a, product + 1, b, kRows, kColumns, kStride, kStride, kStride);
  for (ok = 1, r = 0; r < kRows; ++r)
    for (c = 0; c < kColumns; ++c) {
      const int i = r * kStride + c;
      ok &= product[1 + i] == (a[i] * b[i] + 127) / 255;
    }
  failures += Check("'blnd' 74 MultiplyPlanes8", ok);

  /* 3. Convert 16-bit samples (0..32768) to 8 bits with dithering from the noise table: each result
        lies between the value rounded down and the value rounded up. */
  for (r = 0; r < kRows * kStride; ++r) deep[r] = (uint16_t)((r * 977) % 32769);
  SLOT(FennickConvert16To8, FENNICK_CONV_CODE, FENNICK_CONV_CONVERT16_TO8)
  (deep, converted, kRows, kColumns, kStride * 2, kStride, 1);
  for (ok = 1, r = 0; r < kRows; ++r)
    for (c = 0; c < kColumns; ++c) {
      const long v = deep[r * kStride + c] * 255L;
      const int d = converted[r * kStride + c];
      ok &= d >= v / 32768 && d <= (v + 32767) / 32768;
    }
  failures += Check("'conv' 17 Convert16To8, dithered", ok);

  printf("%s\n", failures == 0 ? "minimal host: every check passed" : "minimal host: checks failed");
  /* The tables point into the module for good: it stays loaded until the process ends. */
  return failures == 0 ? 0 : 1;
}
