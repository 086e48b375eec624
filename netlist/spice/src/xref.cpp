// The cross-reference file ".xrf" (switch -x).
#include <spice/CSpiceGen.h>

void CSpiceGen::OpenCrossReference(const std::string&) {}
