// The player: one gift behind this program's own code.

#include "app/Application.h"
#include "app/Program.h"
#include "app/StartTrace.h"

int main(int argc, char** argv) {
    pzm::StartMark("main");
    pzm::TApplication app(argc, argv);
    pzm::StartMark("application");
    pzm::TProgram program;
    pzm::StartMark("windows");
    if (!program.Start()) return 1;
    return app.exec();
}
