/* Byte offsets of the call record that checked_call.S reads and writes; the
   C++ side (checked_call.h) asserts its structure has exactly this layout.
   Plain defines only, so the assembler includes the same numbers. */
#ifndef FENNICK_CHECKED_CALL_LAYOUT_H
#define FENNICK_CHECKED_CALL_LAYOUT_H

#define CC_MAX_STACK_WORDS 24
#define CC_SAVED_GPRS 8 /* RBX, RBP, R12, R13, R14, R15, RDI, RSI */
#define CC_SAVED_XMMS 10 /* XMM6 .. XMM15 */

/* what the wrapper loads before the call */
#define CC_FUNCTION 0
#define CC_GPR 8 /* 6 argument registers: SysV RDI RSI RDX RCX R8 R9, Windows RCX RDX R8 R9 */
#define CC_XMM 56 /* low 64 bits of XMM0 .. XMM7 */
#define CC_STACK_COUNT 120
#define CC_STACK 128 /* CC_MAX_STACK_WORDS words, in argument order */
#define CC_FILL 320 /* values for the callee-saved registers, CC_SAVED_GPRS words */
#define CC_XMM_FILL 384 /* values for XMM6 .. XMM15 (Windows), 16 bytes each */
#define CC_MXCSR 544
#define CC_FPU_CONTROL 548
#define CC_VECTOR_FLAGS 550 /* bit 0: VZEROUPPER may run; bit 1: XGETBV with ECX = 1 may run */

/* what it found afterwards */
#define CC_RETURN 552
#define CC_RETURN_XMM 560
#define CC_AFTER 568 /* the callee-saved registers, same order as CC_FILL */
#define CC_XMM_AFTER 632
#define CC_MXCSR_AFTER 792
#define CC_FPU_CONTROL_AFTER 796
#define CC_FPU_TAG_AFTER 798 /* 0xFFFF: x87 register stack empty */
#define CC_RFLAGS_AFTER 800
#define CC_STACK_SHIFT 808 /* stack pointer after the call minus before */
#define CC_XINUSE_AFTER 816
/* MXCSR and the x87 control word as read back after loading them (an
   emulator may keep fewer bits than were loaded) */
#define CC_MXCSR_LOADED 824
#define CC_FPU_CONTROL_LOADED 828
#define CC_RECORD_BYTES 832

#endif
