#pragma once
// The PSpice writer (simulator code 1, the default dialect).
#include <spice/CSpiceGen.h>

class PspiceGen : public CSpiceGen {
 public:

  // Reads `settings` for the whole run.
  explicit PspiceGen(const SpiceSettings& settings) : CSpiceGen(settings) {}
  ~PspiceGen() override = default;

  void WriteSubckt(CSpiceBlock* block) override;
  void WriteNetlist(CSpiceDesign& design);
};
