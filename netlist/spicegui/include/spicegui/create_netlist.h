#pragma once
// A netlist run from the property sheet: the argument vector that the pages'
// settings give the SPICE netlister, the message file that collects what the
// netlister writes, and the redirection of the standard streams into it.
//
// The message file is the program's own: made exclusively with a unique name
// and mode 0600 in the temporary folder (TEMP, temp, Temp, TMPDIR, else the
// current folder), emptied by each run and removed when its owner ends.
#include <memory>
#include <string>
#include <vector>

#include "port/temporary_files.h"
#include "spicegui/pages.h"

namespace wirebench {

// "simwire", the switches of the settings in their fixed order, the design
// name last. File paths have their ${NAME} references expanded.
std::vector<std::string> BuildNetlisterArguments(const BasicSettings& basic, const MiscSettings& misc,
                                                 const FiloptSettings& filopt);

// The folder of the message file.
std::string MessageFolder();

class MessageFile {
 public:
  // Creates the file in `folder`; nothing, with `error` set, when it cannot.
  static std::unique_ptr<MessageFile> Create(const std::string& folder, std::string& error);
  ~MessageFile();
  MessageFile(const MessageFile&) = delete;
  MessageFile& operator=(const MessageFile&) = delete;

  const std::string& Path() const { return name_.Path(); }
  int Descriptor() const { return fd_; }
  // Empties the file for the next run.
  bool Empty();

 private:
  MessageFile(port::TemporaryName name, int fd) : name_(std::move(name)), fd_(fd) {}
  port::TemporaryName name_;  // listed: a stopped run removes it, a later run sweeps it
  int fd_;
};

// While it lives, standard output and standard error (the descriptors and
// the C and C++ streams) write into one open file; the destructor puts the
// previous streams back.
class RedirectedStreams {
 public:
  explicit RedirectedStreams(int fd);
  ~RedirectedStreams();
  RedirectedStreams(const RedirectedStreams&) = delete;
  RedirectedStreams& operator=(const RedirectedStreams&) = delete;

 private:
  int savedOut_ = -1;
  int savedErr_ = -1;
};

}  // namespace wirebench
