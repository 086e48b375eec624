#pragma once
// Which help topic a request asks for. The pages answer help themselves
// (ShowPageHelp); the application's WinHelp ignores the context values of
// the program's own dialogs and controls and sends anything else to the
// Basic page's topic.
#include <optional>
#include <string>

namespace wirebench {

constexpr const char* kHelpBook = "trans";
// Help requests about a dialog or control carry its identifier plus this.
constexpr unsigned long kHelpContextBase = 0x20000;

// The topic of a WinHelp request, or nothing when it is ignored.
std::optional<std::string> WinHelpTopic(unsigned long context);
// The topic of a page's Help command, by the page's dialog identifier.
std::string PageHelpTopic(int pageId);

}  // namespace wirebench
