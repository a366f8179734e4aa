#pragma once
// The piece size dialog: a scroll bar for the scale in per cent and a preview
// of a sample piece at that scale.

#include "dialogs/LazyDialog.h"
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

class TPieceSizeDlg : public TLazyDialog {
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

    TPart<QFrame> Panel1{FParts};
    TPart<TPreviewBox> PaintBox1{FParts};
    TPart<QLabel> Label1{FParts};
    TPart<QFrame> Panel2{FParts};
    TPart<QLabel> LabelScale{FParts};
    TPart<QScrollBar> ScrollBarScale{FParts};
    TPart<QPushButton> OKBtn{FParts};
    TPart<QPushButton> CancelBtn{FParts};
    TPart<QPushButton> HelpBtn{FParts};

public slots:
    void ScrollBarScaleChange();

protected:
    void MakeControls() override;
    void showEvent(QShowEvent* e) override;

private:
    bool CellsInRange(int scale) const;
    void DrawPreview(int scale);

    const TPieces* FPieces = nullptr;
    TColorBitmap FCanvas;  // the preview as last drawn, PaintBox1's size
    bool FHelpHidden = false;
};

}  // namespace pzm
