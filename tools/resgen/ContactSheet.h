#pragma once

#include <vector>

#include <QImage>

#include "Catalogue.h"

namespace OmbrelicResGen
{

// All pictures on one sheet, each enlarged by `scale` without smoothing and captioned, plus a
// row showing how the composed and labelled buttons look assembled on a page.
QImage ContactSheet(const std::vector<CatalogueEntry>& entries, const std::vector<QImage>& images,
                    int scale);

} // namespace OmbrelicResGen
