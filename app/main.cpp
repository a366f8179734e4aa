// The player: one gift behind this program's own code.

#include <fontconfig/fontconfig.h>

#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/StartTrace.h"
#include "gift/GiftFile.h"
#include "platform/SignalFreeThread.h"
#include "play/StartSequence.h"

int main(int argc, char** argv) {
    pzm::StartMark("main");
    // The gift is read and its picture decoded while Qt starts and the
    // windows are made; the start's steps take them over.
    auto start = std::make_unique<pzm::TStartSequence>(pzm::OwnExecutablePath());
    // The font configuration (some ten milliseconds of reading and parsing)
    // is loaded beside Qt's start; the first window that measures a text
    // finds it ready.
    const std::jthread fonts = pzm::SignalFreeThread([] { FcInit(); });
    pzm::TApplication app(argc, argv);
    pzm::StartMark("application");
    pzm::TProgram program;
    pzm::StartMark("windows");
    program.MainForm().SetStart(std::move(start));
    if (!program.Start()) return 1;
    return app.exec();
}
