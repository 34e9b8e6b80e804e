// The CD context that draws on an IUP canvas: cdCreateCanvas(cdContextIup(), ihandle).
#ifndef QUARNEL_PLATFORM_CANVAS_CDIUP_H
#define QUARNEL_PLATFORM_CANVAS_CDIUP_H

#include "platform/canvas/cd.h"

#ifdef __cplusplus
extern "C" {
#endif

cdContext* cdContextIup(void);
#define CD_IUP cdContextIup()

#ifdef __cplusplus
}
#endif

#endif
