#pragma once
// TGiftModel: everything the Gift Maker's window shows and does, without a
// widget: the picture (read in the background), the cut settings and the
// preview of the real cut, drawn by the core in the background (a newer
// change supersedes an older build), the texts, colours and song, the
// problems that would stop a gift with what to do about each, and the save
// through the same making code as giftpack.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <string>

#include "gift/GiftTrailer.h"
#include "tools/giftpack/GiftMake.h"

namespace pzm {

// The preview of one cut: the picture, at most the box's size, with every
// piece's outline drawn on it.
struct TCutPreview {
    QImage Image;
    int Columns = 0, Rows = 0;
    int Width = 0, Height = 0;  // the picture as the gift will carry it
    bool Scaled = false;        // smaller than the file's picture, to fit the player
    QString Problem;            // the player's refusal, or empty
};

// The cut of a picture of fullWidth x fullHeight with these settings, as the
// player will make it, drawn over base (the picture already scaled to the
// preview's size).
TCutPreview BuildCutPreview(const QImage& base, int fullWidth, int fullHeight, const TCutSettings& settings);

class TGiftModel : public QObject {
    Q_OBJECT
public:
    // self: the program's own file, near which the default player is looked for.
    explicit TGiftModel(std::string self, QObject* parent = nullptr);
    ~TGiftModel() override;

    // --- the picture and its cut -----------------------------------------------
    void SetPicture(const QString& path);  // read in the background
    QString PicturePath() const { return FPicturePath; }
    bool PictureReady() const { return FSource != nullptr; }
    // The largest preview: a box this size.
    void SetPreviewBox(QSize box);
    const TCutPreview& Preview() const { return FPreview; }
    bool PreviewPending() const { return FPreviewWanted != FPreviewShown; }
    // "12 × 9 = 108 pieces", or "" before the first preview.
    QString GridText() const;
    void SetPieces(int wanted);
    int Pieces() const { return FTrailer.PieceCountWanted; }
    void SetIrregularity(int tens);
    int Irregularity() const { return FTrailer.Irregularity; }
    void NewCut();  // another seed
    std::int32_t Seed() const { return FTrailer.CutSeed; }

    // --- texts, colours, song -----------------------------------------------------
    void SetTitle(const QString& text);
    void SetCreator(const QString& text);
    void SetDescription(const QString& text);
    void SetOpeningMessage(const QString& text);
    void SetClosingMessage(const QString& text);
    void SetBoardColor(TColorValue value);
    void SetReplaceUnsupported(bool replace);
    bool ReplaceUnsupported() const { return FReplace; }
    const GiftTrailer& Trailer() const { return FTrailer; }
    // The trailer with the texts as the gift will hold them ("?" replacing).
    GiftTrailer TrailerAsSaved() const;
    void SetSong(const QString& path);  // "" for none
    QString SongPath() const { return FSongPath; }

    // --- what stops a gift, and saving --------------------------------------------
    // One line each, with what to do; empty when the gift can be saved.
    QStringList Problems() const;
    bool CanSave() const { return Problems().isEmpty() && !FSaving; }
    bool Saving() const { return FSaving; }
    // Writes the gift in the background: saveProgress, then saved or saveFailed.
    void Save(const QString& path);
    QString SavedPath() const { return FSavedPath; }
    // A player of one's own instead of the one beside the program.
    void SetPlayer(const QString& path);

signals:
    void pictureChanged();
    void previewChanged();
    void problemsChanged();
    void saveProgress(int percent, const QString& step);
    void saved(const QString& path, const QStringList& notes);
    void saveFailed(const QString& message);

private:
    void SchedulePreview();
    void SetText(std::string GiftTrailer::*field, const QString& text);
    // The texts' check, once for each change of a text or of FReplace.
    void CheckTexts();

    std::string FSelf;
    GiftTrailer FTrailer;
    bool FReplace = false;
    QString FTextProblem;  // what CheckTexts found, or empty
    QString FPicturePath, FPictureProblem;
    std::shared_ptr<const giftpack::TSourcePicture> FSource;
    QImage FBase;  // the picture scaled into FBaseBox
    QSize FBaseBox;
    QSize FBox{640, 480};  // the preview's box now
    TCutPreview FPreview;
    int FPictureLoads = 0;                      // the latest picture read asked for
    int FPreviewWanted = 0, FPreviewShown = 0;  // generations of the preview
    std::shared_ptr<std::atomic<int>> FLatestPreview;
    QString FSongPath, FSongProblem;
    QString FPlayer, FPlayerProblem;
    bool FOwnPlayer = false;
    bool FSaving = false;
    QString FSavedPath;
    // One thread for pictures and previews (old work is skipped), one for saves.
    QThreadPool FWork, FSaves;
};

}  // namespace pzm
