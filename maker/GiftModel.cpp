#include "maker/GiftModel.h"

#include <QFileInfo>
#include <QPainter>

#include <atomic>
#include <random>

#include "gift/GiftDate.h"
#include "pieces/CutOutline.h"
#include "pieces/Pieces.h"
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/Shell.h"
#include "play/CutFit.h"
#include "tools/giftpack/PlayerCheck.h"

namespace pzm {

namespace {

// Outlines on the preview: dark, to show on most pictures.
constexpr QRgb kOutline = 0xFF202020;

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

// The picture scaled into the box, never enlarged.
QImage Fitted(const QImage& image, QSize box) {
    if (image.width() <= box.width() && image.height() <= box.height()) return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

TCutPreview BuildCutPreview(const QImage& base, int fullWidth, int fullHeight, const TCutSettings& settings) {
    TCutPreview out;
    TNullShell shell;
    TPieces pieces(shell);
    const auto size = LargestCut(settings, fullWidth, fullHeight, &pieces);
    if (!size) {
        const TCutCheck check = CheckCut(settings, fullWidth, fullHeight);
        out.Problem = FromStd(check.Message.empty() ? "The player cannot cut this picture" : check.Message);
        out.Image = base;
        return out;
    }
    out.Columns = pieces.Columns;
    out.Rows = pieces.Rows;
    out.Width = size->Width;
    out.Height = size->Height;
    out.Scaled = size->Width != fullWidth || size->Height != fullHeight;
    QImage image = base.convertToFormat(QImage::Format_RGB32);
    const std::vector<std::uint8_t> outline = CutOutline(pieces, image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* line =
            outline.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width());
        for (int x = 0; x < image.width(); ++x)
            if (line[x]) row[x] = kOutline;
    }
    out.Image = std::move(image);
    return out;
}

TGiftModel::TGiftModel(std::string self, QObject* parent)
    : QObject(parent),
      FSelf(std::move(self)),
      FTrailer(giftpack::DefaultTrailer()),
      FLatestPreview(std::make_shared<std::atomic<int>>(0)) {
    FWork.setMaxThreadCount(1);
    FSaves.setMaxThreadCount(1);
    CheckTexts();
    SetPlayer({});
}

TGiftModel::~TGiftModel() {
    FLatestPreview->store(-1);
    FWork.waitForDone();
    FSaves.waitForDone();
}

void TGiftModel::SetPlayer(const QString& path) {
    FOwnPlayer = !path.isEmpty();
    FPlayerProblem.clear();
    FPlayer = path;
    if (!FOwnPlayer) {
        try {
            FPlayer = FromStd(giftpack::FindDefaultPlayer(FSelf, true).Path);
        } catch (const EError& e) {
            FPlayer.clear();
            FPlayerProblem = FromStd(e.what()) + " (install the pazzelmoor-gift package)";
        }
    }
    emit problemsChanged();
}

void TGiftModel::SetPicture(const QString& path) {
    FPicturePath = path;
    FPictureProblem.clear();
    FSource.reset();
    FPreview = {};
    const int load = ++FPictureLoads;
    const QSize box = FBox;
    const std::string file = path.toStdString();
    emit pictureChanged();
    emit problemsChanged();
    FWork.start([this, load, box, file] {
        std::shared_ptr<const giftpack::TSourcePicture> source;
        QImage base;
        QString problem;
        try {
            source = std::make_shared<const giftpack::TSourcePicture>(giftpack::LoadPicture(file));
            base = Fitted(source->Image, box);
        } catch (const EError& e) {
            problem = FromStd(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, load, source, base, box, problem] {
                if (load != FPictureLoads) return;  // another picture was chosen since
                FSource = source;
                FBase = base;
                FBaseBox = box;
                FPictureProblem = problem;
                emit pictureChanged();
                emit problemsChanged();
                SchedulePreview();
            },
            Qt::QueuedConnection);
    });
}

void TGiftModel::SetPreviewBox(QSize box) {
    if (box == FBox || box.isEmpty()) return;
    FBox = box;
    SchedulePreview();
}

QString TGiftModel::GridText() const {
    if (FPreview.Columns == 0) return {};
    return QStringLiteral("%1 \u00d7 %2 = %3 pieces")
        .arg(FPreview.Columns)
        .arg(FPreview.Rows)
        .arg(FPreview.Columns * FPreview.Rows);
}

void TGiftModel::SchedulePreview() {
    if (!FSource) return;
    const int generation = ++FPreviewWanted;
    FLatestPreview->store(generation);
    const TCutSettings settings{FTrailer.PieceCountWanted, FTrailer.Irregularity, FTrailer.CutSeed};
    // The picture is scaled to a new box on the worker too (a photo takes a while).
    const QImage base = FBaseBox == FBox ? FBase : QImage();
    const QSize box = FBox;
    const auto source = FSource;
    const auto latest = FLatestPreview;
    FWork.start([this, generation, settings, base, box, source, latest] {
        // A newer change came before this build began: it is not wanted any more.
        if (latest->load() != generation) return;
        const QImage fitted = base.isNull() ? Fitted(source->Image, box) : base;
        TCutPreview preview = BuildCutPreview(fitted, source->Image.width(), source->Image.height(), settings);
        if (latest->load() != generation) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, fitted, box, preview = std::move(preview)] {
                FBase = fitted;
                FBaseBox = box;
                if (generation != FPreviewWanted) return;
                FPreview = preview;
                FPreviewShown = generation;
                emit previewChanged();
                emit problemsChanged();
            },
            Qt::QueuedConnection);
    });
    emit previewChanged();  // now pending
}

void TGiftModel::SetPieces(int wanted) {
    if (wanted == FTrailer.PieceCountWanted) return;
    FTrailer.PieceCountWanted = static_cast<std::int16_t>(std::clamp(wanted, -32768, 32767));
    SchedulePreview();
}

void TGiftModel::SetIrregularity(int tens) {
    if (tens == FTrailer.Irregularity) return;
    FTrailer.Irregularity = static_cast<std::int16_t>(tens);
    SchedulePreview();
}

void TGiftModel::NewCut() {
    static std::mt19937 random(std::random_device{}());
    std::int32_t seed = FTrailer.CutSeed;
    while (seed == FTrailer.CutSeed) seed = static_cast<std::int32_t>(random() & 0x7FFFFFFF);
    FTrailer.CutSeed = seed;
    SchedulePreview();
}

void TGiftModel::SetText(std::string GiftTrailer::*field, const QString& text) {
    FTrailer.*field = text.toStdString();
    CheckTexts();
    emit problemsChanged();
}

void TGiftModel::SetTitle(const QString& text) { SetText(&GiftTrailer::Title, text); }
void TGiftModel::SetCreator(const QString& text) { SetText(&GiftTrailer::Creator, text); }
void TGiftModel::SetDescription(const QString& text) { SetText(&GiftTrailer::Description, text); }
void TGiftModel::SetOpeningMessage(const QString& text) { SetText(&GiftTrailer::OpeningMessage, text); }
void TGiftModel::SetClosingMessage(const QString& text) { SetText(&GiftTrailer::ClosingMessage, text); }

void TGiftModel::SetBoardColor(TColorValue value) { FTrailer.BoardColor = value; }

void TGiftModel::SetReplaceUnsupported(bool replace) {
    FReplace = replace;
    CheckTexts();
    emit problemsChanged();
}

void TGiftModel::CheckTexts() {
    FTextProblem.clear();
    GiftTrailer t = FTrailer;
    std::vector<std::string> notes;
    try {
        giftpack::CheckTexts(t, FReplace, "tick \"Write ? for characters a gift cannot hold\"", notes);
        (void)EncodeGiftTrailer(t);
    } catch (const EError& e) {
        FTextProblem = FromStd(e.what());
        FTextProblem[0] = FTextProblem[0].toUpper();
        if (!FTextProblem.endsWith('.')) FTextProblem += '.';
    }
}

GiftTrailer TGiftModel::TrailerAsSaved() const {
    GiftTrailer t = FTrailer;
    std::vector<std::string> notes;
    try {
        giftpack::CheckTexts(t, true, {}, notes);
    } catch (const EError&) {
    }
    return t;
}

void TGiftModel::SetSong(const QString& path) {
    FSongPath = path;
    FSongProblem.clear();
    if (!path.isEmpty()) {
        try {
            giftpack::CheckSong(ReadFileBytes(path.toStdString()), path.toStdString());
        } catch (const EError& e) {
            FSongProblem = FromStd(e.what()) + ". Choose another song, or No Song.";
        }
    }
    emit problemsChanged();
}

QStringList TGiftModel::Problems() const {
    QStringList p;
    if (!FPlayerProblem.isEmpty()) p << FPlayerProblem;
    if (FPicturePath.isEmpty())
        p << QStringLiteral("No picture yet: choose one with Picture..., or drop one on the window.");
    else if (!FPictureProblem.isEmpty())
        p << FPictureProblem + QStringLiteral(". Choose another picture.");
    if (!FPreview.Problem.isEmpty()) p << FPreview.Problem + QStringLiteral(". Choose another piece count.");
    if (!FSongProblem.isEmpty()) p << FSongProblem;
    if (!FTextProblem.isEmpty()) p << FTextProblem;
    return p;
}

void TGiftModel::Save(const QString& path) {
    if (!CanSave() || !FSource) return;
    FSaving = true;
    emit problemsChanged();
    giftpack::TGiftRecipe recipe;
    recipe.Player = FOwnPlayer ? FPlayer.toStdString() : std::string();
    recipe.Self = FSelf;
    recipe.Picture = FPicturePath.toStdString();
    recipe.Music = FSongPath.toStdString();
    recipe.Out = path.toStdString();
    recipe.Trailer = FTrailer;
    recipe.Trailer.CreationDate = CreationDateNow();
    recipe.ReplaceUnsupported = FReplace;
    const auto source = FSource;
    FSaves.start([this, recipe, source] {
        const auto progress = [this](int percent, const std::string& step) {
            QMetaObject::invokeMethod(
                this, [this, percent, step = FromStd(step)] { emit saveProgress(percent, step); },
                Qt::QueuedConnection);
        };
        QStringList notes;
        QString error;
        try {
            const giftpack::TMadeGift made = giftpack::MakeGift(recipe, *source, progress);
            for (const std::string& n : made.Notes) notes << FromStd(n);
        } catch (const EError& e) {
            error = FromStd(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, out = FromStd(recipe.Out), notes, error] {
                FSaving = false;
                if (error.isEmpty()) {
                    FSavedPath = out;
                    emit saved(out, notes);
                } else {
                    emit saveFailed(error);
                }
                emit problemsChanged();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace pzm
