#pragma once

#include <QString>

#include "PageFixture.h"
#include "controls/KVX_ListCtrlEx.h"
#include "metaclear/ui/CSubMetaClearDlg.h"
#include "res/ControlIds.h"

namespace MetaPageTest
{

using OmbrelicTest::DialogScript;
using OmbrelicTest::FilesIn;
using OmbrelicTest::MessageRecorder;
using OmbrelicTest::NonWhitePixels;
using OmbrelicTest::WriteDeepPng;
using Panel = Ombrelic::ControlId::ImageListPanel;
using Meta = Ombrelic::ControlId::MetaClearPage;

// The metadata page as the tests make it: as the program does.
struct MetaPageSetup {
    using Page = CSubMetaClearDlg;
    static void Prepare(Page&) {}
};

// A metadata page in a home folder of its own, shown, with the boxes and pickers scripted.
class MetaPageFixture : public OmbrelicTest::PageFixture<MetaPageSetup>
{
  public:
    KVX::KVX_Control::KVX_ListCtrlEx* TagList() const
    {
        return Control<KVX::KVX_Control::KVX_ListCtrlEx>(Meta::kTagList);
    }
};

} // namespace MetaPageTest
