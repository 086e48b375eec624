#pragma once
// Block-level questions of the extraction: where a block sits in the
// configuration of the run, and whether every instance of it is excluded.
#include <kelmar/Kelmar.h>

// The block's path: in the run's configuration when there is one, else the
// root of the block's default configuration; left empty when neither lookup
// succeeds.
void GetBlockPath(Kelmar::ContainerT<Kelmar::IPath>& path, const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot,
                  const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IConfig>& config);

// True when the block's definition has instances and every one of them has
// "Exclude" (or "EXCLUDE") exactly "Yes" or "Shunt". Answered once per
// block in a run.
bool IsBlockExcluded(const Kelmar::ContainerT<Kelmar::IBlock>& block);
