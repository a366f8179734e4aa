#pragma once
// Rows of a picture made on a second thread and used on the calling one, a
// few chunks behind, so that decoding and what is done with the rows overlap
// and only those chunks are held, never the whole picture.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pzm {

// make(rows, count): fills the next count rows (rowBytes each, one after the
// other from rows), on the second thread. use(rows, count): takes them, on
// the calling thread, in order. An exception from either ends both and is
// thrown to the caller; from make, only after the rows made before it were used.
void PipeRows(std::size_t rowBytes, int height, const std::function<void(std::uint8_t*, int)>& make,
              const std::function<void(const std::uint8_t*, int)>& use);

}  // namespace pzm
