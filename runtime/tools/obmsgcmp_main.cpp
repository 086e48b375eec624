// obmsgcmp: compiles a message source into a catalogue file.
//
//   obmsgcmp [-v] [-q] <source> <catalogue>
//
// The catalogue is written to a temporary file beside the target and renamed
// over it only when the whole source compiled, so a failed run (a stopped
// one too) leaves the old catalogue whole and no temporary file. Exit status: 0 when compiled; otherwise the number of
// the first problem that stopped the compiler (its code without the sign):
// 1 bad string literal, 2 missing source or catalogue (also a wrong command
// line), 3 write failure, 4 bad format conversions, 5 comment without "*/",
// 6 bad version text, 7 missing argument position, 8 duplicate message
// number, 9 unknown severity letter.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "ob/obconsole.h"
#include "ob/obdufsb.h"
#include "ob/oberr.h"
#include "ob/obmsgcmp.h"
#include "ob/oburl.h"
#include "port/command_line.h"
#include "port/fatal_guard.h"
#include "port/named_file.h"
#include "port/path.h"
#include "port/textfile.h"

namespace {

const char* const kUsage =
    "usage: obmsgcmp [-v] [-q] <message source> <catalogue file>\n"
    "  -v  list every line as it is compiled\n"
    "  -q  print nothing but errors\n"
    "  -h, --help  print this text\n"
    "  --version   print the suite's version\n";

struct Options {
  bool verbose = false;
  bool quiet = false;
  const char* source = nullptr;
  int compiled = 0;
};

const char* Describe(int code) {
  switch (code) {
    case OB_MSGC_COMPILED: return "compiled";
    case OB_MSGC_IGNORED: return "not a message definition";
    case OB_MSGC_BAD_LITERAL: return "the string literal cannot be read";
    case OB_MSGC_NO_FILE: return "no source file or no catalogue file";
    case OB_MSGC_WRITE: return "writing the catalogue failed";
    case OB_MSGC_BAD_FORMAT: return "the text's format conversions cannot be parsed";
    case OB_MSGC_NO_END: return "the comment has no closing \"*/\"";
    case OB_MSGC_BAD_VERSION: return "message 0 does not hold a version text (major.minor.patch)";
    case OB_MSGC_MISSING_ARG: return "an argument position below the highest one is missing";
    case OB_MSGC_DUPLICATE: return "the message number occurs twice";
    case OB_MSGC_BAD_SEVERITY: return "unknown severity letter (use D, E, F, I, S, W or Z)";
    default: return "unknown problem";
  }
}

// Prints the report and stops the compiler at the first problem.
int Report(int code, int line, int number, const char* text, void* user) {
  const int writeError = errno;  // what a failed write left
  auto* options = static_cast<Options*>(user);
  if (code == OB_MSGC_COMPILED) {
    ++options->compiled;
    if (options->verbose) std::printf("%s:%d: message %d compiled\n", options->source, line, number);
    return 0;
  }
  if (code == OB_MSGC_IGNORED) return 0;
  if (code == OB_MSGC_WRITE)
    std::fprintf(stderr, "%s:%d: error %d: message %d: %s: %s\n", options->source, line, code, number,
                 Describe(code), std::strerror(writeError != 0 ? writeError : EIO));
  else
    std::fprintf(stderr, "%s:%d: error %d: message %d: %s\n", options->source, line, code, number,
                 Describe(code));
  if (text != nullptr && text[0] != '\0') std::fprintf(stderr, "  %s\n", text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  port::GuardFileWrites();
  port::EndWhenMemoryRunsOut("obmsgcmp: not enough memory", -OB_MSGC_NO_FILE);
  if (const std::optional<int> answered =
          port::AnswerStandardRequest(argc, argv, "obmsgcmp", [] { std::fputs(kUsage, stdout); }))
    return *answered;
  Options options;
  const char* positional[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-v") {
      options.verbose = true;
    } else if (arg == "-q") {
      options.quiet = true;
    } else if (arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "obmsgcmp: unknown switch `%s'\n%s", argv[i], kUsage);
      return -OB_MSGC_NO_FILE;
    } else if (count < 2) {
      positional[count++] = argv[i];
    } else {
      std::fprintf(stderr, "obmsgcmp: too many arguments\n%s", kUsage);
      return -OB_MSGC_NO_FILE;
    }
  }
  if (count != 2) {
    std::fprintf(stderr, "obmsgcmp: %s\n%s",
                 count == 0 ? "no message source and no catalogue file given" : "no catalogue file given",
                 kUsage);
    return -OB_MSGC_NO_FILE;
  }
  std::string sourcePath = port::ToSlashes(positional[0]);
  std::string targetPath = port::ToSlashes(positional[1]);
  options.source = sourcePath.c_str();

  // A local source is a file the user names: read whole, whatever its type
  // (a FIFO, a "<(...)"), but through the capped reader, so that a zero
  // device or an endless stream ends at once with a message.
  std::string text;
  std::FILE* source = nullptr;
  if (obUrlSchemeOfName(sourcePath.c_str()) >= 0) {
    source = URL_Fopen(sourcePath.c_str(), "r");
    if (source == nullptr) {
      std::fprintf(stderr, "obmsgcmp: can't open `%s': %s\n", sourcePath.c_str(), std::strerror(errno));
      return -OB_MSGC_NO_FILE;
    }
  } else {
    port::NamedFileText read = port::ReadNamedFile(sourcePath);
    if (!read.Ok()) {
      std::fprintf(stderr, "obmsgcmp: can't read `%s': %s\n", sourcePath.c_str(), read.reason.c_str());
      return -OB_MSGC_NO_FILE;
    }
    text = std::move(read.text);
    source = text.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(text.data(), text.size(), "r");
    if (source == nullptr) {
      std::fprintf(stderr, "obmsgcmp: can't read `%s': %s\n", sourcePath.c_str(), std::strerror(errno));
      return -OB_MSGC_NO_FILE;
    }
  }

  // The catalogue goes to a temporary file beside the target
  // (port::AtomicFile): a device, a FIFO, a folder or a read-only file at
  // the target is refused and left as it is.
  port::AtomicFile file(targetPath);
  if (!file.IsOpen()) {
    std::fprintf(stderr, "obmsgcmp: can't write `%s': %s\n", targetPath.c_str(), file.Error().c_str());
    URL_Fclose(source);
    return -OB_MSGC_NO_FILE;
  }
  int result = OB_MSGC_NO_FILE;
  int caught = obErrCatch(OB_ERRCLASS_ALL, [&] {
    // The block file closes its stream; it gets its own one on the file.
    std::FILE* own = file.Stream();
    const int fd = own == nullptr ? -1 : ::dup(::fileno(own));
    std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (stream == nullptr) {
      if (fd >= 0) ::close(fd);
      std::fprintf(stderr, "obmsgcmp: can't write `%s': %s\n", targetPath.c_str(), std::strerror(errno));
      return;
    }
    obDufsBHandle* target = obDufsBAttach(stream, "w");
    if (target == nullptr) {
      std::fprintf(stderr, "obmsgcmp: can't write `%s': %s\n", targetPath.c_str(), std::strerror(errno));
      std::fclose(stream);
      result = OB_MSGC_WRITE;
      return;
    }
    result = obMsgCompile(source, target, Report, &options);
    if (result == 0 && (std::fflush(stream) != 0 || std::ferror(stream))) {
      std::fprintf(stderr, "obmsgcmp: can't write `%s': %s\n", targetPath.c_str(), std::strerror(errno));
      result = OB_MSGC_WRITE;
    }
    obDufsBClose(target);
  });
  URL_Fclose(source);
  if (caught != 0) {
    errorObject* error = obErrTakePending();
    std::fprintf(stderr, "obmsgcmp: %s\n", obErrText0(error));
    obErrRelease(error);
    result = OB_MSGC_WRITE;
  }
  if (result != 0) return -result;  // the temporary file goes with `file`
  if (!file.Commit()) {
    std::fprintf(stderr, "obmsgcmp: can't write `%s': %s\n", targetPath.c_str(), file.Error().c_str());
    return -OB_MSGC_WRITE;
  }
  if (!options.quiet) std::printf("%s: %d messages compiled into %s\n", sourcePath.c_str(), options.compiled, targetPath.c_str());
  return 0;
}
