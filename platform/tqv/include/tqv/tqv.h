#pragma once
// The program-execution and project library, as far as the SPICE front end
// uses it: the project environment and a program run to its end.
//
// Linux has no project-environment service: CLumbraOffice reports one as
// present. Its operations are virtual so that a test can stand in for it.
#include <string>
#include <vector>

class CLumbraOffice {
 public:
  virtual ~CLumbraOffice() = default;
  // Non-zero when a project environment exists.
  virtual int Initialize(void* instance);
  // Makes a project the active one (0: the current one); non-zero on success.
  virtual int SetActiveProject(int project);
};

class CExecuteProgram {
 public:
  // Starts argv[0] (looked up along PATH when it has no '/') with the other
  // words as its arguments, in the current folder, with this process's
  // output streams, and waits for its end. Returns its exit status, or -1
  // when it could not be started or was ended by a signal (Error() says why).
  int Run(const std::vector<std::string>& argv);
  const std::string& Error() const { return error_; }

 private:
  std::string error_;
};
