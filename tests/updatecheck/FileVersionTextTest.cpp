/*
 * Checks that the program's version text is the build's project version with commas in place of
 * dots.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "updatecheck/FileVersionText.h"

TEST(GetFileVersionText, JoinsTheFourPartsOfTheProjectVersionWithCommas)
{
    std::string expected = OMBRELIC_PROJECT_VERSION;
    std::replace(expected.begin(), expected.end(), '.', ',');
    EXPECT_EQ(Ombrelic::GetFileVersionText(), expected);
}
