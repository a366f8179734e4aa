// giftpack: makes jigsaw gifts and looks inside them.

#include <CLI/CLI.hpp>

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "tools/giftpack/Commands.h"

namespace {

// The exit code is 2 when the command line is missing or wrong, and 1 when any other exception
// ends the run.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

// "giftpack cut: " once the command is known.
std::string Prefix(const CLI::App& app) {
    // Empty when parsing failed before a subcommand was recognised.
    const auto chosen = app.get_subcommands();
    return chosen.empty() ? "giftpack: " : "giftpack " + chosen.front()->get_name() + ": ";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Makes jigsaw gifts and looks inside them.", "giftpack");
    app.set_version_flag("--version", "giftpack " PZM_VERSION);
    app.require_subcommand(1);
    // Help shows every default; an option given twice takes its last value.
    app.option_defaults()->always_capture_default()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Added after the defaults are set, because in CLI11 a subcommand takes over its parent's
    // option defaults when it is created.
    giftpack::AddMakeCommand(app);
    giftpack::AddInfoCommand(app);
    giftpack::AddPictureCommand(app);
    giftpack::AddSampleCommand(app);
    giftpack::AddCutCommand(app);
    if (argc < 2) {
        std::cerr << app.help();
        return kUsageError;
    }
    if (argc == 2 && std::strcmp(argv[1], "help") == 0) {
        std::cout << app.help();
        return 0;
    }
    try {
        // The handlers run from special to general: in CLI11 the help and version calls are
        // themselves ParseErrors, and caught as such they would end as usage errors instead of
        // printing their text and returning 0.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << Prefix(app) << e.what() << "\n";
        return kUsageError;
    } catch (const std::exception& e) {
        std::cerr << Prefix(app) << e.what() << "\n";
        return kFailure;
    }
    return 0;
}
