/* Fennick Routines: what every suite header shares (fixed-width types, four-character codes, gates,
   layout checks). Include fennick/fennick.h rather than this file. */
#ifndef FENNICK_BASE_H
#define FENNICK_BASE_H

#include <stddef.h>
#include <stdint.h>

/* Four ASCII characters, the first in the most significant byte ('blnd' is 0x626C6E64). */
#define FENNICK_FOUR_CHAR_CODE(a, b, c, d) \
  (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d))

/* The processor-feature flag that lets start-up store a slot's routine, one bit per flag. A slot's
   _GATES value holds the flag of each form stored into it, in store order: the slot is installed
   when any of them is set (ALWAYS always is), and the last form whose flag is set is the one in force.
   HasSSE2 and the other flags are sampled by start-up from CPUID; HasFastAVX also requires the
   operating system to save the AVX state and excludes processors on which AVX is slow. */
#define FENNICK_GATE_ALWAYS 0x01u
#define FENNICK_GATE_SSE 0x02u       /* HasSSE */
#define FENNICK_GATE_SSE2 0x04u      /* HasSSE2 */
#define FENNICK_GATE_SSSE3 0x08u     /* HasSSSE3 */
#define FENNICK_GATE_SSE41 0x10u     /* HasSSE41, together with HasSSSE3 */
#define FENNICK_GATE_FAST_AVX 0x20u  /* HasFastAVX */
#define FENNICK_GATE_FAST_AVX2 0x40u /* HasFastAVX2 */

/* Compile-time checks of the records' layouts, in C99, C11 and C++. */
#if defined(__cplusplus)
#define FENNICK_LAYOUT_CHECK(name, condition) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define FENNICK_LAYOUT_CHECK(name, condition) _Static_assert(condition, #name)
#else
#define FENNICK_LAYOUT_CHECK(name, condition) typedef char fennick_layout_check_##name[(condition) ? 1 : -1]
#endif

#endif /* FENNICK_BASE_H */
