#pragma once
// Fixtures of verinet's tests (both libraries): every test starts with a
// fresh run context (log, settings, registries, factory); a fresh current
// folder; the Verilog object factory; a design opened from a builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <hdl/names.h>
#include <kelmar/Kelmar.h>
#include <verinet/attributes.h>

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

inline void InstallVerilogFactory() {
  kelmar2hdl::SetObjectFactory(std::make_shared<verinet::CVerilogObjectFactory>());
}

// A design opened from a builder, its snapshot the run's (UID manager set).
class TestDesign {
 public:
  bool Open(const Kelmar::DesignBuilder& design) { return OpenText(design.ToJson()); }
  // A design file's text.
  bool OpenText(const std::string& json) {
    if (!db_.OpenCDBFromText(json, "design.json")) return false;
    if (!db_.GetSnapshotByName("SkD", snapshot_)) return false;
    InitUIDManager(snapshot_);
    return true;
  }
  const Kelmar::ContainerT<Kelmar::ISnapshot>& Snapshot() const { return snapshot_; }

  Kelmar::ContainerT<Kelmar::IBlock> Block(const std::string& name) const {
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snapshot_->FindBlock(name.c_str(), Kelmar::SP_EXACT, blocks);
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot_->GetBlock(blocks[0].GetIndex(), block);
    return block;
  }
  // The components of a block by label.
  std::map<std::string, Kelmar::ContainerT<Kelmar::IComp>> Comps(const std::string& block) const {
    std::map<std::string, Kelmar::ContainerT<Kelmar::IComp>> comps;
    Kelmar::IteratorT<Kelmar::IComp> it;
    Block(block)->GetIterComps(it);
    for (; it.IsValid(); ++it) {
      Kelmar::String label;
      it->GetLabel(label);
      comps.emplace(label.str(), *it);
    }
    return comps;
  }
  Kelmar::ContainerT<Kelmar::IComp> Comp(const std::string& block, const std::string& label) const {
    auto comps = Comps(block);
    const auto found = comps.find(label);
    if (found == comps.end()) ADD_FAILURE() << "no component " << label << " in " << block;
    return found == comps.end() ? Kelmar::ContainerT<Kelmar::IComp>() : found->second;
  }

 private:
  Kelmar::CDBPI db_;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot_;
};

// The files of a netlist output: the file itself, or the files of the
// folder (one per module) in name order.
inline std::vector<std::string> NetlistFiles(const std::filesystem::path& output) {
  if (!std::filesystem::is_directory(output)) return {output.string()};
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(output)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}
