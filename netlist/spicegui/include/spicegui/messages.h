/*
 * Gives the program's wording as compile-time string constants, each a pointer with its own copy
 * per source file, so code should compare these texts by content and not by address.
 */
#pragma once
// The program's own texts (its string table and the fixed texts of its
// pages and boxes), byte for byte as the user sees them.
namespace wirebench {

constexpr const char* kApplicationName = "wirebench";
// With the application name above, this matches the folder and file stem of the profile path
// described in app.h, so a new spelling here could part the two.
constexpr const char* kRegistryKey = "Orbelle";
constexpr const char* kSheetCaption = "Skedra SPICE I/F";

constexpr const char* kMsgNoCurrentProjectFolder =  // 61450
    "ERROR!! Unable to determine current project directory.  Run Vantro and set a current project.";
constexpr const char* kMsgIcapsDirNotSet = "The environment variable ICAPSdir is not set";  // 61451
// Each doubled backslash is one character in the text, so the user reads a single one before each
// folder name.
constexpr const char* kMsgSetIcapsDir = "Set it to your '\\Tessoria install directory\\Brisca'";  // 61452
constexpr const char* kMsgAboutToCallEngine = "About to call SkAnalog SPICE Engine...";  // 61453
constexpr const char* kMsgAboutToCallIcaps = "About to call SkAnalog icaps ...";  // 61454
constexpr const char* kMsgBackFromIcaps = "Back from calling SkAnalog icaps ...";  // 61457
constexpr const char* kMsgBackFromEngine = "Back from calling SkAnalog spice ...";  // 61458
constexpr const char* kMsgChooseCurrentProject = "Choose Current Project";  // 61459

constexpr const char* kMsgNoActiveProject = "No Active Project Found!";
constexpr const char* kMsgBadDigits = "Number of digits not a valid number";
constexpr const char* kMsgSuccess = "Success!";
constexpr const char* kMsgNoDesignName = "No \"Design Name\" Input";
// Ends at the colon without a blank, so whatever is appended must bring its own separator.
constexpr const char* kMsgUnknownArguments = "Unknown Arguments in the command line:";
// The \n breaks the message into two lines, and the blank before it belongs to the text.
constexpr const char* kMsgCannotOpenMessageFile = "Couldn't open file! \nExiting application";
constexpr const char* kMsgCannotOpenIniFile = "Could not open ini file!";
constexpr const char* kMsgNoSettingsPath = "A Setting File Path Should be Specified";
constexpr const char* kMsgEnterInteger = "Please enter an integer.";

}  // namespace wirebench
