/*
 * Finds programs, starts them with posix_spawn and tells how they ended. Spawn looks up argv[0],
 * lists what the child is to do with its descriptors and folder before the program runs, and
 * starts it. With options.wait it also waits; without it the caller keeps the SpawnResult and
 * collects the child through WaitForExit or HasExited. While a wait blocks, the child is
 * registered with StopPassedOn, so that a stop of this process reaches it too. Failures come back
 * as text in the result's error.
 */
#include "port/process.h"

#include "port/temporary_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace port {

std::string HostName() {
  char name[256] = {};
  // The last byte is kept out of the call and stays zero, since gethostname need not end a name
  // that it cuts short.
  return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

std::string ProgramFolder() {
  char buffer[4096];
  // readlink writes no ending zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  const std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  // For a program directly in the root, such as /tool, the slash is at 0 and is kept: the folder
  // is "/", not an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::string> FindProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The bound includes the size itself, so that a list ending in a colon still yields its last,
  // empty entry.
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    // An empty entry of PATH, as between the colons of /bin::/usr/bin, stands for the current
    // folder.
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + program;
    struct stat st;
    // The check for a regular file is needed because a folder with search permission passes X_OK
    // as well.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

SpawnResult Spawn(const std::vector<std::string>& argv, const SpawnOptions& options) {
  SpawnResult result;
  if (argv.empty()) {
    result.error = "no program given";
    return result;
  }
  auto program = FindProgram(argv[0]);
  if (!program) {
    // A path names one file: say what is wrong with it; a bare name was searched for.
    if (argv[0].find('/') != std::string::npos)
      result.error = std::strerror(::access(argv[0].c_str(), X_OK) == 0 ? ENOENT : errno);
    else
      result.error = "program not found: " + argv[0];
    return result;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.stdoutFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, options.stdoutFd, STDOUT_FILENO);
  else if (!options.stdoutPath.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (options.stderrFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.stderrFd, STDERR_FILENO);
  } else if (!options.stderrPath.empty()) {
    // The child carries out these actions in the order they are added, so stdout is already in
    // place when stderr is copied from it. Opening the same path twice would give two separate
    // offsets, and the two streams would write over each other.
    if (options.stderrPath == options.stdoutPath)
      posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  for (const auto& [own, child] : options.descriptors) posix_spawn_file_actions_adddup2(&actions, own, child);
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers lead into the strings of argv, which must stay unchanged until posix_spawn has
  // returned; the cast only fits its signature, as it does not write to them.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  short flags = options.newSession ? POSIX_SPAWN_SETSID : 0;
  // A child the run waits for gets every stop of the run. A stop that came
  // between its start and its registration would end this run alone and
  // leave the child running: the stops wait until it is registered, and the
  // child starts with the signal mask the run had.
  sigset_t own;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &own);
  std::optional<StopsHeld> held;
  if (options.wait) {
    held.emplace();
    posix_spawnattr_setsigmask(&attributes, &own);
    flags |= POSIX_SPAWN_SETSIGMASK;
  }
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, program->c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // This registration lasts through the call of WaitForExit below, which makes its own: the child
  // is known from before the held stops are let go until it has been waited for.
  std::optional<StopPassedOn> passOn;
  if (rc == 0 && options.wait) passOn.emplace(pid);
  held.reset();  // a stop that waited comes now, and reaches the child
  // posix_spawn returns the error number instead of setting errno, so the text is made from rc.
  if (rc != 0) {
    result.error = std::strerror(rc);
    return result;
  }
  result.started = true;
  result.pid = pid;
  if (options.wait) WaitForExit(result);
  return result;
}

namespace {

// Fills the result from a status of waitpid.
void TakeStatus(SpawnResult& result, int status) {
  // Either exitCode or signal is set, and the other keeps the value it had, which tells a normal
  // end from a death by signal.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

void WaitForExit(SpawnResult& result) {
  const StopPassedOn passOn(result.pid);  // a stop of this run stops the child too
  int status = 0;
  // A signal that is handled during the wait interrupts waitpid without the child having ended, so
  // the wait is taken up again.
  while (::waitpid(result.pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = std::strerror(errno);
      return;
    }
  }
  TakeStatus(result, status);
}

// Asks without blocking. True means that there is nothing more to wait for: the child has ended
// and its status was taken, or waitpid failed and error says why, so a loop that polls this ends
// in both cases. The status can be taken only once; asking again after that fails.
bool HasExited(SpawnResult& result) {
  int status = 0;
  pid_t rc;
  do {
    rc = ::waitpid(result.pid, &status, WNOHANG);
  } while (rc < 0 && errno == EINTR);
  if (rc == 0) return false;
  if (rc < 0) {
    result.error = std::strerror(errno);
    return true;
  }
  TakeStatus(result, status);
  return true;
}

}  // namespace port
