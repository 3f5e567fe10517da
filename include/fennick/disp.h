/* Fennick Routines: the 'disp' suite (required at start-up; the plug-in installs nothing in it). */
#ifndef FENNICK_DISP_H
#define FENNICK_DISP_H

#include "fennick/fennick_base.h"

#define FENNICK_DISP_CODE FENNICK_FOUR_CHAR_CODE('d', 'i', 's', 'p')
#define FENNICK_DISP_VERSION 7
#define FENNICK_DISP_MINIMUM_REVISION 27
/* The plug-in copies this many slots of the table at start-up; the host's table holds at least as many. */
#define FENNICK_DISP_COPIED_SLOTS 77

/* Start-up fails (-1) without this suite; nothing is installed in it. */

/* Every slot the plug-in installs in 'disp', in store order: X(slot, C type, routine). */
#define FENNICK_DISP_ROUTINES(X)
#define FENNICK_DISP_SLOT_COUNT 0

#endif /* FENNICK_DISP_H */
