#include "imagedown/ui/CThumbImg_InfoDlg.h"
#include "ProgressWindowTests.h"

namespace
{

using OmbrelicTest::DialogCase;
using OmbrelicTest::ProgressWindow;

INSTANTIATE_TEST_SUITE_P(Dialogs, ProgressWindow,
                         ::testing::Values(DialogCase{
                             "CThumbImg_InfoDlg",
                             [](QWidget* p) { return new CThumbImg_InfoDlg(p); },
                             "이미지수집 진행"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
