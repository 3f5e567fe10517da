// Whether the upper halves of the YMM registers are in use after a call.
#pragma once

namespace fennick::test {

// The processor reports XGETBV with ECX = 1 (CPUID.(EAX=0DH,ECX=1):EAX bit 2)
// and the system has enabled XSAVE (OSXSAVE), so the in-use state can be read.
bool UpperStateCheckable();

// XGETBV(1) bit 2 is clear: no upper YMM half holds a value (a vzeroupper or
// vzeroall ran after the last 256-bit instruction). True where not checkable.
bool UpperStateClean();

// Fails the current test, naming `what`, when the upper state is checkable
// and not clean.
void ExpectUpperStateClean(const char* what);

}  // namespace fennick::test
