// Block files: two header bytes (format version, flags) and then the data.
//
// Flags byte: bit 0 big-endian items (clear: little-endian), bits 2-3 the
// width of int items (2 << value), bit 4 short items of 4 bytes, bit 5 long
// items of 8 bytes (unsupported), bit 6 64-bit items of 16 bytes
// (unsupported), bit 7 always set. Writers write host items; the header
// records the host's byte order, so a file is read correctly on a machine of
// either byte order.
#include "ob/obdufsb.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <unordered_set>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"
#include "ob/obpath.h"
#include "ob/obstr.h"
#include "ob/oburl.h"

namespace {

constexpr bool kHostBigEndian = std::endian::native == std::endian::big;
constexpr const char* kTag = "obdufsb";
constexpr const char* kLibFixedFormat =
    "OBLIB Error %d: Error %d occured while trying to open or read the binary message file %s.%s!\n";

// Handles made by obDufsBSetup and not yet closed. A handle is read only
// when it is here: a closed handle's memory is gone.
std::unordered_set<const obDufsBHandle*> liveHandles;

// Mode text to mode code; 0 for anything else.
int ModeCode(const char* mode) {
  if (mode == nullptr) return 0;
  if (std::strcmp(mode, "r") == 0) return OB_DUFSB_MODE_READ;
  if (std::strcmp(mode, "w") == 0) return OB_DUFSB_MODE_WRITE;
  if (std::strcmp(mode, "w+") == 0) return OB_DUFSB_MODE_READWRITE;
  return 0;
}

void Reverse(unsigned char* bytes, int n) { std::reverse(bytes, bytes + n); }

const char* PathText(const char* path) { return path != nullptr ? path : ""; }

int HostWidth(int kind) {
  switch (kind) {
    case OB_DUFSB_SHORT: return 2;
    case OB_DUFSB_INT:
    case OB_DUFSB_UINT:
    case OB_DUFSB_LONG: return 4;
    case OB_DUFSB_INT64: return 8;
    default: return 0;
  }
}

int FileWidth(const obDufsBHandle* h, int kind) {
  switch (kind) {
    case OB_DUFSB_SHORT: return h->shortWidth;
    case OB_DUFSB_INT:
    case OB_DUFSB_UINT: return h->intWidth;
    case OB_DUFSB_LONG: return h->longWidth;
    case OB_DUFSB_INT64: return h->int64Width;
    default: return 0;
  }
}

// Removes a file that was being created; failures are of no interest here.
void RemoveFile(const char* path) {
  int saved = errno;
  std::remove(path);
  errno = saved;
}

// Header check of obDufsBSetup: the message number that the header or mode
// breaks, or 0.
int SetupProblem(int version, int flags, const char* mode) {
  if (version != OB_DUFSB_VERSION) return 1300;
  if ((flags & 0x80) == 0) return 1301;
  if ((flags & 0x20) != 0 || (flags & 0x40) != 0) return 1302;
  if (ModeCode(mode) == 0) return 1306;
  return 0;
}

[[noreturn]] void RaiseSetupProblem(int number, int version, const char* mode, const char* path) {
  switch (number) {
    case 1300: obDufsBRaise(1300, OB_ERRCLASS_ROUTINE, "obDufsBSetup", path, version, PathText(path));
    case 1301: obDufsBRaise(1301, OB_ERRCLASS_ROUTINE, "obDufsBSetup", path);
    case 1302: obDufsBRaise(1302, OB_ERRCLASS_ROUTINE, "obDufsBSetup", path, PathText(path));
    default:
      obDufsBRaise(1306, OB_ERRCLASS_PRECONDITION, "obDufsBSetup", path, PathText(path),
                   mode != nullptr ? mode : "");
  }
}

}  // namespace

int obDufsBIsLibFile(const char* path) {
  if (path == nullptr) return 0;
  char base[OB_PATH_BUF] = "";
  char ext[OB_PATH_BUF] = "";
  if (obPathSplit(path, nullptr, nullptr, base, ext) != 0) return 0;
  return obStrCaseEqual(base, "oblib") && obStrCaseEqual(ext, "obm") ? 1 : 0;
}

void obDufsBRaise(int number, int errClass, const char* routine, const char* path, ...) {
  char routineText[128];
  std::snprintf(routineText, sizeof routineText, "in call to routine %s()", routine);
  if (obDufsBIsLibFile(path)) {
    // The library's own catalogue cannot report its own trouble.
    char text[256];
    std::snprintf(text, sizeof text, kLibFixedFormat, 1008, number, "oblib", OB_MSG_EXTENSION);
    obSignal(errClass, obErrCreate(routineText, "oblib", 1008, OB_SEV_FATAL, 0, text));
  }
  va_list args;
  va_start(args, path);
  errorObject* error = obErrBuildVa(routineText, obMsgLibFile(), number, args);
  va_end(args);
  obSignal(errClass, error);
}

obDufsBHandle* obDufsBSetup(int version, int flags, std::FILE* stream, const char* mode,
                            const char* path) {
  if (int problem = SetupProblem(version, flags, mode)) RaiseSetupProblem(problem, version, mode, path);

  auto* h = static_cast<obDufsBHandle*>(obMemCalloc(1, sizeof(obDufsBHandle), kTag));
  h->stream = stream;
  h->path = path != nullptr ? obStrDup(path) : nullptr;
  // Bit 0 names the byte order of the file; what matters is whether it
  // differs from the host's.
  bool fileBigEndian = (flags & 0x01) != 0;
  h->swap = fileBigEndian != kHostBigEndian;
  h->intWidth = 2 << ((flags >> 2) & 0x03);
  h->intDiffers = h->intWidth != 4;
  h->shortWidth = (flags & 0x10) != 0 ? 4 : 2;
  h->shortDiffers = h->shortWidth != 2;
  h->longWidth = (flags & 0x20) != 0 ? 8 : 4;
  h->longDiffers = h->longWidth != 4;
  h->int64Width = (flags & 0x40) != 0 ? 16 : 8;
  h->int64Differs = h->int64Width != 8;
  h->flag7 = (flags & 0x80) != 0;
  h->convert = h->swap || h->intDiffers || h->shortDiffers || h->longDiffers || h->int64Differs;
  h->mode = ModeCode(mode);
  h->valid = OB_DUFSB_VALID;
  liveHandles.insert(h);
  return h;
}

obDufsBHandle* obDufsBFopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    obDufsBRaise(1311, OB_ERRCLASS_PRECONDITION, "obDufsBFopen", path);
  }
  // A mode the handle cannot carry (append, binary suffixes, ...) is refused
  // before the file is touched, so no header lands in an existing file.
  if (ModeCode(mode) == 0) RaiseSetupProblem(1306, OB_DUFSB_VERSION, mode, path);

  char streamMode[8];
  std::snprintf(streamMode, sizeof streamMode, "%sb", mode);
  std::FILE* stream = URL_Fopen(path, streamMode);
  if (stream == nullptr) return nullptr;

  unsigned char header[2] = {OB_DUFSB_VERSION, 0};
  bool reading = std::strchr(mode, 'r') != nullptr;
  if (reading) {
    URL_Fseek(stream, 0, SEEK_SET);
    if (URL_Fread(header, 1, 2, stream) != 2) {
      int saved = errno;
      URL_Fclose(stream);
      errno = saved;
      return nullptr;
    }
  } else {
    header[1] = OB_DUFSB_FLAGS | (kHostBigEndian ? 0x01 : 0x00);
    if (std::fwrite(header, 1, 2, stream) != 2) {
      int saved = errno;
      URL_Fclose(stream);
      RemoveFile(path);
      errno = saved;
      return nullptr;
    }
  }

  if (int problem = SetupProblem(header[0], header[1], mode)) {
    URL_Fclose(stream);
    if (std::strchr(mode, 'w') != nullptr) RemoveFile(path);
    RaiseSetupProblem(problem, header[0], mode, path);
  }
  return obDufsBSetup(header[0], header[1], stream, mode, path);
}

obDufsBHandle* obDufsBAttach(std::FILE* stream, const char* mode) {
  if (stream == nullptr || mode == nullptr) {
    obDufsBRaise(1311, OB_ERRCLASS_PRECONDITION, "obDufsBSetup", nullptr);
  }
  if (ModeCode(mode) == 0) RaiseSetupProblem(1306, OB_DUFSB_VERSION, mode, nullptr);
  unsigned char header[2] = {OB_DUFSB_VERSION, 0};
  if (std::strchr(mode, 'r') != nullptr) {
    if (URL_Fread(header, 1, 2, stream) != 2) return nullptr;
  } else {
    header[1] = OB_DUFSB_FLAGS | (kHostBigEndian ? 0x01 : 0x00);
    if (std::fwrite(header, 1, 2, stream) != 2) return nullptr;
  }
  return obDufsBSetup(header[0], header[1], stream, mode, nullptr);
}

obDufsBHandle* obDufsBIDIsValid(obDufsBHandle* handle) {
  if (liveHandles.count(handle) == 0 || handle->valid != OB_DUFSB_VALID) {
    obDufsBRaise(1310, OB_ERRCLASS_PRECONDITION, "obDufsBIDIsValid", nullptr);
  }
  return handle;
}

int obDufsBRead(obDufsBHandle* handle, void* buffer, int count, int kind, int signExtend) {
  obDufsBHandle* h = obDufsBIDIsValid(handle);
  auto* out = static_cast<unsigned char*>(buffer);

  if (kind == OB_DUFSB_BYTES) {
    if (count <= 0) return 0;
    return static_cast<int>(URL_Fread(out, 1, static_cast<std::size_t>(count), h->stream));
  }
  if (kind == OB_DUFSB_STRING) {
    unsigned char n = 0;
    if (URL_Fread(&n, 1, 1, h->stream) != 1) {
      out[0] = '\0';
      return 0;
    }
    std::size_t got = n > 0 ? URL_Fread(out, 1, n, h->stream) : 0;
    out[got] = '\0';
    return got == n ? 1 : 0;
  }
  int hostWidth = HostWidth(kind);
  if (hostWidth == 0 || count <= 0) return 0;
  int fileWidth = FileWidth(h, kind);

  if (fileWidth == hostWidth) {
    int got = static_cast<int>(
        URL_Fread(out, static_cast<std::size_t>(hostWidth), static_cast<std::size_t>(count), h->stream));
    if (h->swap) {
      for (int i = 0; i < got; ++i) Reverse(out + i * hostWidth, hostWidth);
    }
    return got;
  }

  // Foreign widths: item by item, through little-endian scratch space.
  bool fileBigEndian = h->swap != kHostBigEndian;
  int got = 0;
  for (int i = 0; i < count; ++i) {
    unsigned char scratch[16];
    if (URL_Fread(scratch, static_cast<std::size_t>(fileWidth), 1, h->stream) != 1) break;
    ++got;
    if (fileBigEndian) Reverse(scratch, fileWidth);
    unsigned char* item = out + i * hostWidth;
    if (fileWidth < hostWidth) {
      unsigned char fill = signExtend && (scratch[fileWidth - 1] & 0x80) != 0 ? 0xFF : 0x00;
      std::memcpy(item, scratch, static_cast<std::size_t>(fileWidth));
      std::memset(item + fileWidth, fill, static_cast<std::size_t>(hostWidth - fileWidth));
    } else {
      // The value must survive the narrowing: every dropped byte repeats the
      // sign of what is kept (or is zero for unsigned reads).
      unsigned char fill = signExtend && (scratch[hostWidth - 1] & 0x80) != 0 ? 0xFF : 0x00;
      for (int b = hostWidth; b < fileWidth; ++b) {
        if (scratch[b] != fill) {
          obDufsBRaise(1320, OB_ERRCLASS_ROUTINE, "obDufsBRead", h->path, PathText(h->path),
                       fileWidth, hostWidth);
        }
      }
      std::memcpy(item, scratch, static_cast<std::size_t>(hostWidth));
    }
    if (kHostBigEndian) Reverse(item, hostWidth);
  }
  return got;
}

int obDufsBWrite(obDufsBHandle* handle, const void* data, int count, int itemSize) {
  obDufsBHandle* h = obDufsBIDIsValid(handle);
  if (count <= 0 || itemSize <= 0) return 0;
  return static_cast<int>(
      std::fwrite(data, static_cast<std::size_t>(itemSize), static_cast<std::size_t>(count), h->stream));
}

int obDufsBWriteString(obDufsBHandle* handle, const char* string) {
  obDufsBHandle* h = obDufsBIDIsValid(handle);
  std::size_t length = string != nullptr ? std::strlen(string) : 0;
  if (length > 255) {
    obDufsBRaise(1312, OB_ERRCLASS_PRECONDITION, "obDufsBWriteString", h->path,
                 static_cast<int>(length), 255);
  }
  unsigned char n = static_cast<unsigned char>(length);
  if (std::fwrite(&n, 1, 1, h->stream) != 1) return 0;
  if (length > 0 && std::fwrite(string, 1, length, h->stream) != length) return 0;
  return 1;
}

int obDufsBSeek(obDufsBHandle* handle, long offset, int origin) {
  obDufsBHandle* h = obDufsBIDIsValid(handle);
  if (origin == SEEK_SET) offset += 2;
  return URL_Fseek(h->stream, offset, origin);
}

long obDufsBTell(obDufsBHandle* handle) {
  obDufsBHandle* h = obDufsBIDIsValid(handle);
  return URL_Ftell(h->stream) - 2;
}

void obDufsBRewind(obDufsBHandle* handle) { obDufsBSeek(handle, 0, SEEK_SET); }

std::FILE* obDufsBStream(obDufsBHandle* handle) { return obDufsBIDIsValid(handle)->stream; }

void obDufsBClose(obDufsBHandle* handle) {
  obDufsBHandle* h = obDufsBIDIsValid(handle);
  URL_Fclose(h->stream);
  std::free(h->path);
  h->valid = 0;
  liveHandles.erase(h);
  obMemFree(h);
}
