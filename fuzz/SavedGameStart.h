#pragma once
// The fresh game of the saved-game target's gift on the target's board: the
// game its inputs are restored into and its seeds are saved from.

#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/Shell.h"
#include "play/Jigsaw.h"

namespace pzmfuzz {

struct TSavedGameStart {
    TSavedGameStart();

    TInputFile File;  // the gift
    pzm::TNullShell Shell;
    pzm::TJigsaw Game{Shell};
    std::string Key;  // the gift's saved-progress key
};

}  // namespace pzmfuzz
