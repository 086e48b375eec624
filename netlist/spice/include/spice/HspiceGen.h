#pragma once
// The HSPICE writer (simulator code 3, also its Dracula form with -e) and the
// Berkeley SPICE writer (simulator code 4).
#include <spice/CSpiceGen.h>

class HspiceGen : public CSpiceGen {
 public:
  HspiceGen() = default;
  // Takes over the switch settings and shared lists of `settings`, not its projectPath.
  explicit HspiceGen(CSpiceGen settings);
  ~HspiceGen() override = default;

  void WriteSubckt(CSpiceBlock* block) override;
  void WriteNetlist(CSpiceDesign design);
};

class GSpiceGen : public CSpiceGen {
 public:
  GSpiceGen() = default;
  // Takes over the switch settings and shared lists of `settings`, not its projectPath.
  explicit GSpiceGen(CSpiceGen settings);
  ~GSpiceGen() override = default;

  void WriteSubckt(CSpiceBlock* block) override;
  void WriteNetlist(CSpiceDesign design);
};
