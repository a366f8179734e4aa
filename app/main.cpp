// The player: one gift behind this program's own code.

#include <QTimer>
#include <memory>

#include "app/Application.h"
#include "app/Program.h"
#include "app/TestScript.h"

int main(int argc, char** argv) {
    pzm::TApplication app(argc, argv);
    pzm::TProgram program;
    // A scripted session of real input events, only when a test asks for it.
    std::unique_ptr<pzm::TTestScript> script = pzm::TTestScript::FromEnvironment(program);
    if (!program.Start()) return 1;
    return app.exec();
}
