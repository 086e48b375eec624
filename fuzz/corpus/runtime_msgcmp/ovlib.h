/* Messages of the runtime library's shared-object loader and path building
 * (catalogue "ovlib"). Texts begin with their severity in brackets; the
 * message compiler turns this file into ovlib.obm.
 */
#ifndef OVLIB_MESSAGES_H
#define OVLIB_MESSAGES_H

#define OVLIB_M_VERSION 0 /* "5.0.0" */
#define OVLIB_M_IDENTITY -1 /* "ovlib" */
#define OVLIB_M_COMPATIBILITY -2 /* "5.0" */

/* Shared objects */
#define OVLIB_DLC_UNLOADED 1002 /* "[E]Shared object `%s' has already been unloaded." */
#define OVLIB_DLC_BAD_NAME 1003 /* "[E]Can't make a shared object path from `%s'." */
#define OVLIB_DLC_CANT_FREE 1004 /* "[E]Can't unload shared object `%s' %s." */
#define OVLIB_DLC_CANT_LOAD 1005 /* "[E]Can't load shared object `%s' %s." */
#define OVLIB_DLC_NO_SYMBOL 1007 /* "[E]Entry point `%s' not found in shared object `%s'." */

/* Paths */
#define OVLIB_PATH_SPLIT 1041 /* "[E]Can't split path `%s'." */

#endif
