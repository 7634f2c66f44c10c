/*
 * Builds a fixed-size dialog filled by one picture button, whose click accepts the dialog.
 */
#include "shell/aboutdlg.h"

#include "controls/dlu.h"
#include "controls/imagelist.h"
#include "controls/picturebutton.h"
#include "res/bitmapids.h"

namespace krx {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Kestrix"));
    setFixedSize(DluX(331), DluY(193));
    auto* picture = new PictureButton(LoadBitmap(bmp::kAboutPicture), this);
    picture->setObjectName(QStringLiteral("picture"));
    // At 333 units against the dialog's 331, the picture reaches just past the right edge.
    picture->setGeometry(DluRect(0, 0, 333, 193));
    picture->setCursor(Qt::ArrowCursor);
    connect(picture, &PictureButton::clicked, this, &QDialog::accept);
}

}  // namespace krx
