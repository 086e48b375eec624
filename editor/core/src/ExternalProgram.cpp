// Outside programs started with an argument vector while the windows stay alive.
#include "editor/ExternalProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <thread>

#include "editor/Instance.h"
#include "port/process.h"

namespace pcb {

namespace {

// How often a waiting editor looks whether the program has ended; it sleeps
// in the event loop in between.
constexpr int kCheckIntervalMs = 20;

// Runs a nested event loop that a timer ends, so other events are handled before this call
// returns. Callers must expect their own code to be entered again meanwhile.
void WaitProcessingEvents(port::SpawnResult& process) {
  // Without an application object no event loop can run, so the wait simply blocks.
  if (QCoreApplication::instance() == nullptr) {
    port::WaitForExit(process);
    return;
  }
  QEventLoop loop;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    if (port::HasExited(process)) loop.quit();
  });
  timer.start(kCheckIntervalMs);
  // A program that has already ended skips the loop; one that ends right after this check is
  // caught at a later timer tick.
  if (!port::HasExited(process)) loop.exec();
}

}  // namespace

// Drops each double quote wherever it stands: a"b c" becomes ab c. A text of quotes alone stays as
// an empty word, so argument positions do not shift.
std::vector<std::string> remove_double_quotes(const std::vector<std::string>& texts) {
  std::vector<std::string> words;
  words.reserve(texts.size());
  for (const std::string& text : texts) {
    std::string& word = words.emplace_back();
    for (const char c : text)
      if (c != '"') word += c;
  }
  return words;
}

bool start_with_gui_refresh(const std::vector<std::string>& argv, bool wait, std::string& error) {
  if (argv.empty() || argv.front().empty()) {
    error = "no program to start";
    return false;
  }
  port::SpawnOptions options;
  // Spawn must return at once even when the caller waits, because the waiting is done below with
  // events being processed.
  options.wait = false;
  port::SpawnResult process = port::Spawn(argv, options);
  if (!process.started) {
    error = "cannot start " + argv.front() + (process.error.empty() ? "" : ": " + process.error);
    return false;
  }
  if (wait)
    WaitProcessingEvents(process);
  else
    std::thread([process]() mutable { port::WaitForExit(process); }).detach();
  return true;
}

bool execute_with_gui_refresh(const std::string& path, const std::vector<std::string>& arguments, bool wait) {
  std::vector<std::string> argv{path};
  for (std::string& word : remove_double_quotes(arguments)) argv.push_back(std::move(word));
  std::string error;
  if (start_with_gui_refresh(argv, wait, error)) return true;
  symedit::raise_error(error);
  return false;
}

}  // namespace pcb
