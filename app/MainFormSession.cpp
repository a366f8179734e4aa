// TMainForm: the end of a session from outside (SIGTERM, SIGHUP, the session
// manager) and a close during an auto-solve; both keep the game as a close
// does, at a calm moment.

#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "app/MainForm.h"
#include "app/SignalCleanup.h"
#include "audio/SdlAudio.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"

namespace pzm {

void TMainForm::WatchSessionEnd() {
    WatchSignals();
    if (CloseRequests() >= 0) {
        auto* requests = new QSocketNotifier(CloseRequests(), QSocketNotifier::Read, this);
        connect(requests, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            while (::read(CloseRequests(), bytes, sizeof bytes) > 0) {
            }
            EndSession();
        });
    }
    // The session manager asks before the logout: the game is kept then,
    // whether or not the end of the session follows.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { KeepProgressNow(); });
}

bool TMainForm::StopSolveFirst() {
    TJigsaw& g = *FJigsaw;
    if (!g.AutoSolveRunning && !FSolveStopping) return false;
    g.AutoSolveRunning = false;
    FSolveStopping = g.Ready && g.Playing() && !g.Solved && !TProgressKeeper::AtCalmMoment(g);
    return FSolveStopping;
}

void TMainForm::KeepProgressNow() {
    if (StopSolveFirst()) {
        // The step under way ends first; the game is kept as it then stands.
        QTimer::singleShot(kSolveStepWaitMs, this, [this] { KeepProgressNow(); });
        return;
    }
    // A piece held at a close or a signal is kept where it was lifted from: the
    // drops before it are not lost with it.
    if (!FProgress || !TProgressKeeper::CanKeepNow(*FJigsaw)) return;
    FProgress->Save(*FJigsaw);
    FProgress->Flush();
}

void TMainForm::EndSession() {
    if (FSessionEnded) return;
    if (StopSolveFirst()) {
        QTimer::singleShot(kSolveStepWaitMs, this, [this] { EndSession(); });
        return;
    }
    FSessionEnded = true;
    // As a close does, without the closing message: nobody is there to read it.
    if (!FClosing) KeepProgressNow();
    FClosing = true;
    if (Music->isEnabled()) FAudio->StopMusic();
    Timer1->stop();
    FJigsaw->Ready = false;
    QCoreApplication::quit();
}

}  // namespace pzm
