// The routines the conversion subsystem installs into the host's 'conv' suite,
// tier by tier, declared from their slots.
#pragma once

#include "convert/convert_slots.h"

namespace fennick {

namespace scalar {
// In place: 65535 -> 32768 and 32768 -> 65535; other maxima go to the host.
SignatureOf<kRescaleRange16> RescaleRange16;
}  // namespace scalar

namespace sse2 {
// destination = (32768 * x + 127) / 255.
SignatureOf<kConvert8To16> Convert8To16;
// destination = trunc(clamp(x, 0, 1) * 255 + 0.5); a non-zero flag goes to the host.
SignatureOf<kConvertFloatTo8> ConvertFloatTo8;

// 16-bit (0..32768) to 8-bit, rounded or dithered from the host's noise table;
// calls the table cannot serve go to the host.
SignatureOf<kConvert16To8> Convert16To8;
SignatureOf<kConvert16To8Planes3> Convert16To8Planes3;
}  // namespace sse2

// The same routines on 256-bit vectors, with identical results, reads,
// writes and hand-backs.
namespace avx2 {
SignatureOf<kRescaleRange16> RescaleRange16;
SignatureOf<kConvert8To16> Convert8To16;
SignatureOf<kConvertFloatTo8> ConvertFloatTo8;
SignatureOf<kConvert16To8> Convert16To8;
SignatureOf<kConvert16To8Planes3> Convert16To8Planes3;
}  // namespace avx2

}  // namespace fennick
