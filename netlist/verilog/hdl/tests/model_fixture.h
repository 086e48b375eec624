#pragma once
// A fresh run context with the Verilog object factory installed (the
// fixtures are verinet's, shared with the application's tests).
#include "../../app/tests/verinet_fixture.h"

class WithFactory : public FreshRun {
 protected:
  void SetUp() override {
    FreshRun::SetUp();
    InstallVerilogFactory();
  }
};

// The same in a fresh current folder.
class WithFactoryInFolder : public FreshRunInFolder {
 protected:
  void SetUp() override {
    FreshRunInFolder::SetUp();
    InstallVerilogFactory();
  }
};
