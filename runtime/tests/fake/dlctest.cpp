// A shared object for the loader tests: "init" and "fini" report to a hook
// that the test installs; "add" is called through the loader's call interface.
#include <cstdarg>

struct ovDlc;

namespace {
void (*hook)(const char*) = nullptr;
}

extern "C" {
void set_hook(void (*h)(const char*)) { hook = h; }
int init(ovDlc*) {
  if (hook) hook("init");
  return 42;
}
int fini(ovDlc*) {
  if (hook) hook("fini");
  return 0;
}
long add(ovDlc*, const char*, va_list args) {
  long a = va_arg(args, long);
  long b = va_arg(args, long);
  return a + b;
}
}
