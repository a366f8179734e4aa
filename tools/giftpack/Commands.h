#pragma once
// The subcommands of giftpack, one file each. Each takes the arguments after
// its name and returns the process exit status; failures print their message
// to standard error and return non-zero.

#include <string>
#include <vector>

namespace giftpack {

using TArgs = std::vector<std::string>;

int CmdMake(TArgs args);
int CmdInfo(TArgs args);
int CmdPicture(TArgs args);
int CmdSample(TArgs args);
int CmdCut(TArgs args);

}  // namespace giftpack
