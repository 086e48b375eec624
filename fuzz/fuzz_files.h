#pragma once
// Helpers of the harnesses whose reader takes files: a fresh scratch folder
// per input, the input cut into named sections (one file each), the current
// folder moved into the scratch folder for one run, and standard output
// silenced while a program's run prints its messages.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzkit {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skedra-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  std::string At(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file below the folder, making its folders.
  std::string Write(const std::string& name, const std::string& content) const {
    std::filesystem::path file = At(name);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
  }

 private:
  std::string path_;
};

// The input as sections: a line "#@ name" begins the section `name`, which
// runs to the next such line. Text before the first one is the section "".
// A name is cut at its first blank; a name given twice keeps its last text.
inline std::vector<std::pair<std::string, std::string>> Sections(std::string_view input) {
  std::vector<std::pair<std::string, std::string>> sections{{"", ""}};
  std::size_t pos = 0;
  while (pos < input.size()) {
    std::size_t end = input.find('\n', pos);
    end = end == std::string_view::npos ? input.size() : end + 1;
    const std::string_view line = input.substr(pos, end - pos);
    if (line.substr(0, 3) == "#@ ") {
      std::string_view name = line.substr(3);
      name = name.substr(0, name.find_first_of(" \t\r\n"));
      sections.emplace_back(std::string(name), std::string());
    } else {
      sections.back().second.append(line);
    }
    pos = end;
  }
  return sections;
}

// The current folder for one scope.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    if (!error) std::filesystem::current_path(folder, error);
    entered_ = !error;
  }
  ~InFolder() {
    std::error_code ignored;
    if (entered_) std::filesystem::current_path(previous_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool Entered() const { return entered_; }

 private:
  std::filesystem::path previous_;
  bool entered_ = false;
};

// Standard output goes to /dev/null for one scope (what the program prints
// for its users is no finding, and would drown the fuzzer's own report).
class SilentStdout {
 public:
  SilentStdout() {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::close(null);
    }
  }
  ~SilentStdout() {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
  }
  SilentStdout(const SilentStdout&) = delete;
  SilentStdout& operator=(const SilentStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace fuzzkit
