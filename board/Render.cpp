// The board buffer: full and partial redraws, paint, the lift image and its
// frames, re-scaling positions to a new board size, keeping pieces reachable.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "board/Move.h"
#include "pieces/Workers.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

// Restores a bitmap's clipping on every path out.
class TClipScope {
public:
    TClipScope(TColorBitmap& bitmap, const TRect& r) : FBitmap(bitmap), FPrevious(bitmap.Clip()) { bitmap.SetClip(r); }
    ~TClipScope() { FBitmap.SetClip(FPrevious); }
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    TColorBitmap& FBitmap;
    TRect FPrevious;
};

// Rows of the board drawn by one worker at a time, and the piece pixels below
// which a whole redraw stays on the calling thread (a band costs a copy).
constexpr int kBandRows = 32;
// The rows of a band of a whole board's redraw: a band visits every piece
// that reaches it, and a piece of a large cut reaches four or five bands of
// 32 rows; taller bands visit it fewer times (BoardBench FullRedrawRealCut at
// 1270 x 902 about 5 % less CPU than with 32 rows), and a board still has a
// band for each of the threads its redraw takes.
constexpr int kBoardBandRows = 64;
constexpr std::int64_t kBandedPixels = std::int64_t{1} << 19;
// Pixels by which a drawn part of the lift grows past what a frame needs.
constexpr int kLiftGrowStep = 16;
// A piece pixel costs about three plain ones (image, outline, its shadow).
constexpr int kPassesPerPiecePixel = 3;
// A board pixel drawn front to back costs about four plain ones (its sheet
// reads, the pieces above that did not decide it).
constexpr int kFrontToBackPassesPerPixel = 4;

// The bits of pixels [a, b) of a 64-pixel word, the first pixel in the top bit.
inline std::uint64_t SpanBits(int a, int b) {
    a = std::max(a, 0);
    b = std::min(b, 64);
    if (a >= b) return 0;
    const std::uint64_t from = ~std::uint64_t{0} >> a;
    return b == 64 ? from : from & ~(~std::uint64_t{0} >> b);
}

// Calls f(first, count) for each run of set bits of word, from the top bit.
template <class F>
inline void ForEachRun(std::uint64_t word, F&& f) {
    while (word != 0) {
        const int first = std::countl_zero(word);
        const int count = std::min(std::countl_zero(~(word << first)), 64 - first);
        f(first, count);
        word &= first + count >= 64 ? 0 : ~std::uint64_t{0} >> (first + count);
    }
}

// The decided pixels of 64-pixel words of the board, written through the
// palette from a piece image's row, then white and black where the outline
// says so. A piece's image rows lie far apart in the sheet, so a word is
// fetched when it is added and written only several words later, when the
// fetch has arrived; each pixel is decided in one word only, so the order of
// the words does not matter.
class TDecidedWords {
public:
    // Out and Source at the word's first decided pixel, which is the top bit
    // of the masks (Picture: every decided pixel; White and Black among them).
    struct TWord {
        TColor32* Out;
        const std::uint8_t* Source;
        std::uint64_t Picture, White, Black;
    };

    explicit TDecidedWords(const std::array<TColor32, 256>& palette) : FPalette(palette) {}
    TDecidedWords(const TDecidedWords&) = delete;
    TDecidedWords& operator=(const TDecidedWords&) = delete;

    void Add(const TWord& word) {
        const int last = 63 - std::countr_zero(word.Picture);
        __builtin_prefetch(word.Source);
        __builtin_prefetch(word.Source + last);
        TWord& slot = FWords[FNext];
        if (FPending == kWords)
            Write(slot);
        else
            ++FPending;
        slot = word;
        FNext = (FNext + 1) % kWords;
    }

    void Flush() {
        for (; FPending > 0; --FPending) Write(FWords[(FNext + kWords - FPending) % kWords]);
    }

private:
    static constexpr int kWords = 16;

    void Write(const TWord& word) const {
        ForEachRun(word.Picture, [&](int first, int count) {
            for (int i = first; i < first + count; ++i) word.Out[i] = FPalette[word.Source[i]];
        });
        for (std::uint64_t b = word.White; b != 0;) {
            const int i = std::countl_zero(b);
            word.Out[i] = kWhite32;
            b ^= kTopBit >> i;
        }
        for (std::uint64_t b = word.Black; b != 0;) {
            const int i = std::countl_zero(b);
            word.Out[i] = kBlack32;
            b ^= kTopBit >> i;
        }
    }

    static constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
    const std::array<TColor32, 256>& FPalette;
    std::array<TWord, kWords> FWords{};
    int FNext = 0, FPending = 0;
};

// What the front-to-back passes keep per band: a bit per pixel once a piece
// has decided it, in rows of 64-pixel words (the padding decided from the start).
struct TFrontToBackScratch {
    std::vector<std::uint64_t> Decided;
    // Per row a bit per word of Decided that is decided whole, in words of
    // 64; the same for the words decided whole in every row, and how many rows
    // each word is decided whole in.
    std::vector<std::uint64_t> Whole, WholeColumns;
    std::vector<int> WholeRows;
};

// A piece as the front-to-back passes take it: its slot on the board as far
// as the sheets hold it, its sheet copy.
struct TShownSlot {
    TRect Slot;
    const TFormPiece* Piece;
    const TPieceBits::TRows* Bits;
};

// The shown slots of list's pieces that reach area (the lifted ones only
// withLifted), each at its position plus shift, in list order, their sheet
// copies brought in step: every band of a redraw walks them, from one small
// array rather than through the pieces.
std::vector<TShownSlot> ShownSlots(TMove& m, const TPieceList& list, TPoint shift, bool withLifted, const TRect& area) {
    std::vector<TShownSlot> slots;
    slots.reserve(list.size());
    std::vector<const TFormPiece*> stale;
    for (const TFormPiece* p : list) {
        if (p->Lifted && !withLifted) continue;
        // The box holds the slot, which is the box as far as the sheets hold it.
        if (!p->BoardRect().Offset(shift.x, shift.y).Intersects(area)) continue;
        if (!m.PieceBits.InStep(m, *p)) stale.push_back(p);
        slots.push_back({{}, p, nullptr});
    }
    m.PieceBits.Make(m, stale, m.WorkerThreads);
    for (TShownSlot& s : slots) {
        const TFormPiece& p = *s.Piece;
        s.Bits = &m.PieceBits.Of(p);
        s.Slot = TRect::FromSize(p.PosX + shift.x, p.PosY + shift.y, s.Bits->Width, s.Bits->Height);
    }
    return slots;
}

// The pieces of slots front to back over area; area's pixel (x, y) is out's
// pixel (x - at.x, y - at.y). A piece's three passes leave each pixel of its
// slot black (the outline's left shade), white (its line), its picture
// (inside its mask) or as it was, and each sets it outright: the topmost
// piece that sets a pixel decides it, a pixel once decided is not looked at
// again, and the pieces below a wholly decided area are not visited. Pixels
// no piece decides get background, or keep what out holds with nullptr. The
// background and every colour set are opaque, as the passes would leave them.
// Each pixel is written once; the masks and outlines come from the pieces'
// sheet copies 64 pixels at a time, and are not read at all where everything
// under the piece is decided.
void DrawAreaFrontToBack(const TMove& m, const std::vector<TShownSlot>& slots, bool outlines, const TRect& area,
                         const TColor32* background, TColorBitmap& out, TPoint at, TFrontToBackScratch& scratch) {
    std::array<TColor32, 256> palette{};
    std::copy_n(m.ImageSheet.Palette.begin(), std::min<std::size_t>(m.ImageSheet.Palette.size(), palette.size()),
                palette.begin());
    for (TColor32& c : palette) c = Opaque32(c);
    const int width = area.Width(), height = area.Height();
    const int words = (width + 63) / 64;
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    std::vector<std::uint64_t>& decided = scratch.Decided;
    decided.assign(static_cast<std::size_t>(words) * height, 0);
    // A row's words wholly decided, so that the rows a piece covers there
    // are passed over at one test each.
    const int wholeWords = (words + 63) / 64;
    std::vector<std::uint64_t>& whole = scratch.Whole;
    whole.assign(static_cast<std::size_t>(wholeWords) * height, 0);
    std::vector<std::uint64_t>& wholeColumns = scratch.WholeColumns;
    wholeColumns.assign(static_cast<std::size_t>(wholeWords), 0);
    std::vector<int>& wholeRows = scratch.WholeRows;
    wholeRows.assign(static_cast<std::size_t>(words), 0);
    // Whether every bit of a piece's span of words is set in a row of whole.
    const auto covers = [](const std::uint64_t* bits, int k0, int k1, std::uint64_t head, std::uint64_t tail) {
        if ((bits[k0] & head) != head) return false;
        for (int k = k0 + 1; k < k1; ++k)
            if (bits[k] != kAll) return false;
        return k0 == k1 || (bits[k1] & tail) == tail;
    };
    if (width % 64 != 0)
        for (int y = 0; y < height; ++y)
            decided[static_cast<std::size_t>(y) * words + words - 1] = ~SpanBits(0, width % 64);
    TDecidedWords runs(palette);
    // Words with an undecided pixel.
    std::int64_t open = static_cast<std::int64_t>(words) * height;
    for (auto it = slots.rbegin(); it != slots.rend() && open > 0; ++it) {
        const TRect r = it->Slot.Intersect(area);
        if (r.IsEmpty()) continue;
        const TFormPiece& p = *it->Piece;
        const TPieceBits::TRows& bits = *it->Bits;
        const int px = it->Slot.left, py = it->Slot.top;
        const int w0 = (r.left - area.left) / 64, w1 = (r.right - 1 - area.left) / 64;
        const int n = bits.Words;
        // The piece's words in whole's words k0 .. k1 (most pieces: one).
        const int k0 = w0 / 64, k1 = w1 / 64;
        const std::uint64_t head = SpanBits(w0 % 64, k0 == k1 ? w1 % 64 + 1 : 64), tail = SpanBits(0, w1 % 64 + 1);
        if (covers(wholeColumns.data(), k0, k1, head, tail)) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint64_t* full = whole.data() + static_cast<std::size_t>(y - area.top) * wholeWords;
            if (covers(full, k0, k1, head, tail)) continue;
            std::uint64_t* done = decided.data() + static_cast<std::size_t>(y - area.top) * words;
            const int row = y - py;
            const std::uint64_t* mask = bits.Mask(row);
            const std::uint64_t* line = bits.Line(row);
            for (int w = w0; w <= w1; ++w) {
                if (done[w] == kAll) continue;
                const int x = area.left + 64 * w;
                const std::uint64_t undecided = ~done[w] & SpanBits(r.left - x, r.right - x);
                if (undecided == 0) continue;
                const int sx = x - px;
                std::uint64_t sets = TPieceBits::Take(mask, n, sx);
                std::uint64_t shade = 0, lit = 0;
                if (outlines) {
                    // The outline's shade is the line one pixel to the right
                    // (none past the slot's last column: the copy's pixels there are 0).
                    lit = TPieceBits::Take(line, n, sx);
                    shade = TPieceBits::Take(line, n, sx + 1);
                    sets |= lit | shade;
                }
                const std::uint64_t decide = sets & undecided;
                if (decide == 0) continue;
                done[w] |= decide;
                if (done[w] == kAll) {
                    --open;
                    full[w / 64] |= std::uint64_t{1} << (63 - w % 64);
                    if (++wholeRows[static_cast<std::size_t>(w)] == height)
                        wholeColumns[static_cast<std::size_t>(w / 64)] |= std::uint64_t{1} << (63 - w % 64);
                }
                const int first = std::countl_zero(decide);
                runs.Add({out.Row(y - at.y) + (x - at.x + first),
                          m.ImageSheet.Row(p.SheetY + row) + (p.SheetX + sx + first), decide << first,
                          (decide & lit & ~shade) << first, (decide & shade) << first});
            }
        }
    }
    runs.Flush();
    if (!background || open == 0) return;
    for (int y = 0; y < height; ++y) {
        const std::uint64_t* done = decided.data() + static_cast<std::size_t>(y) * words;
        TColor32* row = out.Row(area.top + y - at.y) + (area.left - at.x);
        for (int w = 0; w < words; ++w)
            ForEachRun(~done[w], [&](int first, int count) {
                std::fill(row + 64 * w + first, row + 64 * w + first + count, *background);
            });
    }
}

// Band k of area, rows high (the last one shorter).
TRect BandOf(const TRect& area, int rows, int k) {
    return {area.left, area.top + k * rows, area.right, std::min(area.bottom, area.top + (k + 1) * rows)};
}

// The rows of one band of area on worker threads: each band visits every
// piece of the list, which for a strip of a few columns costs more than its
// pixels, so such a strip goes whole.
int BandRowsFor(const TRect& area) { return area.Width() < kBandRows ? area.Height() : kBandRows; }

// The piece pixels of list that reach area, each piece at its position plus shift.
std::int64_t PiecePixelsIn(const TPieceList& list, TPoint shift, const TRect& area) {
    std::int64_t pixels = 0;
    for (const TFormPiece* p : list) {
        const TRect r = p->BoardRect().Offset(shift.x, shift.y).Intersect(area);
        if (!r.IsEmpty()) pixels += static_cast<std::int64_t>(r.Width()) * r.Height();
    }
    return pixels;
}

// Bands of area's rows (within out's bounds) on worker threads: each is
// filled with background, unless it is nullptr, and gets the pieces of list
// (the lifted ones only withLifted), as drawing the list in its order with
// the outlines on or off would leave them.
void DrawAreaInBands(TMove& m, const TPieceList& list, TPoint shift, bool withLifted, bool outlines, const TRect& area,
                     const TColor32* background, TColorBitmap& out) {
    if (area.IsEmpty()) return;
    const std::vector<TShownSlot> slots = ShownSlots(m, list, shift, withLifted, area);
    const int rows = BandRowsFor(area);
    const int bands = (area.Height() + rows - 1) / rows;
    const std::int64_t pixels = kPassesPerPiecePixel * PiecePixelsIn(list, shift, area) +
                                static_cast<std::int64_t>(area.Width()) * area.Height();
    TWorkers(m.WorkerThreads)
        .For(
            bands, pixels,
            [&](int begin, int end) {
                TFrontToBackScratch scratch;
                for (int k = begin; k < end; ++k) {
                    DrawAreaFrontToBack(m, slots, outlines, BandOf(area, rows, k), background, out, {0, 0}, scratch);
                }
            },
            [](int) {});
}

// Clears the bits of mask (within its bounds) under area where a piece of
// list covers it, each piece at its position plus shift, and with depth > 0
// also at depth pixels down and right: the same bits as ANDing every piece's
// mask whole, whatever the order, in bands of rows on worker threads.
void AndMasksInBands(const TMove& m, const TPieceList& list, TPoint shift, int depth, const TRect& area,
                     TMonoBitmap& mask) {
    if (area.IsEmpty()) return;
    const int rows = BandRowsFor(area);
    const int bands = (area.Height() + rows - 1) / rows;
    TWorkers(m.WorkerThreads)
        .For(
            bands, PiecePixelsIn(list, shift, area) / kPassesPerPiecePixel,
            [&](int begin, int end) {
                for (int k = begin; k < end; ++k) {
                    const TRect band = BandOf(area, rows, k);
                    for (const TFormPiece* p : list) {
                        for (int d = 0; d <= depth; d += std::max(depth, 1)) {
                            const int px = p->PosX + shift.x + d, py = p->PosY + shift.y + d;
                            const TRect r = TRect::FromSize(px, py, p->Width, p->Height).Intersect(band);
                            if (r.IsEmpty()) continue;
                            const TRect src{p->SheetX + r.left - px, p->SheetY + r.top - py, p->SheetX + r.right - px,
                                            p->SheetY + r.bottom - py};
                            mask.And(m.MaskSheet, src, r.left, r.top);
                        }
                    }
                }
            },
            [](int) {});
}

// The lift image pixels that the board shows at LiftRect.
TRect LiftShownPart(const TMove& m) {
    return TRect{0, 0, m.BoardWidth, m.BoardHeight}.Offset(-m.LiftRect.left, -m.LiftRect.top);
}

// The lift's whole rectangle in its own pixels.
TRect LiftBounds(const TMove& m) { return TRect::FromSize(0, 0, m.LiftRect.Width(), m.LiftRect.Height()); }

// A window of w x h within whole, around need as far as whole allows.
TRect PlaceWindow(const TRect& need, int w, int h, const TRect& whole) {
    const int x = need.IsEmpty() ? whole.left : need.left - (w - need.Width()) / 2;
    const int y = need.IsEmpty() ? whole.top : need.top - (h - need.Height()) / 2;
    return TRect::FromSize(std::clamp(x, whole.left, std::max(whole.left, whole.right - w)),
                           std::clamp(y, whole.top, std::max(whole.top, whole.bottom - h)), w, h);
}

// The lift buffer made anew, nothing drawn, its window around what the board
// shows of the lift: the board's size and LiftWindowMargin on each side.
void StartLiftWindow(TMove& m) {
    const TRect whole = LiftBounds(m);
    m.LiftBuffer.Start(
        PlaceWindow(LiftShownPart(m).Intersect(whole),
                    std::min(whole.Width(), std::max(m.BoardWidth, 0) + 2 * m.LiftWindowMargin),
                    std::min(whole.Height(), std::max(m.BoardHeight, 0) + 2 * m.LiftWindowMargin), whole),
        m.LiftImage, m.LiftMask);
}

// The drawn part of the lift on the board at LiftRect, into the frame's
// rectangles (the window's other pixels hold other parts of the lift, or none).
void AddLiftFrame(TMove& m, bool replace) {
    const TRect& drawn = m.LiftBuffer.Drawn();
    const TRect r = drawn.Offset(m.LiftRect.left, m.LiftRect.top);
    const TRect source = m.LiftBuffer.BufferRect(drawn);
    if (replace)
        m.Dirty.Replace(r, m.LiftImage, m.LiftMask, source, m.WorkerThreads, m.LiftRect.TopLeft());
    else
        m.Dirty.Add(r, m.LiftImage, m.LiftMask, source);
}

// The lift drawn again and shown on a board drawn anew without it (a
// resize): its pieces may have moved, and a selection's each its own way, so
// the lift takes their bounds again, keeps how far it was moved from where it
// was made, and draws what the board now shows of it. A lift the mouse holds
// comes back onto a board that shrank past it as a drag move would bring it,
// so that a release with no further move drops it there; a board of no size
// (minimised) moves nothing.
void RemakeLift(TMove& m) {
    const TPoint moved{m.LiftRect.left - m.LiftOrigin.x, m.LiftRect.top - m.LiftOrigin.y};
    TRect r;
    for (const TFormPiece* p : m.LiftedPieces) r = r.Union(p->BoardRect());
    r.right += m.LiftBuffer.Shadow();
    r.bottom += m.LiftBuffer.Shadow();
    m.LiftOrigin = r.TopLeft();
    m.LiftRect = r.Offset(moved.x, moved.y);
    if (m.BoardWidth > 0 && m.BoardHeight > 0) {
        if (m.MouseState == TMouseState::DraggingGroup)
            m.KeepLiftOnBoard(true);
        else if (m.MouseState == TMouseState::DraggingSelection)
            m.KeepLiftOnBoard(false);
    }
    StartLiftWindow(m);
    m.DrawLift(LiftShownPart(m));
    AddLiftFrame(m, false);
}

// Whether the front-to-back passes give what the plain ones would: the board
// colour (the background they assume) is opaque.
bool FrontToBackFits(const TMove& m) { return (m.BoardColor & kOpaque32) == kOpaque32; }

// The background, then every piece of the list in its order, over the whole
// board. A large board goes in bands of rows on worker threads: each band
// draws the pieces that reach it front to back straight into its rows of the
// board, or else into rows of its own, which then replace the board's, so
// every pixel comes out as from one pass over the list.
void RedrawBoard(TMove& m, const TPieceList& list) {
    TColorBitmap& board = m.BoardImage;
    std::int64_t pixels = 0;
    for (const TFormPiece* p : list) pixels += static_cast<std::int64_t>(p->Width) * p->Height;
    if (pixels < kBandedPixels || board.Height() <= kBandRows) {
        m.FillRectColor(board, board.Bounds(), m.BoardColor);
        m.DrawPieceList(list, board);
        return;
    }
    const int bands = (board.Height() + kBoardBandRows - 1) / kBoardBandRows;
    const bool frontToBack = FrontToBackFits(m) && board.Clip() == board.Bounds();
    // Front to back, the work follows the board's pixels rather than the
    // pieces' (those below a decided part cost next to nothing).
    const std::int64_t boardPixels = static_cast<std::int64_t>(board.Width()) * board.Height();
    const std::int64_t work = frontToBack
                                  ? std::min(kPassesPerPiecePixel * pixels, kFrontToBackPassesPerPixel * boardPixels)
                                  : kPassesPerPiecePixel * pixels;
    const std::vector<TShownSlot> slots =
        frontToBack ? ShownSlots(m, list, {0, 0}, false, board.Bounds()) : std::vector<TShownSlot>{};
    TWorkers(m.WorkerThreads)
        .For(
            bands, work + boardPixels,
            [&](int begin, int end) {
                TColorBitmap rows;
                TFrontToBackScratch scratch;
                for (int k = begin; k < end; ++k) {
                    const TRect band = BandOf(board.Bounds(), kBoardBandRows, k);
                    if (frontToBack) {
                        // These passes write only the band's pixels: straight into the board.
                        DrawAreaFrontToBack(m, slots, m.ShowOutlines, band, &m.BoardColor, board, {0, 0}, scratch);
                        continue;
                    }
                    if (rows.Height() != band.Height()) rows.SetSize(band.Width(), band.Height());
                    rows.Fill(rows.Bounds(), m.BoardColor);
                    for (const TFormPiece* p : list)
                        if (p->BoardRect().Intersects(band)) m.DrawPieceAt(*p, rows, p->PosX, p->PosY - band.top);
                    board.Copy(rows, rows.Bounds(), 0, band.top);
                }
            },
            [](int) {});
}

}  // namespace

TMove::TMove(TShell& shell, THRTimer& timer) : TPieces(shell), HRTimer(timer) {}

void TMove::StartPlay(int w, int h) {
    BoardWidth = w;
    BoardHeight = h;
    NextStamp = 0;
    Scatter();
    SortDrawList();
    SolveCheckPending = false;
    ResizeBoard(BoardWidth, BoardHeight);
}

void TMove::ResizeBoard(int w, int h) {
    TBusyCursor busy(Shell());
    if (!Playing()) return;
    // A shown selection goes down first: the full redraw would leave it
    // lifted but drawn nowhere, and an arrangement may have moved it.
    EndSelection();
    BoardWidth = std::max(w, 0);
    BoardHeight = std::max(h, 0);
    // The full redraw writes every pixel.
    BoardImage.Reshape(BoardWidth, BoardHeight);
    // Pieces the mouse holds stay where they are shown, under the mouse; a
    // lift that is only raised (a piece under the pop-up menu) goes with its
    // pieces, which re-scale as the rest do.
    const bool held = MouseState == TMouseState::DraggingGroup || MouseState == TMouseState::DraggingSelection;
    std::vector<TPoint> heldAt;
    if (held)
        for (const TFormPiece* p : LiftedPieces) heldAt.push_back({p->PosX, p->PosY});
    RescalePositions();
    for (std::size_t i = 0; i < heldAt.size(); ++i) {
        LiftedPieces[i]->PosX = heldAt[i].x;
        LiftedPieces[i]->PosY = heldAt[i].y;
    }
    RedrawBoard(*this, DrawList);
    Dirty.SetBoard(BoardImage);
    if (!LiftedPieces.empty()) RemakeLift(*this);
}

void TMove::RedrawRegion(const TRect& r) {
    // Every pixel of r on the board is drawn again.
    Dirty.Discard(r);
    if (FrontToBackFits(*this)) {
        // Only the pixels of r on the board, whatever the pieces reaching it.
        DrawAreaInBands(*this, DrawList, {0, 0}, false, ShowOutlines, r.Intersect(BoardImage.Bounds()), &BoardColor,
                        BoardImage);
    } else {
        TClipScope clip(BoardImage, r);
        FillRectColor(BoardImage, r, BoardColor);
        DrawPiecesInRect(DrawList, BoardImage, r);
    }
    Dirty.Save(r);
}

void TMove::InvalidateBoardRect(const TRect& r) { Shell().InvalidateBoardRect(r); }

void TMove::PaintBoard(bool outlinesChecked) {
    if (!Playing() || outlinesChecked == ShowOutlines) return;
    ShowOutlines = outlinesChecked;
    // A full redraw: drawing over the old picture would leave the black
    // outline pixels that lie just outside the pieces on the background.
    RedrawBoard(*this, DrawList);
    Dirty.SetBoard(BoardImage);
    // A shown selection stays on the board, above the rest.
    if (!LiftedPieces.empty()) {
        DrawLift(LiftShownPart(*this));
        AddLiftFrame(*this, false);
    }
}

void TMove::MakeLiftImage() {
    if (LiftedPieces.empty()) return;
    // A frame of an earlier lift still owes pixels from its image.
    Dirty.Settle();
    if (ShowShadows) {
        ShadowDepth = std::clamp(SlotHeight / 10, 2, 10);
        LiftRect.right += ShadowDepth;
        LiftRect.bottom += ShadowDepth;
    }
    LiftOrigin = LiftRect.TopLeft();
    StartLiftWindow(*this);
    LiftBuffer.SetLook(ShowShadows ? ShadowDepth : 0, ShowOutlines);
    // A piece still flagged from an earlier lift would not be drawn.
    SetLifted(LiftedPieces, false);
    // Drawn as the board shows it, the rest when frames reveal it.
    DrawLift(LiftShownPart(*this));
    SetLifted(LiftedPieces, true);
    RedrawRegion(LiftRect);
    InvalidateBoardRect(LiftRect);
    Dirty.Clear();
    AddLiftFrame(*this, false);
    Dirty.Flush(Shell());
    GrabPending = true;
}

void TMove::DrawLift(const TRect& need) {
    const TRect want = need.Intersect(LiftBounds(*this));
    if (want.IsEmpty() || LiftBuffer.Holds(want)) return;
    const TRect& window = LiftBuffer.Window();
    if (window.Intersect(want) != want) {
        // The window moves round want; one that grows to hold want (after the
        // board grew) starts anew at its size.
        LiftBuffer.MoveWindow(PlaceWindow(want, std::max(window.Width(), want.Width()),
                                          std::max(window.Height(), want.Height()), LiftBounds(*this)),
                              LiftImage, LiftMask);
    }
    // The drawn part stays one rectangle: the bands that grow it to hold want,
    // a step further on each side it grows, so that a drag pays for its list
    // of pieces only every few frames.
    const TRect& drawn = LiftBuffer.Drawn();
    TRect grown = want;
    if (!drawn.IsEmpty()) {
        grown = drawn.Union(want);
        if (grown.left < drawn.left) grown.left -= kLiftGrowStep;
        if (grown.top < drawn.top) grown.top -= kLiftGrowStep;
        if (grown.right > drawn.right) grown.right += kLiftGrowStep;
        if (grown.bottom > drawn.bottom) grown.bottom += kLiftGrowStep;
        grown = grown.Intersect(LiftBuffer.Window());
    }
    // The same pixels on the lift's black as drawing the lifted pieces whole,
    // front to back in bands; their mask and shadow the same.
    LiftBuffer.Draw(grown, LiftMask, [&](const TRect& rect, TPoint offset, bool used) {
        const TPoint shift{-LiftOrigin.x - offset.x, -LiftOrigin.y - offset.y};
        DrawAreaInBands(*this, LiftedPieces, shift, true, LiftBuffer.Outlines(), rect, used ? &kBlack32 : nullptr,
                        LiftImage);
        AndMasksInBands(*this, LiftedPieces, shift, LiftBuffer.Shadow(), rect, LiftMask);
    });
}

void TMove::ShowLiftAt(int x, int y) {
    LiftRect = LiftRect.MovedTo(x, y);
    DrawLift(LiftShownPart(*this));
    AddLiftFrame(*this, true);
    Dirty.Flush(Shell());
}

void TMove::RescalePositions() {
    // Positions come from RefX/RefY, which a zero-sized board cannot give:
    // such a board keeps the pieces where they are.
    if (BoardIsEmpty() || PictureWidth <= 0 || PictureHeight <= 0) return;
    const TRect board = BoardBounds();
    const TFormPiece* leader = nullptr;
    for (TFormPiece* p : DrawList) {
        if (!leader || p->Stamp != leader->Stamp) {
            leader = p;
            PositionFromRef(*p);
            TRect r = p->BoardRect();
            if (KeepOnBoard(r, board)) SetPosition(*p, r.left, r.top);
        } else {
            const TPoint q = PlaceRelative(*leader, *p);
            p->PosX = q.x;
            p->PosY = q.y;
        }
    }
}

bool TMove::KeepOnBoard(TRect& r, const TRect& b) const {
    const int hw = SlotWidth / 2;
    const int hh = SlotHeight / 2;
    int dx = 0, dy = 0;
    if (r.right < b.left + hw) dx = b.left + hw - r.right;
    if (r.bottom < b.top + hh) dy = b.top + hh - r.bottom;
    if (r.left > b.right - hw) dx = b.right - hw - r.left;
    if (r.top > b.bottom - hh) dy = b.bottom - hh - r.top;
    int gx = 0, gy = 0;
    if (r.left < b.left - hw) gx = b.left - hw - r.left;
    if (r.right > b.right + hw) gx = b.right + hw - r.right;
    if (r.top < b.top - hh) gy = b.top - hh - r.top;
    if (r.bottom > b.bottom + hh) gy = b.bottom + hh - r.bottom;
    if (gx != 0 && gy != 0) {
        // Out by more than half a slot on both axes: only the axis of the
        // smaller overhang is pulled back, and only to the margin.
        if (std::abs(gx) > std::abs(gy))
            dy = gy;
        else
            dx = gx;
    }
    if (dx == 0 && dy == 0) return false;
    r = r.Offset(dx, dy);
    return true;
}

TPoint TMove::PlaceRelative(const TFormPiece& r, const TFormPiece& p) {
    const int dx = p.HomeX - r.HomeX;
    const int dy = p.HomeY - r.HomeY;
    int x = r.PosX, y = r.PosY;
    switch (r.Rotation & 3) {
        case 0:
            x += dx;
            y += dy;
            break;
        case 1:
            x += r.Width - dy - p.Width;
            y += dx;
            break;
        case 2:
            x += r.Width - dx - p.Width;
            y += r.Height - dy - p.Height;
            break;
        default:
            x += dy;
            y += r.Height - dx - p.Height;
            break;
    }
    // Board coordinates are 16-bit.
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void TMove::PlacePiece(TFormPiece& p, int x, int y) {
    if (BoardIsEmpty()) {
        p.PosX = x;
        p.PosY = y;
    } else {
        SetPosition(p, x, y);
    }
}

}  // namespace pzm
