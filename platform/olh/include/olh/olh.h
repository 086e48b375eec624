#pragma once
// The online help, as far as the suite's programs use it: a topic of a help
// book is the page help/<book>/<topic>.html of the help folder (the folder
// "help" beside the program), shown in one small help window. A topic
// without a page gets a message naming it. Needs a QApplication.
#include <string>

class QWidget;

// Shows the topic; 1 when its page was shown, 0 when it has none. The flags
// are not used.
int OlhHelpCall(const char* book, const char* topic, int flags);

namespace olh {

// The folder that holds the books: by default "help" beside the program.
std::string HelpFolder();
// Another help folder (tests; an empty text restores the default).
void SetHelpFolder(const std::string& folder);
// The help window, once a page was shown.
QWidget* HelpWindow();

}  // namespace olh
