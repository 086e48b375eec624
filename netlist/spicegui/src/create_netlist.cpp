// The argument vector of a netlist run, the message file and the
// redirection of the standard streams.
#include "spicegui/create_netlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <port/path.h>
#include <spice/model_mapping.h>

namespace wirebench {

// Turns the settings of the option pages into the argument vector of a netlist run, and provides
// the temporary file and the stream redirection for collecting messages. MessageFile owns a name
// and an open descriptor. RedirectedStreams points standard output and standard error at a
// descriptor for as long as the object lives. Both undo their work in their destructors, so their
// scope decides when the file disappears and when the streams return.
std::vector<std::string> BuildNetlisterArguments(const BasicSettings& basic, const MiscSettings& misc,
                                                 const FiloptSettings& filopt) {
  std::vector<std::string> argv{"simwire"};
  if (misc.structure == 0) argv.push_back("-f");
  if (misc.structure == 1) {
    argv.push_back("-h");
    if (misc.DeReplicateHier == 1) argv.push_back("-$");
  }
  static constexpr const char* kDictionary[] = {"-d", "-v", "-q"};
  // The value indexes the table directly, so one outside 0 to 2 must be stopped here; it adds no
  // switch.
  if (misc.pictionary >= 0 && misc.pictionary <= 2) argv.push_back(kDictionary[misc.pictionary]);
  argv.push_back(misc.nodename != 0 ? "-n" : "-#");
  static constexpr const char* kDialect[] = {"-9", "-p", "-m", "-_", "-e", "-s", "-t"};
  // The table follows the order of the simulator constants from kIntusoft to kAtt; a new constant
  // needs its switch at the same position.
  if (basic.simulator >= kIntusoft && basic.simulator <= kAtt) argv.push_back(kDialect[basic.simulator]);
  if (misc.statement == 1) argv.push_back("-w");
  if (misc.statement == 2) argv.push_back("-i");
  if (misc.compiledlibrary != 0) argv.push_back("-z");
  if (misc.crossreference != 0) argv.push_back("-x");
  if (misc.aliensimulator != 0) argv.push_back("-a");
  if (misc.ratings != 0) argv.push_back("-r");
  // Lengths 4 to 99 pass, and only together with -n: 6 gives "-c6", while 3 or 100 gives nothing.
  if (misc.maxnetchar > 3 && misc.maxnetchar < 100 && misc.nodename != 0)
    argv.push_back("-c" + std::to_string(misc.maxnetchar));
  if (!basic.level.empty()) argv.push_back("-l" + basic.level);
  if (!misc.order.empty()) argv.push_back("-o" + misc.order);
  if (!misc.prefix.empty()) argv.push_back("-y" + misc.prefix);
  if (!filopt.configfile.empty()) argv.push_back("-k" + ExpandEnvReferences(filopt.configfile));
  if (!filopt.headerfile.empty()) argv.push_back("-g" + ExpandEnvReferences(filopt.headerfile));
  if (!filopt.OutputPath.empty()) {
    argv.push_back("-%" + ExpandEnvReferences(filopt.OutputPath));
  } else if (basic.simulator == kVoltra) {
    // The folder of the project file, without a trailing separator.
    std::string project = port::ToSlashes(basic.currentProject);
    const std::size_t slash = project.rfind('/');
    // "/work/amp.prj" gives "/work", "/amp.prj" keeps the root "/", and a name without a slash
    // gives an empty folder.
    project = slash == std::string::npos ? std::string() : project.substr(0, slash == 0 ? 1 : slash);
    argv.push_back("-%" + project);
  }
  argv.push_back(basic.designName);
  return argv;
}

std::string MessageFolder() {
  // The first variable that is set and not empty wins, in this order.
  for (const char* name : {"TEMP", "temp", "Temp", "TMPDIR"})
    if (const char* folder = std::getenv(name); folder != nullptr && *folder != '\0') return folder;
  return ".";
}

std::unique_ptr<MessageFile> MessageFile::Create(const std::string& folder, std::string& error) {
  std::string pattern = folder;
  if (pattern.empty()) pattern = ".";
  if (pattern.back() != '/') pattern += '/';
  pattern += "wirebench-messages";
  // A temporary file of the run: created exclusively with mode 0600, and
  // removed when the run is stopped (or by a later run once this one is gone).
  int fd = -1;
  port::TemporaryName name = port::TemporaryName::Create(pattern, fd);
  if (fd < 0) {
    error = pattern + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<MessageFile>(new MessageFile(std::move(name), fd));
}

MessageFile::~MessageFile() {
  ::close(fd_);
  name_.Remove();
}

// Truncating does not move the file offset; without the seek the next write would leave a gap of
// zero bytes at the start.
bool MessageFile::Empty() { return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }

namespace {

void FlushStreams() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

RedirectedStreams::RedirectedStreams(int fd) {
  FlushStreams();
  // The copies get descriptors from 3 up, clear of the standard ones, and are closed on exec so
  // that started programs do not inherit them.
  savedOut_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  savedErr_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  ::dup2(fd, STDOUT_FILENO);
  ::dup2(fd, STDERR_FILENO);
}

RedirectedStreams::~RedirectedStreams() {
  // Text still buffered belongs to the redirected target, so it must go out before the old
  // descriptors return.
  FlushStreams();
  if (savedOut_ >= 0) {
    ::dup2(savedOut_, STDOUT_FILENO);
    ::close(savedOut_);
  }
  if (savedErr_ >= 0) {
    ::dup2(savedErr_, STDERR_FILENO);
    ::close(savedErr_);
  }
}

}  // namespace wirebench
