// The player: one gift behind this program's own code.

#include <fontconfig/fontconfig.h>

#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/ProgramHelp.h"
#include "app/StartTrace.h"
#include "gift/GiftFile.h"
#include "platform/SignalFreeThread.h"
#include "play/DecodeAhead.h"
#include "play/Jigsaw.h"

int main(int argc, char** argv) {
    if (const auto status = pzm::AnswerInfoSwitch(argc, argv, pzm::OwnExecutablePath())) return *status;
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
    // The player on its own has said what it is: that is no failure.
    if (!program.Start()) return program.MainForm().NoGift() ? 0 : 1;
    return app.exec();
}
