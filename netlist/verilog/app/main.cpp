// verinet: writes Verilog netlists of a design held in the design database.
#include <memory>

#include <port/heap.h>
#include <port/fatal_guard.h>

#include <verinet/run.h>
#include <verinet/run_context.h>

int main(int argc, char** argv) {
  port::GuardFileWrites();  // a file-size limit or a stop fails the run's files, never half-writes them
  port::EndWhenMemoryRunsOut("verinet: ERROR: not enough memory", verinet::kExitFailed);
  port::PreferLargePagesForHeap();  // the model of a large design is millions of small records
  std::unique_ptr<CNetlisterApp> app;
  CreateNetlisterApp(app);
  const int code = app ? app->Run(argc, argv) : verinet::kExitFailed;
  DeleteNetlisterApp(app);
  verinet::CurrentRunContext().Abandon();  // the process ends here: no need to free the model
  return code;
}
