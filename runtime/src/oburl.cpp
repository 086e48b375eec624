// URL-aware file access.
#include "ob/oburl.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "ob/obconsole.h"
#include "ob/obfinfo.h"
#include "ob/obsys.h"

namespace {

// One entry serves one scheme. The pointers from fopen to loop2 stay null until obUrlLoadAccessDll
// has bound the whole set, and dlc is set together with them, so a non-null dlc means that all of
// them can be called. The URL_ functions below pick an entry by the prefix of a name or by the tag
// of an open stream, and use the C library or the local file routines when no entry fits.
struct Scheme {
  const char* prefix;
  const char* library;
  std::uint32_t tag;
  ovDlc* dlc;
  URL_FopenFn fopen;
  URL_FcloseFn fclose;
  URL_FreadFn fread;
  URL_FseekFn fseek;
  URL_FgetsFn fgets;
  URL_FgetcFn fgetc;
  URL_UngetcFn ungetc;
  URL_FtellFn ftell;
  URL_InfoFn info;
  URL_InfoURLFn infoUrl;
  URL_Loop2Fn loop2;
  bool loading;  // obUrlLoadAccessDll is at work on this entry
};

Scheme schemes[] = {
    {"http:", "liboxhttp.so", OB_URL_TAG_HTTP, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
    {"ftp:", "liboxftp.so", OB_URL_TAG_FTP, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};
// Must equal the number of rows in schemes, since the lookups and the index check go by it.
constexpr int kSchemeCount = 2;

// The scheme entry of a name, with its access module loaded; null when the
// module is missing or still being loaded.
Scheme* Loaded(int index) {
  if (index < 0) return nullptr;
  // A failed load is not remembered, so each later use of the scheme tries again.
  if (!schemes[index].dlc && !obUrlLoadAccessDll(index)) return nullptr;
  return &schemes[index];
}

// Does not load anything, unlike Loaded. Null sends the caller to the C library function of the
// same purpose.
Scheme* StreamScheme(std::FILE* stream) {
  int index = obUrlSchemeOfStream(stream);
  if (index < 0 || !schemes[index].dlc) return nullptr;
  return &schemes[index];
}

// Writes null to slot when the symbol is missing, so it must be given a scratch copy and not a
// live table entry.
template <class T>
bool Bind(ovDlc* dlc, const char* name, T& slot) {
  void* sym = ovDlcSymbol(dlc, name);
  slot = reinterpret_cast<T>(sym);
  return sym != nullptr;
}

}  // namespace

int obUrlSchemeOfName(const char* name) {
  if (!name) return -1;
  if (*name == '"') ++name;
  for (int i = 0; i < kSchemeCount; ++i)
    if (std::strncmp(name, schemes[i].prefix, std::strlen(schemes[i].prefix)) == 0) return i;
  return -1;
}

int obUrlSchemeOfStream(std::FILE* stream) {
  if (!stream) return -1;
  std::uint32_t word;
  // Streams from an access module are recognised by the tag in the first four bytes of the object
  // behind the pointer. The stream must therefore still be open, as its memory is read here.
  std::memcpy(&word, static_cast<const void*>(stream), sizeof word);
  for (int i = 0; i < kSchemeCount; ++i)
    if (schemes[i].tag == word) return i;
  return -1;
}

int obIsUrl(const char* name) { return obUrlSchemeOfName(name) >= 0 ? 1 : 0; }

void obSlashesToForward(char* name) {
  if (!name) return;
  for (char* p = name; *p; ++p)
    if (*p == '\\') *p = '/';
}

int obUrlLoadAccessDll(int index) {
  if (index < 0 || index >= kSchemeCount) return 0;
  Scheme& s = schemes[index];
  if (s.dlc) return 1;
  // Loading can come back here: a failed load looks for the message
  // catalogue that reports it along the work folders, and a work folder may
  // be a name of this very scheme. Such names are not found while the
  // module loads, so the search goes on past them.
  if (s.loading) return 0;
  s.loading = true;
  struct LoadingMark {
    bool& loading;
    // Clears the flag on each way out, exceptions included; otherwise the scheme would stay
    // refused for good.
    ~LoadingMark() { loading = false; }
  } mark{s.loading};
  // A missing module makes the name fail to open; its load error is dropped.
  ovDlc* dlc = nullptr;
  if (obErrCatch(OB_ERRCLASS_ALL, [&] { dlc = ovDlcLoad(s.library); }) != 0) {
    obErrClearPending();
    return 0;
  }
  // Binding works on a copy, so a module that lacks one symbol leaves the table entry as it was.
  // The chain stops at the first missing name.
  Scheme t = s;
  bool ok = Bind(dlc, "URL_Fopen", t.fopen) && Bind(dlc, "URL_Fclose", t.fclose) &&
            Bind(dlc, "URL_Fread", t.fread) && Bind(dlc, "URL_Fseek", t.fseek) &&
            Bind(dlc, "URL_Fgets", t.fgets) && Bind(dlc, "URL_Fgetc", t.fgetc) &&
            Bind(dlc, "URL_Ungetc", t.ungetc) && Bind(dlc, "URL_Ftell", t.ftell) &&
            Bind(dlc, "URL_Info", t.info) && Bind(dlc, "URL_InfoURL", t.infoUrl) &&
            Bind(dlc, "URL_Loop2", t.loop2);
  if (!ok) {
    // An error raised by the unload is dropped too, so the caller sees just the 0.
    if (obErrCatch(OB_ERRCLASS_ALL, [&] { ovDlcUnload(dlc); }) != 0) obErrClearPending();
    return 0;
  }
  t.dlc = dlc;
  // The copy carries loading as true into the entry; mark refers to the entry itself and resets it
  // on return.
  s = t;
  return 1;
}

// For a URL the caller's buffer is changed: backslashes become slashes in place before the module
// sees the name. A missing module is reported as ENOENT, like a missing file.
std::FILE* URL_Fopen(char* name, const char* mode) {
  int index = obUrlSchemeOfName(name);
  if (index < 0) {
    if (!name || !mode) return nullptr;
    // '\' is read as a folder separator; the caller's name stays as it is.
    std::string local(name);
    for (char& c : local)
      if (c == '\\') c = '/';
    return std::fopen(local.c_str(), mode);
  }
  Scheme* s = Loaded(index);
  if (!s) {
    errno = ENOENT;
    return nullptr;
  }
  obSlashesToForward(name);
  return s->fopen(name, mode);
}

std::FILE* URL_Fopen(const char* name, const char* mode) {
  if (!name) return nullptr;
  std::string copy(name);
  // data() yields a char*, which selects the overload above; passing name itself would call this
  // function again without end.
  return URL_Fopen(copy.data(), mode);
}

int URL_Fclose(std::FILE* stream) {
  if (!stream) return EOF;
  if (Scheme* s = StreamScheme(stream)) return s->fclose(stream);
  return std::fclose(stream);
}

std::size_t URL_Fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream) {
  if (!stream) return 0;
  if (Scheme* s = StreamScheme(stream)) return s->fread(buffer, size, count, stream);
  return std::fread(buffer, size, count, stream);
}

int URL_Fseek(std::FILE* stream, long offset, int origin) {
  if (!stream) return -1;
  if (Scheme* s = StreamScheme(stream)) return s->fseek(stream, offset, origin);
  return std::fseek(stream, offset, origin);
}

char* URL_Fgets(char* buffer, int size, std::FILE* stream) {
  if (!stream) return nullptr;
  if (Scheme* s = StreamScheme(stream)) return s->fgets(buffer, size, stream);
  return std::fgets(buffer, size, stream);
}

int URL_Fgetc(std::FILE* stream) {
  if (!stream) return EOF;
  if (Scheme* s = StreamScheme(stream)) return s->fgetc(stream);
  return std::fgetc(stream);
}

int URL_Ungetc(int c, std::FILE* stream) {
  if (!stream) return EOF;
  if (Scheme* s = StreamScheme(stream)) return s->ungetc(c, stream);
  return std::ungetc(c, stream);
}

long URL_Ftell(std::FILE* stream) {
  if (!stream) return -1;
  if (Scheme* s = StreamScheme(stream)) return s->ftell(stream);
  return std::ftell(stream);
}

// The codes are those of obFileInfo or of the module; a scheme whose module cannot be loaded reads
// as not found.
int URL_Info(char* name, std::time_t* mtime, long* size, int* kind) {
  int index = obUrlSchemeOfName(name);
  if (index < 0) return obFileInfo(name, mtime, size, kind);
  Scheme* s = Loaded(index);
  if (!s) return OB_NOT_FOUND;
  obSlashesToForward(name);
  return s->info(name, mtime, size, kind);
}

// Has no local counterpart, so a plain file name gives OB_NOT_FOUND.
int URL_InfoURL(char* name, void* a, void* b, void* c) {
  int index = obUrlSchemeOfName(name);
  if (index < 0) return OB_NOT_FOUND;
  Scheme* s = Loaded(index);
  if (!s) return OB_NOT_FOUND;
  obSlashesToForward(name);
  return s->infoUrl(name, a, b, c);
}

// Local names go to obFileAccessTest with the same callback and user pointer, so a caller need not
// tell the two apart.
int URL_Loop2(char* name, int kind, obFileFn fn, void* user) {
  int index = obUrlSchemeOfName(name);
  if (index < 0) return obFileAccessTest(name, kind, fn, user);
  Scheme* s = Loaded(index);
  if (!s) return OB_NOT_FOUND;
  obSlashesToForward(name);
  return s->loop2(name, kind, fn, user);
}

int obUrlInfoIfUrl(char* name, void* a, void* b, void* c) {
  if (!obIsUrl(name)) return OB_NOT_FOUND;
  return URL_InfoURL(name, a, b, c);
}
