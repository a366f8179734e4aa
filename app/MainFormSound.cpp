// TMainForm: sound and music (the class's files: app/MainForm.h).

#include "app/MainForm.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolButton>

#include "audio/SdlAudio.h"
#include "play/Jigsaw.h"

namespace pzm {

void TMainForm::SoundClick() {
    Sound->setChecked(!Sound->isChecked());
    SpeedSound->setChecked(Sound->isChecked());
    FJigsaw->SetSound(Sound->isChecked());
}

void TMainForm::StartMusic() {
    if (!Music->isChecked()) return;
    if (!FMusicFile.empty() && QFileInfo::exists(QString::fromStdString(FMusicFile))) {
        // A failure to open or play propagates with the library's text.
        FAudio->PlayMusic(FMusicFile);
        return;
    }
    Music->setChecked(false);
    SpeedMusic->setChecked(false);
    QMessageBox::information(this, windowTitle(), QStringLiteral("No music was included in this jigsaw gift file."));
}

void TMainForm::MusicClick() {
    Music->setChecked(!Music->isChecked());
    SpeedMusic->setChecked(Music->isChecked());
    if (Music->isChecked())
        StartMusic();
    else
        FAudio->StopMusic();
}

void TMainForm::MediaPlayer1Notify() { StartMusic(); }

}  // namespace pzm
