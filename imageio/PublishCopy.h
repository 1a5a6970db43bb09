#pragma once

#include <functional>
#include <string>

#include "imageio/FreeCopyName.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic
{

// Where a copy went, or why it did not.
struct PublishedCopy {
    bool bPlaced = false;
    std::string path;   // the name it is in place under, or the last name it was meant to take
    std::string reason; // why it is not in place (the naming refusal or the system's error text)
};

// Asks for a copy's name again: the name chosen first was taken after it was chosen.
using ChooseCopyName = std::function<ChosenName()>;

// The most names one copy tries when others take them first.
constexpr int kMaxPublishTries = 100;

// Puts the written `file` in place under `chosen`: replacing the entry there only when the choice
// says so, else only where no entry of that name is. When another writer took the name meanwhile
// the copy asks `choose` for the next one, at most kMaxPublishTries times in all; nothing is ever
// replaced that the choice did not mean to replace.
PublishedCopy PublishCopy(TemporaryOutputFile& file, ChosenName chosen,
                          const ChooseCopyName& choose,
                          TemporaryOutputFile::Flush flush = TemporaryOutputFile::Flush::ToDisk);

} // namespace Ombrelic
