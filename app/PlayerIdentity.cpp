// What giftpack looks for before it puts a gift behind a program: an
// allocated, read-only section of this exact name and content, kept by
// strip and never read at run time.

extern "C" {
__attribute__((section(".pzm_player"), used)) const char kPazzelmoorPlayerIdentity[16] = {
    'P', 'Z', 'M', '-', 'G', 'I', 'F', 'T', '-', 'P', 'L', 'A', 'Y', 'E', 'R', '1'};
}
