#pragma once
// A design for a test, loaded from JSON text, with a VHDLgen of its own that
// writes into a string and knows the design's snapshot.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kelmar/Kelmar.h"
#include "profile/Profile.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams::testing {

class DesignFixture : public ::testing::Test {
 protected:
  // Loads the design and points the generator at it.
  void Load(const std::string& json, const std::string& ini = "") {
    const Kelmar::Result loaded = database.OpenCDBFromText(json, "fixture.json");
    ASSERT_TRUE(loaded) << loaded.GetDescription(false).str();
    ASSERT_TRUE(database.GetSnapshotByName("SkD", snapshot));
    settings = profile::IniFile::FromText(ini);
    gen.UseSettingsFile(settings, "sknetlister.ini");
    gen.SetSnapshot(snapshot);
    gen.ReadDefaultTypes();
    gen.out = &text;
  }
  Kelmar::ContainerT<Kelmar::IBlock> Block(const std::string& name) {
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snapshot->FindBlock(name, Kelmar::SP_EXACT, blocks);
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot->GetBlock(blocks.GetFirst().GetIndex(), block);
    EXPECT_TRUE(block.IsValid()) << "no block " << name;
    return block;
  }
  // The component, net or pin of a block by its label or name.
  Kelmar::ContainerT<Kelmar::IComp> Comp(const std::string& block, const std::string& label) {
    Kelmar::IteratorT<Kelmar::IComp> comps;
    Block(block)->GetIterComps(comps);
    return Named(comps, label, [](const Kelmar::IComp& comp, Kelmar::String& name) { comp.GetLabel(name); });
  }
  Kelmar::ContainerT<Kelmar::INet> Net(const std::string& block, const std::string& label) {
    Kelmar::IteratorT<Kelmar::INet> nets;
    Block(block)->GetIterNets(nets);
    return Named(nets, label, [](const Kelmar::INet& net, Kelmar::String& name) { net.GetLabel(name); });
  }
  Kelmar::ContainerT<Kelmar::IPin> Pin(const std::string& block, const std::string& comp, const std::string& name) {
    Kelmar::IteratorT<Kelmar::IPin> pins;
    Comp(block, comp)->GetIterPins(pins);
    return Named(pins, name, [](const Kelmar::IPin& pin, Kelmar::String& found) { pin.GetName(found); });
  }
  template <typename T, typename NameOf>
  static Kelmar::ContainerT<T> Named(Kelmar::IteratorT<T> it, const std::string& wanted, NameOf nameOf) {
    for (; it.IsValid(); ++it) {
      Kelmar::String name;
      nameOf(**it, name);
      if (name == wanted) return *it;
    }
    ADD_FAILURE() << "nothing named " << wanted;
    return {};
  }

  Kelmar::CDBPI database;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  profile::IniFile settings;
  VHDLgen gen;
  std::ostringstream text;  // what the generator writes
};

}  // namespace vhdlams::testing
