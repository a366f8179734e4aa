#pragma once
// The user's web browser as the freedesktop desktops find it: the default
// handler of a MIME type in the mimeapps.list files, then the added
// associations and the desktop database cache, and that application's
// desktop entry with its Exec line.

#include <optional>
#include <string>
#include <vector>

namespace pzm {

// The base directories of the XDG base directory rules, in precedence order.
struct TXdgDirs {
    std::string ConfigHome;
    std::vector<std::string> ConfigDirs;
    std::string DataHome;
    std::vector<std::string> DataDirs;
    // XDG_CURRENT_DESKTOP's names, lower case (for "NAME-mimeapps.list").
    std::vector<std::string> Desktops;

    // From the environment, with the rules' defaults for unset variables.
    static TXdgDirs FromEnvironment();
};

// The Exec line of the default handler for mimeType, its escapes undone and
// cut at the first "%" (the field codes and all after them); empty when no
// installed application handles the type.
std::string DefaultHandlerCommand(const TXdgDirs& dirs, const std::string& mimeType);

// An Exec line split into arguments by the desktop entry quoting rules;
// nothing for an unterminated quote.
std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec);

// What to start to open address in the web browser: the program and its
// arguments, the address as the last one; empty when there is no browser.
std::vector<std::string> BrowserArguments(const TXdgDirs& dirs, const std::string& address);

}  // namespace pzm
