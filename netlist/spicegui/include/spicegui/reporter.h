#pragma once
// How the page logic tells the user something: a message box in the dialog,
// one line on standard error in batch mode, a recorder in tests.
#include <string>
#include <vector>

namespace wirebench {

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Report(const std::string& message) = 0;
};

// Each message as one line on standard error.
class StderrReporter : public Reporter {
 public:
  void Report(const std::string& message) override;
};

// Keeps the messages in order (tests).
class RecordingReporter : public Reporter {
 public:
  void Report(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

}  // namespace wirebench
