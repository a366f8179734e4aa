// The player: one gift behind this program's own code.

#include <fontconfig/fontconfig.h>

#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/SignalCleanup.h"
#include "app/StartTrace.h"
#include "gift/GiftFile.h"
#include "platform/SignalFreeThread.h"
#include "play/DecodeAhead.h"
#include "play/Jigsaw.h"

int main(int argc, char** argv) {
    pzm::StartMark("main");
    // The picture decodes while Qt starts, the windows are made and the first
    // tick is awaited; the build takes it over.
    auto ahead = std::make_unique<pzm::TDecodeAhead>(pzm::OwnExecutablePath());
    // The font configuration (some ten milliseconds of reading and parsing)
    // is loaded beside Qt's start; the first window that measures a text
    // finds it ready.
    const std::jthread fonts = pzm::SignalFreeThread([] { FcInit(); });
    pzm::TApplication app(argc, argv);
    pzm::StartMark("application");
    pzm::TProgram program;
    pzm::StartMark("windows");
    program.MainForm().Jigsaw().SetDecodeAhead(std::move(ahead));
    if (!program.Start()) return 1;
    const int status = app.exec();
    // Closed because SIGTERM or SIGHUP asked: ended by that signal, as asked.
    pzm::EndByCloseSignal();
    return status;
}
