#pragma once
// The HSPICE writer (simulator code 3, also its Dracula form with -e) and the
// Berkeley SPICE writer (simulator code 4).
#include <spice/CSpiceGen.h>

class HspiceGen : public CSpiceGen {
 public:

  // Reads `settings` for the whole run.
  explicit HspiceGen(const SpiceSettings& settings) : CSpiceGen(settings) {}
  ~HspiceGen() override = default;

  void WriteSubckt(CSpiceBlock* block) override;
  void WriteNetlist(CSpiceDesign& design);
};

class GSpiceGen : public CSpiceGen {
 public:

  // Reads `settings` for the whole run.
  explicit GSpiceGen(const SpiceSettings& settings) : CSpiceGen(settings) {}
  ~GSpiceGen() override = default;

  void WriteSubckt(CSpiceBlock* block) override;
  void WriteNetlist(CSpiceDesign& design);
};
