#pragma once
// Every test starts with a fresh run context (log, settings, registries).
#include <gtest/gtest.h>

#include "testkit/test_files.h"
#include "verinet/run_context.h"

class FreshRun : public ::testing::Test {
 protected:
  void SetUp() override { verinet::ResetRunContext(); }
  void TearDown() override { verinet::ResetRunContext(); }
};

// A fresh run context inside a fresh current folder.
class FreshRunInFolder : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    testkit::InWorkFolder::SetUp();
    verinet::ResetRunContext();
  }
  void TearDown() override {
    verinet::ResetRunContext();
    testkit::InWorkFolder::TearDown();
  }
};
