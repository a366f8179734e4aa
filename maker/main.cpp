// The Gift Maker: a window in which a person makes a jigsaw gift from a
// picture and a song, seeing its real cut and its opening window first.
//   pazzelmoor-gift-maker [PICTURE] [--song FILE] [--board-color COLOR]

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include "gift/GiftFile.h"
#include "maker/GiftModel.h"
#include "maker/MakerWindow.h"
#include "tools/giftpack/GiftMake.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pazzelmoor-gift-maker"));
    QApplication::setApplicationVersion(QStringLiteral(PZM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("pazzelmoor-gift-maker"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Makes a jigsaw gift from a picture and a song."));
    args.addHelpOption();
    args.addVersionOption();
    const QCommandLineOption song(QStringLiteral("song"), QStringLiteral("The song to start with."),
                                  QStringLiteral("FILE"));
    args.addOption(song);
    const QCommandLineOption color(QStringLiteral("board-color"),
                                   QStringLiteral("The board colour to start with: #RRGGBB, a name or a number."),
                                   QStringLiteral("COLOR"));
    args.addOption(color);
    args.addPositionalArgument(QStringLiteral("picture"), QStringLiteral("The picture to start with."),
                               QStringLiteral("[PICTURE]"));
    // Exits the program itself for --help, --version or an unknown option, so nothing below runs
    // then.
    args.process(app);

    // Declared before the window, and so destroyed after it, because the window keeps a reference
    // to the model.
    pzm::TGiftModel model(pzm::OwnExecutablePath());
    if (args.isSet(color)) {
        // A colour that cannot be parsed ends the program with status 2 before any window appears.
        const auto value = giftpack::ParseColorOption(args.value(color).toStdString());
        if (!value) {
            std::fprintf(stderr, "pazzelmoor-gift-maker: '%s' is not a colour\n", qPrintable(args.value(color)));
            return 2;
        }
        // Has to precede the window, whose constructor reads the board colour once to paint its
        // button.
        model.SetBoardColor(*value);
    }
    // Arguments after the first are ignored. The picture and song are set before anything listens
    // to the model; the window's constructor draws their state itself.
    if (!args.positionalArguments().isEmpty()) model.SetPicture(args.positionalArguments().first());
    if (args.isSet(song)) model.SetSong(args.value(song));
    pzm::TMakerWindow window(model);
    window.show();
    return app.exec();
}
