#pragma once
// A fresh run context with the Verilog object factory installed.
#include <gtest/gtest.h>

#include <memory>

#include "hdl/names.h"
#include "testkit/test_files.h"
#include "verinet/run_context.h"

class WithFactory : public ::testing::Test {
 protected:
  void SetUp() override {
    verinet::ResetRunContext();
    kelmar2hdl::SetObjectFactory(std::make_shared<verinet::CVerilogObjectFactory>());
  }
  void TearDown() override { verinet::ResetRunContext(); }
};
