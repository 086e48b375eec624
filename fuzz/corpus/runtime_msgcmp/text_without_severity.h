#define PLAIN 1 /* "plain text" */
