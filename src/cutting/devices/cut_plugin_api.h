/* The interface of a cut plug-in: a shared library in the cut plug-in folder that drives a cutter
 * the program does not know itself. The program loads it for each job, finds and opens the cutter
 * through it and replays the job as moves, lines and curves in inches from the cutter's origin.
 * Everything between these calls and the cutter (link, protocol, speed, pressure) is the
 * plug-in's own. A plug-in exports every function below with C linkage; one missing is refused.
 *
 * This header is plain C so that plug-ins can be written in C or C++. */
#ifndef MARLO_CUT_PLUGIN_API_H
#define MARLO_CUT_PLUGIN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The plug-in's state for one job; 0 means none. */
typedef intptr_t QDP_Handle;

/* Starts the plug-in; `folder` is the UTF-8 path of the folder that holds it. 0 on failure. */
QDP_Handle QDP_AllocatePlugin(const char* folder);
void QDP_DeallocatePlugin(QDP_Handle plugin);
/* What the plug-in can do; the program asks nothing of it at present. */
int QDP_GetCapabilities(void);
/* Non-zero once the cutter was found, and opened. */
int QDP_FindDevice(QDP_Handle plugin);
int QDP_OpenDevice(QDP_Handle plugin);
void QDP_CloseDevice(void);
/* One job: Begin, then the geometry, then End. Coordinates are inches. */
int QDP_Cutting_Begin(QDP_Handle plugin);
int QDP_Cutting_End(QDP_Handle plugin);
int QDP_Cutting_MoveTo(QDP_Handle plugin, double x, double y);
int QDP_Cutting_LineTo(QDP_Handle plugin, double x, double y);
int QDP_Cutting_CurveTo(QDP_Handle plugin, double x1, double y1, double x2, double y2, double x3, double y3);

#ifdef __cplusplus
}
#endif

#endif
