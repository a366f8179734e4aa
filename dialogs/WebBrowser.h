#pragma once
// Opens a web page in the user's default browser.

class QString;
class QWidget;

namespace pzm {

// Starts the browser with the address as one argument, detached and never
// through a shell, in the receiver's environment (HostEnvironment); whether
// it starts is not checked. Without a browser a message box over parent says
// where to go instead.
void OpenWebPage(QWidget* parent, const QString& address);

}  // namespace pzm
