#pragma once
// Telling a person who double-clicked a gift why it did not open: on
// standard error, and where a display is set (DISPLAY or WAYLAND_DISPLAY)
// through a message program of the receiver's own, found on PATH and
// started with an argument list, never through a shell.

#include <string>
#include <vector>

namespace pzm::launch {

// The message programs to try, in order, each as its argument list with the
// program's full path first: those of zenity, kdialog (first on a KDE
// desktop), gxmessage, xmessage and notify-send that PATH holds. Nothing
// without a display.
std::vector<std::vector<std::string>> MessageCommands(const std::string& text, const std::vector<std::string>& env);

// Writes text to standard error and shows it through the first message
// program that runs, waiting until it is closed.
void ReportFailure(const std::string& text, const std::vector<std::string>& env);

}  // namespace pzm::launch
