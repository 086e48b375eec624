#pragma once
// Opens a design built in code and finds its objects by name, for the tests of
// the design records.
#include <kelmar/Kelmar.h>

#include <spice/tables.h>

#include "testkit/test_files.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

class LoadedDesign {
 public:
  // Loads the design; false (with the reason printed) when it does not load.
  bool Load(const Kelmar::DesignBuilder& builder) {
    Kelmar::Result r = db_.OpenCDBFromText(builder.ToJson(), "fixture");
    if (!r) {
      ADD_FAILURE() << r.GetDescription(false).str();
      return false;
    }
    db_.GetSnapshotByName("SkD", snapshot_);
    snapshot_->GetUIDManager(uid_);
    return true;
  }

  Kelmar::ContainerT<Kelmar::IBlock> Block(const std::string& name) const {
    Kelmar::ListT<Kelmar::BlockInfo> list;
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot_->FindBlock(name.c_str(), 0, list);
    if (!list.IsEmpty()) snapshot_->GetBlock(list.GetFirst().GetIndex(), block);
    return block;
  }

  // A cursor standing at the component with that label.
  Kelmar::IteratorT<Kelmar::IComp> Comp(const std::string& block, const std::string& label) const {
    Kelmar::IteratorT<Kelmar::IComp> it;
    Block(block)->GetIterComps(it);
    for (; it.IsValid(); it++) {
      Kelmar::String text;
      it->GetLabel(text);
      if (text == label) break;
    }
    return it;
  }

  // A cursor standing at the net with that label.
  Kelmar::IteratorT<Kelmar::INet> Net(const std::string& block, const std::string& label) const {
    Kelmar::IteratorT<Kelmar::INet> it;
    Block(block)->GetIterNets(it);
    for (; it.IsValid(); it++) {
      Kelmar::String text;
      it->GetLabel(text);
      if (text == label) break;
    }
    return it;
  }

  const Kelmar::IUIDManager* Uid() const { return &uid_; }
  Kelmar::ContainerT<Kelmar::ISnapshot>& Snapshot() { return snapshot_; }

 private:
  Kelmar::CDBPI db_;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot_;
  Kelmar::IUIDManager uid_;
};

// Collects what a piece of code writes to standard output.
class CaptureStdout {
 public:
  CaptureStdout() : old_(std::cout.rdbuf(text_.rdbuf())) {}
  ~CaptureStdout() { std::cout.rdbuf(old_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};
