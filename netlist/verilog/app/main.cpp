// verinet: writes Verilog netlists of a design held in the design database.
#include <memory>

#include <verinet/run.h>

int main(int argc, char** argv) {
  std::unique_ptr<CNetlisterApp> app;
  CreateNetlisterApp(app);
  const int code = app ? app->Run(argc, argv) : verinet::kExitFailed;
  DeleteNetlisterApp(app);
  return code;
}
