// The public headers against the catalogues, checked by the compiler: every
// slot the headers declare has the catalogue's suite, slot number and function
// type, and every suite its code, version, minimum revision and copied slots,
// so neither can change without the other.
#include <type_traits>

#include "blend/blend_slots.h"
#include "convert/convert_slots.h"
#include "fennick/fennick.h"
#include "filter/filter_slots.h"
#include "frame/frame_slots.h"
#include "memory/memory_slots.h"
#include "paint/paint_slots.h"
#include "path/path_slots.h"
#include "resample/resample_slots.h"
#include "select/select_slots.h"

namespace fennick {
namespace {

template <const auto& slot, class Declared>
constexpr bool Declares(Suite suite, int32_t number) {
  return slot.suite == suite && slot.slot == number && std::is_same_v<SignatureOf<slot>, Declared>;
}

constexpr bool Requires(Suite suite, uint32_t code, int16_t version, uint16_t revision, int32_t copied) {
  const SuiteRequirement& r = Requirement(suite);
  return r.code == code && r.version == version && r.minimumRevision == revision && r.privateSlots == copied;
}

#define FENNICK_SUITE_CHECK(suite, PREFIX)                                                                    \
  static_assert(Requires(Suite::suite, FENNICK_##PREFIX##_CODE, FENNICK_##PREFIX##_VERSION,                 \
                         FENNICK_##PREFIX##_MINIMUM_REVISION, FENNICK_##PREFIX##_COPIED_SLOTS),             \
                "the public header's '" #suite "' requirement differs from the plug-in's");
FENNICK_SUITE_CHECK(Blend, BLND)
FENNICK_SUITE_CHECK(Conversion, CONV)
FENNICK_SUITE_CHECK(Core, CORE)
FENNICK_SUITE_CHECK(Display, DISP)
FENNICK_SUITE_CHECK(Filter, FILT)
FENNICK_SUITE_CHECK(Memory, MEMO)
FENNICK_SUITE_CHECK(Painting, PNTG)
FENNICK_SUITE_CHECK(Resampling, RSMP)
FENNICK_SUITE_CHECK(Selection, SELE)
FENNICK_SUITE_CHECK(Path, PATH)
static_assert(FENNICK_REQUIRED_SUITE_COUNT == kSuiteCount);

#define FENNICK_SLOT_CHECK(suite, number, type, routine)              \
  static_assert(Declares<k##routine, type>(Suite::suite, number), \
                #routine ": the public header and the catalogue differ");
#define FENNICK_BLND_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Blend, number, type, routine)
FENNICK_BLND_ROUTINES(FENNICK_BLND_SLOT)
#define FENNICK_CONV_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Conversion, number, type, routine)
FENNICK_CONV_ROUTINES(FENNICK_CONV_SLOT)
#define FENNICK_CORE_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Core, number, type, routine)
FENNICK_CORE_ROUTINES(FENNICK_CORE_SLOT)
#define FENNICK_DISP_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Display, number, type, routine)
FENNICK_DISP_ROUTINES(FENNICK_DISP_SLOT)
#define FENNICK_FILT_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Filter, number, type, routine)
FENNICK_FILT_ROUTINES(FENNICK_FILT_SLOT)
#define FENNICK_MEMO_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Memory, number, type, routine)
FENNICK_MEMO_ROUTINES(FENNICK_MEMO_SLOT)
#define FENNICK_PNTG_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Painting, number, type, routine)
FENNICK_PNTG_ROUTINES(FENNICK_PNTG_SLOT)
#define FENNICK_RSMP_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Resampling, number, type, routine)
FENNICK_RSMP_ROUTINES(FENNICK_RSMP_SLOT)
#define FENNICK_SELE_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Selection, number, type, routine)
FENNICK_SELE_ROUTINES(FENNICK_SELE_SLOT)
#define FENNICK_PATH_SLOT(number, type, routine) FENNICK_SLOT_CHECK(Path, number, type, routine)
FENNICK_PATH_ROUTINES(FENNICK_PATH_SLOT)

// The host's own slots the plug-in calls.
static_assert(kCoreService0.slot == FENNICK_CORE_HOST_SERVICE0 && kRequest.slot == FENNICK_CORE_HOST_REQUEST &&
              kReport.slot == FENNICK_CORE_HOST_REPORT && kSegmentRoutine.slot == FENNICK_PATH_HOST_SEGMENT);

}  // namespace
}  // namespace fennick
