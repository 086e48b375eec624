/*
 * Checks how long the chunks behind MakeModelObject stay held, with ChunksHeld as the measure. A
 * chunk is kept by the live objects in it and, while it is being carved, by the run context too,
 * so the count falls back only after the objects are released and ResetRunContext has run. Each
 * test compares with a count taken at its start, not with zero.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hdl/model_arena.h"
#include "hdl/objects.h"
#include "verinet/run_context.h"

namespace {

using namespace kelmar2hdl;

// The reset before each test keeps a chunk still being carved for earlier work from serving the
// new objects, which would upset the before + 1 counts.
class ModelArena : public ::testing::Test {
 protected:
  void SetUp() override { verinet::ResetRunContext(); }
  void TearDown() override { verinet::ResetRunContext(); }
};

// Enough ports to fill more than one chunk.
constexpr int kManyPorts = 40000;

TEST_F(ModelArena, ObjectsOutliveTheRunContextAndTheirChunksGoBack) {
  const std::size_t before = model_arena::ChunksHeld();
  std::vector<CHDLPortPtr> ports;
  for (int i = 0; i < kManyPorts; ++i) {
    ports.push_back(MakeModelObject<CHDLPort>());
    ports.back()->SetDirection(i % 2 ? "input" : "output");
  }
  EXPECT_GE(model_arena::ChunksHeld(), before + 2);
  verinet::ResetRunContext();
  for (int i = 0; i < kManyPorts; ++i) ASSERT_EQ(ports[i]->GetDirection(), i % 2 ? "input" : "output") << i;
  // Let go of every other port first: no chunk is free until all its blocks are.
  for (int i = 0; i < kManyPorts; i += 2) ports[i].reset();
  EXPECT_GE(model_arena::ChunksHeld(), before + 2);
  ports.clear();
  EXPECT_EQ(model_arena::ChunksHeld(), before);
}

TEST_F(ModelArena, TheChunkBeingCarvedStaysUntilTheRunContextGoes) {
  const std::size_t before = model_arena::ChunksHeld();
  MakeModelObject<CHDLWire>().reset();
  EXPECT_EQ(model_arena::ChunksHeld(), before + 1);
  auto wire = MakeModelObject<CHDLWire>();
  verinet::ResetRunContext();
  EXPECT_EQ(model_arena::ChunksHeld(), before + 1);  // the wire still lives in it
  wire.reset();
  EXPECT_EQ(model_arena::ChunksHeld(), before);
}

TEST_F(ModelArena, BlocksAreAlignedApartAndLargeOnesComeFromTheHeap) {
  const std::size_t before = model_arena::ChunksHeld();
  auto small = MakeModelObject<std::array<char, 3>>();
  auto port = MakeModelObject<CHDLPort>();
  // One byte over the limit, so index kLargestBlock below is its last byte. All three objects are
  // filled before any is read, so overlapping blocks would show as changed contents.
  auto large = MakeModelObject<std::array<char, model_arena::kLargestBlock + 1>>();
  small->fill('s');
  large->fill('l');
  port->SetDirection("inout");
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(port.get()) % alignof(CHDLPort), 0u);
  EXPECT_EQ((*small)[2], 's');
  EXPECT_EQ((*large)[model_arena::kLargestBlock], 'l');
  EXPECT_EQ(port->GetDirection(), "inout");
  small.reset();
  port.reset();
  large.reset();
  verinet::ResetRunContext();
  EXPECT_EQ(model_arena::ChunksHeld(), before);
}

}  // namespace
