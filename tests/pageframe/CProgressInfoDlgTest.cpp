/*
 * Runs the ProgressWindow tests on CMetaDelInfoDlg through one case, whose factory makes the
 * dialog under a given parent and whose name labels the tests.
 */
#include "ProgressWindowTests.h"
#include "pageframe/CMetaDelInfoDlg.h"

namespace
{

using OmbrelicTest::DialogCase;
using OmbrelicTest::ProgressWindow;

INSTANTIATE_TEST_SUITE_P(Dialogs, ProgressWindow,
                         ::testing::Values(DialogCase{
                             "CMetaDelInfoDlg", [](QWidget* p) { return new CMetaDelInfoDlg(p); },
                             "메타정보삭제 진행"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
