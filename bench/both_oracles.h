// Declares the oracles of the header named by FENNICK_ORACLES three times: as
// fennick::ref (the plain -O2 build the tests use), as fennick::ref_o3 (the
// same sources built with -O3, the compiler's own vectorisation) and as
// fennick::ref_o3_avx2 (-O3 -mavx2: call it only where OracleAvx2Runs()).
//   #define FENNICK_ORACLES "reference/memory_reference.h"
//   #include "both_oracles.h"
// No include guard: included once per oracle header.
#undef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#include FENNICK_ORACLES
#undef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref_o3
#include FENNICK_ORACLES
#undef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref_o3_avx2
#include FENNICK_ORACLES
#undef FENNICK_REFERENCE_NAMESPACE
#define FENNICK_REFERENCE_NAMESPACE ref
#undef FENNICK_ORACLES
