// resgen: paints the program's pictures.
//   resgen <bitmaps folder> [<hicolor folder>]   writes N.png and N@2x.png for every
//       picture and the application icon at the hicolor sizes (default
//       <bitmaps folder>/../desktop/icons/hicolor)
//   resgen --sheet <bitmaps folder> <out.png> [zoom [id...]]   a contact sheet of the written pictures
#include "pictures.h"
#include "sheet.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <cstdio>

namespace resgen {
namespace {

std::vector<Picture> AllPictures() {
    std::vector<Picture> all;
    AddAppIcon(all);
    AddHeaderPictures(all);  // before the letters that are finished over the gradients
    AddSmallPictures(all);
    AddToolbarPictures(all);
    AddPanelPictures(all);
    AddDialogPictures(all);
    AddIconPictures(all);
    return all;
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "resgen: cannot write %s\n", qPrintable(path));
    return false;
}

int Generate(const QString& bitmaps, const QString& hicolor) {
    QDir().mkpath(bitmaps);
    QHash<int, QImage> rendered[3];  // by scale
    for (const Picture& picture : AllPictures()) {
        for (int scale : {1, 2}) {
            const QImage* under = picture.underId && rendered[scale].contains(picture.underId)
                                      ? &rendered[scale][picture.underId]
                                      : nullptr;
            const QImage image = Render(picture, scale, under);
            rendered[scale].insert(picture.id, image);
            const QString name = QStringLiteral("%1/%2%3.png").arg(bitmaps).arg(picture.id).arg(scale == 2 ? "@2x" : "");
            if (!Save(image, name)) return 1;
        }
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(hicolor).arg(size);
        QDir().mkpath(dir);
        Picture icon{128, QSize(size, size), Finish::Alpha, [size](QPainter& p) { PaintAppIcon(p, QRectF(0, 0, size, size)); }};
        if (!Save(Render(icon, 1, nullptr), dir + QStringLiteral("/org.halcyra.Kestrix.png"))) return 1;
    }
    return 0;
}

}  // namespace
}  // namespace resgen

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == QLatin1String("--sheet")) {
        QList<int> only;
        for (const QString& id : args.mid(4)) only.append(id.toInt());
        return resgen::WriteSheet(args[1], args[2], args.size() > 3 ? args[3].toInt() : 0, only);
    }
    if (args.size() == 1 || args.size() == 2) {
        const QString bitmaps = QDir(args[0]).absolutePath();
        const QString hicolor = args.size() == 2 ? args[1] : bitmaps + QStringLiteral("/../desktop/icons/hicolor");
        return resgen::Generate(bitmaps, QDir::cleanPath(hicolor));
    }
    std::fprintf(stderr, "usage: resgen <bitmaps folder> [<hicolor folder>]\n       resgen --sheet <bitmaps folder> <out.png>\n");
    return 2;
}
