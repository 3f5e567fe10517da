/* Routines that break one rule of the calling convention each, for showing
   that fennick_checked_call catches every kind of fault it looks for. They
   take no arguments. fennick_plant_nothing breaks none. */

#ifdef __ELF__
#define PLANT(name) .globl name; .type name, @function; .p2align 4; name:
#define END(name) .size name, .-name
#else
#define PLANT(name) .globl name; .p2align 4; name:
#define END(name)
#endif

#define CLOBBER_GPR(name, reg) PLANT(name) movabs $0x0BADC0DE0BADC0DE, reg; ret; END(name)
#define CLOBBER_XMM(name, reg) PLANT(name) pcmpeqb reg, reg; ret; END(name)

        .text
PLANT(fennick_plant_nothing)
        ret
END(fennick_plant_nothing)

CLOBBER_GPR(fennick_plant_clobber_rbx, %rbx)
CLOBBER_GPR(fennick_plant_clobber_rbp, %rbp)
CLOBBER_GPR(fennick_plant_clobber_r12, %r12)
CLOBBER_GPR(fennick_plant_clobber_r13, %r13)
CLOBBER_GPR(fennick_plant_clobber_r14, %r14)
CLOBBER_GPR(fennick_plant_clobber_r15, %r15)
CLOBBER_GPR(fennick_plant_clobber_rdi, %rdi)
CLOBBER_GPR(fennick_plant_clobber_rsi, %rsi)
CLOBBER_XMM(fennick_plant_clobber_xmm6, %xmm6)
CLOBBER_XMM(fennick_plant_clobber_xmm7, %xmm7)
CLOBBER_XMM(fennick_plant_clobber_xmm8, %xmm8)
CLOBBER_XMM(fennick_plant_clobber_xmm9, %xmm9)
CLOBBER_XMM(fennick_plant_clobber_xmm10, %xmm10)
CLOBBER_XMM(fennick_plant_clobber_xmm11, %xmm11)
CLOBBER_XMM(fennick_plant_clobber_xmm12, %xmm12)
CLOBBER_XMM(fennick_plant_clobber_xmm13, %xmm13)
CLOBBER_XMM(fennick_plant_clobber_xmm14, %xmm14)
CLOBBER_XMM(fennick_plant_clobber_xmm15, %xmm15)

/* R12 and XMM7 at once (on System V XMM7 is the callee's), standing in for
   a blend or painting routine: it reads none of its arguments */
PLANT(fennick_plant_clobber_r12_xmm7)
        movabs $0x0BADC0DE0BADC0DE, %r12
        pcmpeqb %xmm7, %xmm7
        ret
END(fennick_plant_clobber_r12_xmm7)

/* selects rounding toward zero and does not restore it */
PLANT(fennick_plant_round_toward_zero)
        sub $8, %rsp
        stmxcsr (%rsp)
        orl $0x6000, (%rsp)
        ldmxcsr (%rsp)
        add $8, %rsp
        ret
END(fennick_plant_round_toward_zero)

/* turns the x87 rounding control over */
PLANT(fennick_plant_x87_rounding)
        sub $8, %rsp
        fnstcw (%rsp)
        xorw $0x0C00, (%rsp)
        fldcw (%rsp)
        add $8, %rsp
        ret
END(fennick_plant_x87_rounding)

/* divides 1 by 0 in single precision: raises the divide-by-zero flag only */
PLANT(fennick_plant_divide_by_zero)
        mov $0x3F800000, %eax
        movd %eax, %xmm0
        xorps %xmm1, %xmm1
        divss %xmm1, %xmm0
        ret
END(fennick_plant_divide_by_zero)

PLANT(fennick_plant_direction_flag)
        std
        ret
END(fennick_plant_direction_flag)

/* returns as if it owned one stack word of arguments */
PLANT(fennick_plant_pop_stack_word)
        ret $8
END(fennick_plant_pop_stack_word)

/* uses an MMX register and leaves without EMMS */
PLANT(fennick_plant_mmx_without_emms)
        movq %rax, %mm0
        ret
END(fennick_plant_mmx_without_emms)

/* writes the upper half of a 256-bit register and leaves without VZEROUPPER */
PLANT(fennick_plant_dirty_upper_ymm)
        vcmpps $0x0F, %ymm0, %ymm0, %ymm0
        ret
END(fennick_plant_dirty_upper_ymm)

#ifdef __ELF__
        .section .note.GNU-stack,"",@progbits
#endif
