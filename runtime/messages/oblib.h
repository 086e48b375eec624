/* Messages of the runtime library (catalogue "oblib").
 *
 * Each definition's comment holds the message text as a C string literal.
 * Texts raised as errors begin with their severity: [E] Error, [S] Status,
 * [I] Note, [W] Warning, [F] Fatal, [Z] Internal Error, [D] Disabled.
 * The message compiler turns this file into oblib.obm; programs may include
 * it for the message numbers.
 */
#ifndef OBLIB_MESSAGES_H
#define OBLIB_MESSAGES_H

#define OBLIB_M_VERSION 0 /* "5.0.0" */
#define OBLIB_M_IDENTITY -1 /* "oblib" */
#define OBLIB_M_COMPATIBILITY -2 /* "5.0" */

/* Message catalogues */
#define OBLIB_MSG_NO_NAME 1001 /* "[E]No message file name given (a %s file was expected)." */
#define OBLIB_MSG_BAD_NAME 1002 /* "[E]Can't build a file name from `%s' and the extension `%s'." */
#define OBLIB_MSG_NOT_FOUND 1003 /* "[E]Message file `%s' not found." */
#define OBLIB_MSG_CANT_OPEN 1004 /* "[E]Can't open message file `%s'." */
#define OBLIB_MSG_BAD_HEADER 1005 /* "[E]Message file `%s' is damaged or not a message file (bad header or index)." */
#define OBLIB_MSG_SHORT_INDEX 1006 /* "[E]The index of message file `%s' is incomplete." */
#define OBLIB_MSG_VERSION 1007 /* "[E]Message file `%s' failed the version check." */
#define OBLIB_MSG_NOT_OPEN 1020 /* "[E]Message file not open." */
#define OBLIB_MSG_NO_MESSAGE 1021 /* "[E]Can't find message #%d in message file `%s'." */
#define OBLIB_MSG_SEEK 1022 /* "[E]Can't seek to message #%d in message file `%s'." */
#define OBLIB_MSG_SHORT_TEXT 1023 /* "[E]Message #%d of message file `%s' is shorter than its index says." */

/* Building error objects */
#define OBLIB_ERR_NO_BRACKET 1101 /* "[Z]Message text does not begin with a severity in brackets." */
#define OBLIB_ERR_NO_CLOSE 1104 /* "[Z]Message text has no `]' after its severity." */
#define OBLIB_ERR_NO_SEVERITY 1106 /* "[Z]Message text has an empty severity." */
#define OBLIB_ERR_NO_TEXT 1107 /* "[Z]Message text has nothing after its severity." */

/* Descriptions of the error-reporting preferences */
#define OBLIB_PREF_ACTION_STATUS 1144 /* "Where status messages are shown." */
#define OBLIB_PREF_ACTION_NOTE 1145 /* "Where notes are shown." */
#define OBLIB_PREF_ACTION_WARNING 1146 /* "Where warnings are shown." */
#define OBLIB_PREF_ACTION_ERROR 1147 /* "Where errors are shown." */
#define OBLIB_PREF_STYLE_STDERR 1148 /* "Style of messages written to the error output (verbose or terse)." */
#define OBLIB_PREF_STYLE_STATUS 1149 /* "Style of messages shown on the status line (verbose or terse)." */
#define OBLIB_PREF_STYLE_ALERT 1150 /* "Style of messages shown in alert boxes (verbose or terse)." */
#define OBLIB_PREF_STDOUT 1151 /* "Write error messages to the standard output instead of the standard error." */
#define OBLIB_PREF_LOGGING 1152 /* "Append reported errors to the error log file." */
#define OBLIB_PREF_KEEP_LOGFILES 1153 /* "Number of earlier error log files to keep." */

/* Error raising */
#define OBLIB_SIGNAL_CONDITION 1155 /* "[E]A required condition was not met." */

/* Conversions */
#define OBLIB_CVT_BAD_MODE 1200 /* "[E]Unknown number conversion mode." */
#define OBLIB_CVT_BAD_SCALE 1201 /* "[E]`%s' does not begin with a known scale letter." */

/* Block files */
#define OBLIB_DUFSB_VERSION 1300 /* "[E]Unknown block file format version %d in `%s'." */
#define OBLIB_DUFSB_FLAGS 1301 /* "[E]Block file header is damaged." */
#define OBLIB_DUFSB_WIDTHS 1302 /* "[E]Block file `%s' uses item widths this machine cannot read." */
#define OBLIB_DUFSB_MODE 1306 /* "[E]Can't open block file `%s' with mode `%s' (use r, w or w+)." */
#define OBLIB_DUFSB_HANDLE 1310 /* "[E]Invalid block file handle." */
#define OBLIB_DUFSB_MISSING 1311 /* "[E]No file, stream or mode given for a block file." */
#define OBLIB_DUFSB_LONG_STRING 1312 /* "[E]String of %d bytes is too long for a block file (at most %d)." */
#define OBLIB_DUFSB_OVERFLOW 1320 /* "[E]A value in block file `%s' does not fit: %d bytes stored, %d bytes available." */

/* Typed values */
#define OBLIB_TYPE_INT_TEXT 1400 /* "[E]`%s' is not an integer." */
#define OBLIB_TYPE_INT_RANGE 1401 /* "[E]%s is outside the range %d to %d." */
#define OBLIB_TYPE_DOUBLE_TEXT 1402 /* "[E]`%s' is not a number." */
#define OBLIB_TYPE_DOUBLE_RANGE 1403 /* "[E]%s is outside the range %g to %g." */
#define OBLIB_TYPE_ENUM 1404 /* "[E]`%s' is not one of: %s." */
#define OBLIB_TYPE_AMBIGUOUS 1405 /* "[E]`%s' is ambiguous." */
#define OBLIB_TYPE_FLAGS 1407 /* "[E]`%s' sets undefined flags." */
#define OBLIB_TYPE_CHECK 1408 /* "[E]Not a valid %s: `%s'." */
#define OBLIB_TYPE_CONVERT 1409 /* "[E]Can't convert to %s from %s: `%s'." */
#define OBLIB_TYPE_FILE_READ 1414 /* "[E]File `%s' can't be read." */
#define OBLIB_TYPE_FILE_NAME 1415 /* "[E]`%s' is not a valid file name." */
#define OBLIB_TYPE_FILE_WRITE 1416 /* "[E]File `%s' can't be written." */
#define OBLIB_TYPE_FILE_READWRITE 1417 /* "[E]File `%s' can't be read or created." */
#define OBLIB_TYPE_DIR 1418 /* "[E]Directory `%s' does not exist." */
#define OBLIB_TYPE_DIR_WRITE 1419 /* "[E]Directory `%s' is not writable." */
#define OBLIB_TYPE_INT64_RANGE 1420 /* "[E]%s is outside the range %s to %s." */

/* Preferences */
#define OBLIB_PREF_UNKNOWN 1500 /* "[E]Unknown option `%s'." */
#define OBLIB_PREF_BAD_VALUE 1501 /* "[E]Bad preference value." */
#define OBLIB_PREF_TWICE 1502 /* "[E]Option declared twice." */
#define OBLIB_PREF_NO_QUOTE 1503 /* "[E]Quoted value without its closing quote." */
#define OBLIB_PREF_AFTER_QUOTE 1504 /* "[E]Characters after the closing quote." */

/* Formatting */
#define OBLIB_FMT_BAD_FORMAT 1600 /* "[E]Bad format `%s'." */

#endif
