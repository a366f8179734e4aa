#pragma once
// The piece size dialog: a scroll bar for the scale in per cent and a preview
// of a sample piece at that scale.

#include <QDialog>
#include "platform/Raster.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace pzm {

class TPieces;

// The preview area: paints the dialog's preview bitmap, nothing else.
class TPreviewBox : public QWidget {
public:
    TPreviewBox(const TColorBitmap& canvas, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const TColorBitmap& FCanvas;
};

class TPieceSizeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPieceSizeDlg(QWidget* parent = nullptr);

    // The puzzle the preview is drawn from (not owned; may be null).
    void SetPuzzle(const TPieces* pieces);
    int Scale() const;         // the scroll bar's position, per cent
    void SetScale(int scale);  // sets the scroll bar (through the spring-back)
    // Hides the Help button (the program has no help file).
    void HideHelp();

    // The position last accepted by any piece size dialog; 100 at start.
    static int LastAcceptedScale();
    static void ResetLastAcceptedScale(int scale = 100);

    QFrame* Panel1 = nullptr;
    TPreviewBox* PaintBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* LabelScale = nullptr;
    QScrollBar* ScrollBarScale = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

public slots:
    void ScrollBarScaleChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool CellsInRange(int scale) const;
    void DrawPreview(int scale);

    const TPieces* FPieces = nullptr;
    TColorBitmap FCanvas;  // the preview as last drawn, PaintBox1's size
};

}  // namespace pzm
