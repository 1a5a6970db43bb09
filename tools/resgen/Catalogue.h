#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

namespace OmbrelicResGen
{

// One picture the program embeds: where it goes under res/ and how it is drawn.
struct CatalogueEntry {
    QString path;    // relative to res/: "bitmaps/145.png"
    QString caption; // for the contact sheet
    std::function<QImage()> draw;
};

// Every bitmap and icon of the program, in id order.
std::vector<CatalogueEntry> Catalogue();

} // namespace OmbrelicResGen
