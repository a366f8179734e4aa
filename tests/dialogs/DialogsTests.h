/*
 * Declares the QObject classes whose private slots are the dialog tests; main makes one object of
 * each class and hands it to Qt Test, which finds the slots through the meta-object. A slot ending
 * in _data fills the table for the slot of the same name, which then runs once per row. A new slot
 * therefore needs no registration, but a new class must also be added to the list in main.
 */
#pragma once
// The test classes of the dialogs, run one after the other by one main.

#include <QObject>

namespace pzm {

// Slots here must stay private and without arguments, since TestFunctions lists no others under
// "-functions".
class TQtTypesTest : public QObject {
    Q_OBJECT
private slots:
    void resolveGiftColor_data();
    void resolveGiftColor();
    void wrapBoardSharesPixels();
    void opaqueCopy();
    void indexedImageKeepsPalette();
    void giftFont();
    void utf8Lines();
};

class TSplashTest : public QObject {
    Q_OBJECT
private slots:
    void emptyMessageShortensWindow();
    void messageFontAndColours();
    void playButtonClosesWithOk_data();
    void playButtonClosesWithOk();
    void disabledButtonsKeepItOpen();
    void closeVariant();
    void stayOnTopSwitch();
};

class TPieceSizeTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this by its name before each test function and each data row. It is a fixture,
    // so TestFunctions leaves it out of the list.
    void init();
    void springBack_data();
    void springBack();
    void wholeRangeOfAnOrdinaryCut();
    void springsBackToLastAccepted();
    void lastAcceptedIsProgramWide();
    void cancelKeepsPosition();
    void previewDrawnOnShow();
};

class TOrderTest : public QObject {
    Q_OBJECT
private slots:
    void layoutOfTheNewerSystem();
    // Name and arguments must match totals apart from the suffix, or Qt Test finds no rows for it.
    void totals_data();
    void totals();
    void clicksUpdateTheTotal();
    void downloadEditionExplainsItself();
    void missingFields_data();
    void missingFields();
    void questions_data();
    void questions();
    void printsOnePageToTheChosenPdf();
    void cancelledFileChooserKeepsTheFormOpen();
    void failedPrintStillThanksThenReports();
    void setupOpensThePageSetup();
    void browserGetsTheAddressAsOneArgument();
    void browserGetsTheReceiversEnvironment();
    void onlineMallOpensTheShop();
    void noBrowserMessage();
};

class TWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void fitPicture_data();
    void fitPicture();
    void overlaySnapsOnResize();
    void overlayFitClientHeight();
    void picturesMadeWhenFirstDrawn();
    void overlayCloseSignal();
    void zoomOrigin_data();
    void zoomOrigin();
    void zoomKeys_data();
    void zoomKeys();
    void zoomClick();
    void zoomPaintsCentred();
    void quickHelpTexts();
    void quickHelpCloses_data();
    void quickHelpCloses();
    void mouseDialogItems();
    void aboutJigsawLabelsFitTheirBox();
    void captionsAndSizes();
    void dialogsCentredOnScreen();
    void descriptionColour_data();
    void descriptionColour();
    void dialogsMadeWholeAtFirstUse();
};

class TSolveTest : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void stopClosesAndKeepsTheSpeed();
};

}  // namespace pzm
