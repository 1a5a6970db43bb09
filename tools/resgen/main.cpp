// Draws every bitmap and icon of the program into res/ (bitmaps/<id>.png, icons/128*.png and the
// theme icons icons/hicolor/<size>x<size>/apps/ombrelic.png that an installation puts in place).
// Usage: ombrelic_resgen <res folder> [--sheet <png>]
// Run with QT_QPA_PLATFORM=offscreen; needs the UnDotum font (fonts-unfonts-core).

#include <cstdio>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include "Art.h"
#include "Catalogue.h"
#include "ContactSheet.h"

using namespace OmbrelicResGen;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QStringLiteral("--sheet"))) {
        std::fprintf(stderr, "usage: ombrelic_resgen <res folder> [--sheet <png>]\n");
        return 2;
    }
    if (!DotumAvailable()) {
        std::fprintf(stderr, "ombrelic_resgen: the UnDotum font is missing (fonts-unfonts-core)\n");
        return 1;
    }

    const QDir res(args[1]);
    const std::vector<CatalogueEntry> entries = Catalogue();
    std::vector<QImage> images;
    try {
        for (const CatalogueEntry& entry : entries)
            images.push_back(entry.draw());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ombrelic_resgen: %s\n", error.what());
        return 1;
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString file = res.filePath(entries[i].path);
        QDir().mkpath(QFileInfo(file).path());
        if (!images[i].save(file, "PNG", 9)) {
            std::fprintf(stderr, "ombrelic_resgen: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s %dx%d\n", qPrintable(entries[i].path), images[i].width(),
                    images[i].height());
    }

    if (args.size() == 4) {
        if (!ContactSheet(entries, images, 2).save(args[3], "PNG")) {
            std::fprintf(stderr, "ombrelic_resgen: cannot write %s\n", qPrintable(args[3]));
            return 1;
        }
    }
    return 0;
}
