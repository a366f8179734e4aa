// Test stand-in for the piece model while pieces/ has no preview: the
// constructor, the destructor and a preview that draws nothing. Linked only
// then (see CMakeLists.txt).

#include "pieces/Pieces.h"
#include "platform/Shell.h"

namespace pzm {

class TRotate {};

TPieces::TPieces(TShell& shell) : Rotator(std::make_unique<TRotate>()), FShell(shell), FProgress(shell) {}
TPieces::~TPieces() = default;

bool TPieces::DrawSizePreview(TColorBitmap&, int) const { return false; }

}  // namespace pzm
