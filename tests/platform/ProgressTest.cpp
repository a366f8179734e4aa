#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Progress.h"
#include "platform/Shell.h"

using namespace pzm;

namespace {
struct TStatusShell : TNullShell {
    std::vector<std::string> texts;
    void SetStatusText(const std::string& t) override { texts.push_back(t); }
};
}  // namespace

TEST(Progress, ShowsEachMultipleOfFiveOnce) {
    TStatusShell shell;
    TProgress progress(shell);
    for (int i = 1; i <= 80; ++i) progress.ShowProgress(i, 80, "Generating: ");
    ASSERT_EQ(shell.texts.size(), 20u);
    EXPECT_EQ(shell.texts.front(), "Generating: 5%");
    EXPECT_EQ(shell.texts.back(), "Generating: 100%");
}

TEST(Progress, FirstCallAtZeroShowsZero) {
    TStatusShell shell;
    TProgress progress(shell);
    progress.ShowProgress(0, 10, "Drawing: ");
    progress.ShowProgress(0, 10, "Drawing: ");
    ASSERT_EQ(shell.texts.size(), 1u);
    EXPECT_EQ(shell.texts[0], "Drawing: 0%");
}

TEST(Progress, DecodeCounterNeverResets) {
    TStatusShell shell;
    TProgress progress(shell);
    for (int i = 0; i < 10; ++i) progress.DecodeStep();
    EXPECT_EQ(shell.texts.back(), "Decompressing image: 100%");
    progress.DecodeStep();  // 110 %: shown, it is a new multiple of 5
    EXPECT_EQ(shell.texts.back(), "Decompressing image: 110%");
}

// Held texts come after the decode's steps shown meanwhile, as if they had
// been reported after them; a repeated percent is no text either way.
TEST(Progress, HeldTextsAreShownOnReleaseAfterTheDecodeStepsOfTheMeantime) {
    TStatusShell held, direct;
    TProgress a(held), b(direct);
    const auto cut = [](TProgress& p) {
        for (int i = 1; i <= 40; ++i) p.ShowProgress(i, 40, "Generating: ");
        p.ClearProgress();
    };
    a.Hold();
    cut(a);
    a.DecodeStep();
    a.DecodeStep();
    EXPECT_EQ(held.texts, (std::vector<std::string>{"Decompressing image: 10%", "Decompressing image: 20%"}));
    a.Release();
    b.DecodeStep();
    b.DecodeStep();
    cut(b);
    EXPECT_EQ(held.texts, direct.texts);
    // Dropped texts are never shown, and later ones are shown at once.
    a.Hold();
    cut(a);
    a.Drop();
    a.ShowProgress(1, 2, "Drawing: ");
    EXPECT_EQ(held.texts.back(), "Drawing: 50%");
    EXPECT_EQ(held.texts.size(), direct.texts.size() + 1);
}
