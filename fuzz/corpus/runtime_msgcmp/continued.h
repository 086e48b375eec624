#define LONG 20 /* "[I]first half \
second half" \
 */
#define OCT 21 /* "\101\tB\n" */
