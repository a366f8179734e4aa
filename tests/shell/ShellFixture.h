#pragma once
// What the shell tests share: a watcher that answers modal windows, gifts
// of our own, and the start of a program up to play.

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>

#include "gift/GiftTrailer.h"

class QWidget;

namespace pzm {

class TProgram;

// Answers the modal windows and pop-up menus that come up while a test
// runs, and remembers what they showed.
class TModalWatcher : public QObject {
public:
    // Called once for each new modal window; the default presses Enter.
    std::function<void(QWidget*)> OnModal;
    QStringList Boxes;    // message box texts
    QStringList Popups;   // object names of the pop-up menus opened
    QStringList Banners;  // splash banners, as shown
    QStringList Buttons;  // splash OK button captions

    TModalWatcher();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Poll();

    QTimer FTimer;
};

// A gift file of our own: filler standing for the player, the picture, the
// music and the trailer.
std::string WriteGift(const QString& path, const QByteArray& jpeg, const QByteArray& music, GiftTrailer t);

// The sample gift's picture (the test program names the gift in PZM_SAMPLE_GIFT).
QByteArray SamplePicture();

// Saved progress goes to folder, emptied, never the user's state folder
// (XDG_STATE_HOME); before each test.
void UseOwnStateFolder(const QString& folder);

// Starts the program and waits until the welcome splash has been closed.
bool StartAndPlay(TProgram& program, TModalWatcher& watcher);

}  // namespace pzm
