// A bare Qt window of the player's size: prints "shown MS" (milliseconds
// since the Unix epoch) at its first paint and ends. Start-up timings compare
// the player against it.

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class TBareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (FDone) return;
        FDone = true;
        std::printf("shown %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    bool FDone = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TBareWindow w;
    w.resize(577, 501);
    w.show();
    return app.exec();
}
