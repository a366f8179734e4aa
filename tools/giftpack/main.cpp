// giftpack: makes jigsaw gifts and looks inside them.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/giftpack/Args.h"
#include "tools/giftpack/Commands.h"

namespace {

const char kHelp[] =
    "usage: giftpack COMMAND [ARGS]\n"
    "\n"
    "  make --player EXE --picture FILE.jpg [--music FILE.mid] -o GIFT [fields...]\n"
    "        write a gift: the player executable, the picture, the song and the trailer\n"
    "        (giftpack make --help lists every trailer field option)\n"
    "  info GIFT\n"
    "        print the gift's trailer as JSON\n"
    "  picture GIFT -o FILE.bmp\n"
    "        write the decoded picture (8 bits with its palette, as the player cuts it)\n"
    "  sample -o DIR [--size WxH]\n"
    "        draw the sample picture (DIR/sample.jpg) and song (DIR/sample.mid)\n"
    "  cut GIFT [--scale PCT] [--png DIR] [--board WxH] [--arrange none|edge|grid|disarrange]\n"
    "      [--sort-shape 0|1] [--sort-color 0|1]\n"
    "        cut the puzzle headless and print the grid, the sheets and every piece as JSON\n";

struct TCommandEntry {
    const char* name;
    int (*run)(giftpack::TArgs);
};

const TCommandEntry kCommands[] = {
    {"make", giftpack::CmdMake},     {"info", giftpack::CmdInfo}, {"picture", giftpack::CmdPicture},
    {"sample", giftpack::CmdSample}, {"cut", giftpack::CmdCut},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        std::fputs(kHelp, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    giftpack::TArgs args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (name != c.name) continue;
        try {
            return c.run(std::move(args));
        } catch (const giftpack::EUsage& e) {
            std::fprintf(stderr, "giftpack %s: %s\n", c.name, e.what());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "giftpack %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "giftpack: unknown command '%s' (see giftpack --help)\n", name.c_str());
    return 2;
}
