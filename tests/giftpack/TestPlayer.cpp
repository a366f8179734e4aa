// A program that carries the player's identity and nothing else: what the
// gift tool's tests put in front of their gifts where no real player is
// built. It plays nothing.

#include <cstdio>

extern "C" {
__attribute__((section(".pzm_player"), used))
const char kTestPlayerIdentity[16] = {'P', 'Z', 'M', '-', 'G', 'I', 'F', 'T', '-', 'P', 'L', 'A', 'Y', 'E', 'R', '1'};
}

int main() {
    std::puts("test player");
    return 0;
}
