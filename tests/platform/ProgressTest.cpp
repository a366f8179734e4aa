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
