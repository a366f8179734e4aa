#pragma once
// The subcommands of giftpack, one file each. Each adds itself to the
// program's command line: its options, its help and what it runs once the
// arguments are read. Failures throw: CLI::ParseError for usage errors,
// other exceptions for everything else.

namespace CLI {
class App;
}

namespace giftpack {

void AddMakeCommand(CLI::App& app);
void AddInfoCommand(CLI::App& app);
void AddPictureCommand(CLI::App& app);
void AddSampleCommand(CLI::App& app);
void AddCutCommand(CLI::App& app);

}  // namespace giftpack
