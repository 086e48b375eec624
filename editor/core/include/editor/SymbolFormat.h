#pragma once
// The symbol-format configuration of the profile (section "SymbolFormat").
// It belongs to the framework, not to the model library, so that the model
// stays free of profiles.
namespace res {
class CConfiguration;
class CProfile;
}  // namespace res

namespace edif {

res::CConfiguration& GetMutableConfig(res::CProfile& profile);

}  // namespace edif
