#define GAP 30 /* "%2$s" */
#define SEV 31 /* "[Q]bad letter" */
#define DUP 32 /* "[E]one" */
#define DUP2 32 /* "[E]two" */
#define VER 0 /* "x.y" */
