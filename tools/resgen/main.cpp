// Draws every bitmap and icon of the program into res/ (bitmaps/<id>.png, icons/128*.png and the
// theme icons icons/hicolor/<size>x<size>/apps/ombrelic.png that an installation puts in place),
// and every bitmap once more at twice the size for screens of a higher pixel density
// (bitmaps/<id>@2x.png: the same frames in the same places, each twice as wide and high).
// Usage: ombrelic_resgen <res folder> [--sheet <png>]
// Run with QT_QPA_PLATFORM=offscreen; needs the UnDotum font (fonts-unfonts-core).

#include <cstdio>
#include <utility>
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
    // The double-size bitmaps; the icons have their sizes of their own.
    std::vector<std::pair<QString, QImage>> doubled;
    try {
        for (const CatalogueEntry& entry : entries)
            images.push_back(entry.draw());
        SetScale(2);
        for (const CatalogueEntry& entry : Catalogue()) {
            if (!entry.path.startsWith(QStringLiteral("bitmaps/")))
                continue;
            QString path = entry.path;
            path.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
            doubled.emplace_back(path, entry.draw());
        }
        SetScale(1);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ombrelic_resgen: %s\n", error.what());
        return 1;
    }

    const auto save = [&res](const QString& path, const QImage& image) {
        const QString file = res.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        if (!image.save(file, "PNG", 9)) {
            std::fprintf(stderr, "ombrelic_resgen: cannot write %s\n", qPrintable(file));
            return false;
        }
        std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
        return true;
    };
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!save(entries[i].path, images[i]))
            return 1;
    for (const auto& [path, image] : doubled)
        if (!save(path, image))
            return 1;

    if (args.size() == 4) {
        if (!ContactSheet(entries, images, 2).save(args[3], "PNG")) {
            std::fprintf(stderr, "ombrelic_resgen: cannot write %s\n", qPrintable(args[3]));
            return 1;
        }
    }
    return 0;
}
