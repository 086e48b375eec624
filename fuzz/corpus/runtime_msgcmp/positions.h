#define V 0 /* "1.2.3" */
#define I -1 /* "fuzz" */
#define C -2 /* "5.0" */
#define A 12 /* "[E]File %s not found" */
#define B 13 /* "[W]%2$s before %1$d" */
#define P 14 /* "plain text" */
