// The Gift Maker: a window in which a person makes a jigsaw gift from a
// picture and a song, seeing its real cut and its opening window first.
//   pazzelmoor-gift-maker [PICTURE] [--song FILE]

#include <QApplication>
#include <QCommandLineParser>

#include "gift/GiftFile.h"
#include "maker/GiftModel.h"
#include "maker/MakerWindow.h"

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
    args.addPositionalArgument(QStringLiteral("picture"), QStringLiteral("The picture to start with."),
                               QStringLiteral("[PICTURE]"));
    args.process(app);

    pzm::TGiftModel model(pzm::OwnExecutablePath());
    pzm::TMakerWindow window(model);
    if (!args.positionalArguments().isEmpty()) model.SetPicture(args.positionalArguments().first());
    if (args.isSet(song)) model.SetSong(args.value(song));
    window.show();
    return app.exec();
}
