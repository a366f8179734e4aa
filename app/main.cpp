// The player: one gift behind this program's own code.

#include <fontconfig/fontconfig.h>

#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/ProgramHelp.h"
#include "app/SignalCleanup.h"
#include "app/StartTrace.h"
#include "gift/GiftFile.h"
#include "platform/SignalFreeThread.h"
#include "play/StartSequence.h"

int main(int argc, char** argv) {
    if (const auto status = pzm::AnswerInfoSwitch(argc, argv, pzm::OwnExecutablePath())) return *status;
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
    // The player on its own has said what it is: that is no failure.
    if (!program.Start()) return program.MainForm().NoGift() ? 0 : 1;
    const int status = app.exec();
    // Closed because SIGTERM or SIGHUP asked: ended by that signal, as asked.
    pzm::EndByCloseSignal();
    return status;
}
