// The player: one gift behind this program's own code.

#include "app/Application.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    pzm::TApplication app(argc, argv);
    pzm::TProgram program;
    if (!program.Start()) return 1;
    return app.exec();
}
