#pragma once
// The Gift Maker's window, "Make a Gift": shows TGiftModel and hands every
// change to it. The picture comes from a file dialog or a drop; the preview
// is the real cut; the opening window is the player's own splash; the song
// plays through the player's audio output.

#include <QMainWindow>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace pzm {

class TGiftModel;
class TSdlAudio;

class TMakerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TMakerWindow(TGiftModel& model, QWidget* parent = nullptr);
    ~TMakerWindow() override;

    void ChoosePicture();
    void ChooseSong();
    void ShowOpening();
    void ChooseBoardColor();
    void PlaySong();
    void StopSong();
    void SaveGift();
    void TryIt();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowPreview();
    void ShowProblems();
    void ShowBoardColor();

    TGiftModel& FModel;
    std::unique_ptr<TSdlAudio> FAudio;
    QLabel* PreviewLabel;
    QLabel* GridLabel;
    QLabel* SizeLabel;
    QSpinBox* PiecesEdit;
    QSpinBox* IrregularityEdit;
    QLineEdit* TitleEdit;
    QLineEdit* CreatorEdit;
    QPlainTextEdit* DescriptionEdit;
    QPlainTextEdit* OpeningEdit;
    QPlainTextEdit* ClosingEdit;
    QPushButton* ColorButton;
    QLabel* SongLabel;
    QPushButton* PlayButton;
    QPushButton* StopButton;
    QCheckBox* ReplaceCheck;
    QLabel* ProblemsLabel;
    QLabel* StatusLabel;
    QProgressBar* SaveProgress;
    QPushButton* SaveButton;
    QPushButton* TryButton;
};

}  // namespace pzm
