/* fennick_checked_call(record): calls record->function the way a hostile but
   correct caller would, and writes back what the callee left behind.

   Before the call: the callee-saved registers (RBX, RBP, R12-R15; on Windows
   also RDI, RSI and XMM6-XMM15) hold the record's random values, MXCSR and
   the x87 control word hold the record's values, the direction flag is
   clear, the upper halves of the vector registers are zeroed (when the
   processor has them), and the argument registers and stack words are
   loaded from the record.

   After the call: the return registers, the callee-saved registers, MXCSR,
   the x87 control and tag words, RFLAGS, the stack pointer's shift and the
   extended-state use bits (XGETBV with ECX = 1) are stored into the record;
   then the caller's own registers, MXCSR and x87 state are restored.

   A callee that returns with its stack pointer moved by up to 64 bytes is
   survived: the frame holds sixteen copies of the stack pointer around the
   slot read after the call, so the wrapper finds its frame again and reports
   the shift. Nothing is kept outside the stack, so calls on many threads at
   once do not meet. */
#include "checked_call_layout.h"

#ifdef _WIN32
#define RECORD %rcx
#define SHADOW 32
#define FRAME 600   /* 8 pushes + FRAME keep the call 16-byte aligned */
#define XMM_SAVE 440
#else
#define RECORD %rdi
#define SHADOW 0
#define FRAME 440   /* 6 pushes + FRAME keep the call 16-byte aligned */
#endif

#define COPIES 256     /* sixteen copies of the stack pointer at the call */
#define COPY_READ 320  /* the copy read after the call: shifts -64 .. +56 land on a copy */
#define SAVED_RECORD 384
#define HOST_MXCSR 392
#define HOST_FPU_CONTROL 396
#define FPU_ENVIRONMENT 400  /* 28 bytes */

        .text
        .p2align 4
        .globl fennick_checked_call
#ifdef __ELF__
        .type fennick_checked_call, @function
#endif
fennick_checked_call:
        push %rbp
        push %rbx
        push %r12
        push %r13
        push %r14
        push %r15
#ifdef _WIN32
        push %rdi
        push %rsi
#endif
        sub $FRAME, %rsp
#ifdef _WIN32
        movdqu %xmm6, XMM_SAVE+0(%rsp)
        movdqu %xmm7, XMM_SAVE+16(%rsp)
        movdqu %xmm8, XMM_SAVE+32(%rsp)
        movdqu %xmm9, XMM_SAVE+48(%rsp)
        movdqu %xmm10, XMM_SAVE+64(%rsp)
        movdqu %xmm11, XMM_SAVE+80(%rsp)
        movdqu %xmm12, XMM_SAVE+96(%rsp)
        movdqu %xmm13, XMM_SAVE+112(%rsp)
        movdqu %xmm14, XMM_SAVE+128(%rsp)
        movdqu %xmm15, XMM_SAVE+144(%rsp)
#endif
        mov RECORD, SAVED_RECORD(%rsp)
        stmxcsr HOST_MXCSR(%rsp)
        fnstcw HOST_FPU_CONTROL(%rsp)

        /* the stack words, in argument order, above the shadow space */
        mov CC_STACK_COUNT(RECORD), %r10
        lea CC_STACK(RECORD), %r9
        lea SHADOW(%rsp), %r8
1:      test %r10, %r10
        jz 2f
        mov (%r9), %rax
        mov %rax, (%r8)
        add $8, %r9
        add $8, %r8
        dec %r10
        jmp 1b
2:
        mov $16, %r10
        lea COPIES(%rsp), %r8
3:      mov %rsp, (%r8)
        add $8, %r8
        dec %r10
        jnz 3b

        ldmxcsr CC_MXCSR(RECORD)
        fldcw CC_FPU_CONTROL(RECORD)
        stmxcsr CC_MXCSR_LOADED(RECORD)
        fnstcw CC_FPU_CONTROL_LOADED(RECORD)
        testb $1, CC_VECTOR_FLAGS(RECORD)
        jz 4f
        vzeroupper
4:      cld

#ifdef _WIN32
        movdqu CC_XMM_FILL+0(RECORD), %xmm6
        movdqu CC_XMM_FILL+16(RECORD), %xmm7
        movdqu CC_XMM_FILL+32(RECORD), %xmm8
        movdqu CC_XMM_FILL+48(RECORD), %xmm9
        movdqu CC_XMM_FILL+64(RECORD), %xmm10
        movdqu CC_XMM_FILL+80(RECORD), %xmm11
        movdqu CC_XMM_FILL+96(RECORD), %xmm12
        movdqu CC_XMM_FILL+112(RECORD), %xmm13
        movdqu CC_XMM_FILL+128(RECORD), %xmm14
        movdqu CC_XMM_FILL+144(RECORD), %xmm15
        movq CC_XMM+0(RECORD), %xmm0
        movq CC_XMM+8(RECORD), %xmm1
        movq CC_XMM+16(RECORD), %xmm2
        movq CC_XMM+24(RECORD), %xmm3
        mov CC_FILL+48(RECORD), %rdi
        mov CC_FILL+56(RECORD), %rsi
#else
        movq CC_XMM+0(RECORD), %xmm0
        movq CC_XMM+8(RECORD), %xmm1
        movq CC_XMM+16(RECORD), %xmm2
        movq CC_XMM+24(RECORD), %xmm3
        movq CC_XMM+32(RECORD), %xmm4
        movq CC_XMM+40(RECORD), %xmm5
        movq CC_XMM+48(RECORD), %xmm6
        movq CC_XMM+56(RECORD), %xmm7
#endif
        mov CC_FILL+0(RECORD), %rbx
        mov CC_FILL+8(RECORD), %rbp
        mov CC_FILL+16(RECORD), %r12
        mov CC_FILL+24(RECORD), %r13
        mov CC_FILL+32(RECORD), %r14
        mov CC_FILL+40(RECORD), %r15
        mov CC_FUNCTION(RECORD), %r11
#ifdef _WIN32
        mov CC_GPR+8(RECORD), %rdx
        mov CC_GPR+16(RECORD), %r8
        mov CC_GPR+24(RECORD), %r9
        mov CC_GPR+0(RECORD), %rcx
#else
        mov CC_GPR+8(RECORD), %rsi
        mov CC_GPR+16(RECORD), %rdx
        mov CC_GPR+24(RECORD), %rcx
        mov CC_GPR+32(RECORD), %r8
        mov CC_GPR+40(RECORD), %r9
        mov $8, %eax  /* vector registers used, should the callee be variadic */
        mov CC_GPR+0(RECORD), %rdi
#endif
        call *%r11

        /* Only the caller-saved R10 and R11 are used until the callee-saved
           registers are stored. */
        mov COPY_READ(%rsp), %r10
        mov %rsp, %r11
        sub %r10, %r11
        mov %r10, %rsp
        mov SAVED_RECORD(%rsp), %r10
        mov %r11, CC_STACK_SHIFT(%r10)
        mov %rax, CC_RETURN(%r10)
        movq %xmm0, CC_RETURN_XMM(%r10)
        pushfq
        pop %r11
        mov %r11, CC_RFLAGS_AFTER(%r10)
        testb $2, CC_VECTOR_FLAGS(%r10)
        jz 5f
        mov $1, %ecx
        xgetbv
        shl $32, %rdx
        or %rdx, %rax
        mov %rax, CC_XINUSE_AFTER(%r10)
5:
        mov %rbx, CC_AFTER+0(%r10)
        mov %rbp, CC_AFTER+8(%r10)
        mov %r12, CC_AFTER+16(%r10)
        mov %r13, CC_AFTER+24(%r10)
        mov %r14, CC_AFTER+32(%r10)
        mov %r15, CC_AFTER+40(%r10)
#ifdef _WIN32
        mov %rdi, CC_AFTER+48(%r10)
        mov %rsi, CC_AFTER+56(%r10)
        movdqu %xmm6, CC_XMM_AFTER+0(%r10)
        movdqu %xmm7, CC_XMM_AFTER+16(%r10)
        movdqu %xmm8, CC_XMM_AFTER+32(%r10)
        movdqu %xmm9, CC_XMM_AFTER+48(%r10)
        movdqu %xmm10, CC_XMM_AFTER+64(%r10)
        movdqu %xmm11, CC_XMM_AFTER+80(%r10)
        movdqu %xmm12, CC_XMM_AFTER+96(%r10)
        movdqu %xmm13, CC_XMM_AFTER+112(%r10)
        movdqu %xmm14, CC_XMM_AFTER+128(%r10)
        movdqu %xmm15, CC_XMM_AFTER+144(%r10)
#endif
        stmxcsr CC_MXCSR_AFTER(%r10)
        fnstcw CC_FPU_CONTROL_AFTER(%r10)
        fnstenv FPU_ENVIRONMENT(%rsp)
        mov FPU_ENVIRONMENT+8(%rsp), %ax
        mov %ax, CC_FPU_TAG_AFTER(%r10)

        /* the caller's own state again */
        fninit
        fldcw HOST_FPU_CONTROL(%rsp)
        testb $1, CC_VECTOR_FLAGS(%r10)
        jz 6f
        vzeroupper
6:      ldmxcsr HOST_MXCSR(%rsp)
        cld
#ifdef _WIN32
        movdqu XMM_SAVE+0(%rsp), %xmm6
        movdqu XMM_SAVE+16(%rsp), %xmm7
        movdqu XMM_SAVE+32(%rsp), %xmm8
        movdqu XMM_SAVE+48(%rsp), %xmm9
        movdqu XMM_SAVE+64(%rsp), %xmm10
        movdqu XMM_SAVE+80(%rsp), %xmm11
        movdqu XMM_SAVE+96(%rsp), %xmm12
        movdqu XMM_SAVE+112(%rsp), %xmm13
        movdqu XMM_SAVE+128(%rsp), %xmm14
        movdqu XMM_SAVE+144(%rsp), %xmm15
#endif
        add $FRAME, %rsp
#ifdef _WIN32
        pop %rsi
        pop %rdi
#endif
        pop %r15
        pop %r14
        pop %r13
        pop %r12
        pop %rbx
        pop %rbp
        ret
#ifdef __ELF__
        .size fennick_checked_call, .-fennick_checked_call
        .section .note.GNU-stack,"",@progbits
#endif
