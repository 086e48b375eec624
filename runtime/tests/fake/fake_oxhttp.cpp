// A stand-in http access module for the tests: opening a name gives a stream
// whose content is the name exactly as the module received it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {
// The address of one of these is handed out as a FILE*, so it must go back to the URL_ functions
// below and never to the C library's own stream calls. pos stays between 0 and content.size(); the
// subtraction in URL_Fread relies on that.
struct FakeStream {
  std::uint32_t tag;  // the http stream tag
  std::string content;
  std::size_t pos = 0;
};
FakeStream* Get(std::FILE* f) { return reinterpret_cast<FakeStream*>(f); }
}  // namespace

extern "C" {
std::FILE* URL_Fopen(char* name, const char*) {
  auto* s = new FakeStream{0xE4E41644u, name ? name : "", 0};
  return reinterpret_cast<std::FILE*>(s);
}
int URL_Fclose(std::FILE* f) {
  delete Get(f);
  return 0;
}
std::size_t URL_Fread(void* buf, std::size_t size, std::size_t count, std::FILE* f) {
  FakeStream* s = Get(f);
  if (size == 0) return 0;
  // Whole items only: with 10 bytes left and size 4 this gives 2 items, and the last 2 bytes stay
  // unread.
  std::size_t items = (s->content.size() - s->pos) / size;
  if (items > count) items = count;
  std::memcpy(buf, s->content.data() + s->pos, items * size);
  s->pos += items * size;
  return items;
}
int URL_Fseek(std::FILE* f, long offset, int origin) {
  FakeStream* s = Get(f);
  long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long>(s->pos)
                                                          : static_cast<long>(s->content.size());
  // Seeking to the very end is allowed; a refused seek leaves pos as it was.
  if (base + offset < 0 || base + offset > static_cast<long>(s->content.size())) return -1;
  s->pos = static_cast<std::size_t>(base + offset);
  return 0;
}
char* URL_Fgets(char* buf, int size, std::FILE* f) {
  FakeStream* s = Get(f);
  // A size below 2 leaves no room for a character plus the terminating zero.
  if (s->pos >= s->content.size() || size < 2) return nullptr;
  int n = 0;
  while (n < size - 1 && s->pos < s->content.size()) {
    char c = s->content[s->pos++];
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return buf;
}
int URL_Fgetc(std::FILE* f) {
  FakeStream* s = Get(f);
  if (s->pos >= s->content.size()) return EOF;
  // The cast keeps a 0xFF byte apart from EOF.
  return static_cast<unsigned char>(s->content[s->pos++]);
}
int URL_Ungetc(int c, std::FILE* f) {
  FakeStream* s = Get(f);
  if (c == EOF || s->pos == 0) return EOF;
  // The pushed-back character overwrites the stored one, so a later seek and read sees it too.
  s->content[--s->pos] = static_cast<char>(c);
  return c;
}
long URL_Ftell(std::FILE* f) { return static_cast<long>(Get(f)->pos); }
int URL_Info(char* name, std::time_t* mtime, long* size, int* kind) {
  if (mtime) *mtime = 1000;
  // The same length as the content URL_Fopen gives for this name.
  if (size) *size = name ? static_cast<long>(std::strlen(name)) : 0;
  if (kind) *kind = 3;
  return 0;
}
int URL_InfoURL(char* name, void* a, void*, void*) {
  if (a) *static_cast<long*>(a) = name ? static_cast<long>(std::strlen(name)) : 0;
  return 0;
}
int URL_Loop2(char* name, int, int (*fn)(const char*, void*), void* user) {
  if (fn) fn(name, user);
  return 0;
}
}
