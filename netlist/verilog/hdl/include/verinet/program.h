#pragma once
// verinet's fixed texts and the texts every part of the program builds its
// messages with.
#include <functional>
#include <string>

namespace verinet {

inline constexpr const char* kProgramName = "verinet";
inline constexpr const char* kTitle = "Kelmar to Verilog Netlister";
inline constexpr const char* kVersion = "1.281_$Revision: 41193 $";
inline constexpr const char* kBuild = "build 697990";
inline constexpr const char* kLineEnd = "\n";

}  // namespace verinet

// "\nverinet: ERROR: " + text + "\n". The output writer's error callback.
std::string MakeErrorMessage(const std::string& text);

// MakeErrorMessage of "Required option <name> is missing".
std::string ReportMissingOption(const std::string& optionName);

// Hands the echo of the command line to `sink`, text by text: a dashed line,
// "command line passed in is:", " " + each argument (the program first), a
// line end and the dashed line again.
void EchoCommandLine(int argc, const char* const* argv, const std::function<void(const std::string&)>& sink);

// The usage text that heads the option listing.
std::string MakeUsageText();
