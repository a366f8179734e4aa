/*
 * Builds one description of the player and delivers it in two ways: broken into lines for a
 * terminal, or as it stands in a message box, which does its own wrapping. ProgramSummary is the
 * shared source; it parts paragraphs with a blank line and indents the command, and Wrapped
 * depends on both marks to tell what it may break.
 */
#include "app/ProgramHelp.h"

#include <QMessageBox>
#include <cstdio>
#include <string_view>

#include "gift/BareProgram.h"

namespace pzm {

namespace {

constexpr std::string_view kProduct = "Pazzelmoor Gift v" PZM_VERSION;

// The summary for a terminal: each paragraph wrapped at 76 columns, an
// indented one (a command) left as it is.
std::string Wrapped(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view para = std::string_view(text).substr(start, end - start);
        if (para.starts_with(' ')) {
            out += para;
        } else {
            std::size_t column = 0;
            for (std::size_t w = 0; w < para.size();) {
                std::size_t e = para.find(' ', w);
                if (e == std::string_view::npos) e = para.size();
                // The 1 is the space before the word. At column 70 a word of 5 letters still fits
                // (70 + 1 + 5 = 76), while one of 6 starts a new line. A word at the start of a
                // line goes out whole, even when it is longer than 76.
                if (column > 0 && column + 1 + (e - w) > 76) {
                    out += '\n';
                    column = 0;
                } else if (column > 0) {
                    out += ' ';
                    ++column;
                }
                out += para.substr(w, e - w);
                column += e - w;
                w = e + 1;
            }
        }
        out += "\n\n";
        // For the last paragraph end is the text's size, so start passes it and the loop ends.
        start = end + 2;
    }
    return out;
}

}  // namespace

std::string ProgramSummary(bool carriesGift) {
    std::string text(kProduct);
    text +=
        " is a jigsaw-puzzle player. A gift is a copy of this program with a JPEG picture, optionally a song, and "
        "the puzzle's settings behind it: started, it cuts the picture into pieces and lets you solve the puzzle "
        "with the mouse.\n\n";
    if (carriesGift) {
        text +=
            "This copy carries a gift: started without options, it plays it. Gifts are made with the Gift Maker "
            "(pazzelmoor-gift-maker) or with giftpack (giftpack make --help).";
        return text;
    }
    text +=
        "This copy carries no gift. To make one, start the Gift Maker (pazzelmoor-gift-maker) and choose a photo, "
        "or on the command line:\n\n";
    text += "    giftpack make --picture PICTURE.jpg -o GIFT\n\n";
    text +=
        "then start GIFT. giftpack make --help lists the title, the messages, the song, the number of pieces and the "
        "other settings.";
    return text;
}

std::optional<int> AnswerInfoSwitch(int argc, char** argv, const std::string& programPath) {
    // The first switch found decides and other arguments are passed over: with --help --version
    // only the help is printed.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--version" || a == "-V") {
            // A string_view need not end in a zero, so its length goes along as the precision.
            std::printf("%.*s\n", static_cast<int>(kProduct.size()), kProduct.data());
            return 0;
        }
        if (a == "--help" || a == "-h") {
            // Wrapped leaves a blank line at the end of the summary, so Options follows the %s
            // directly.
            std::printf(
                "Usage: %s [--help | --version]\n\n%sOptions:\n"
                "  -h, --help     show this text and exit\n"
                "  -V, --version  show the version and exit\n",
                argv[0], Wrapped(ProgramSummary(!IsBareProgram(programPath))).c_str());
            return 0;
        }
    }
    return std::nullopt;
}

void ShowNoGiftWindow() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Pazzelmoor Gift"),
                    QString::fromStdString(ProgramSummary(false)), QMessageBox::Ok);
    // The command can be copied from the window.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

}  // namespace pzm
