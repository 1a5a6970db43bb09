/*
 * Checks two lookups that work as a chain: the ending of an address gives a numeric image type,
 * and that number gives the FreeImage format a decoder is told to expect. Where either finds
 * nothing definite, the result is 0 or FIF_UNKNOWN.
 */
#include <string>

#include <gtest/gtest.h>

#include "imagedown/ImageTypeFromUrl.h"

using Ombrelic::FreeImageFormatOfImageType;
using Ombrelic::ImageTypeFromUrl;

// Four characters must be tried first: "wbmp" is 9, but its last three letters alone would match
// "bmp" and give 1. No dot is needed, so "apng" counts as PNG, and text shorter than three
// characters gives 0.
TEST(ImageTypeFromUrl, ComparesTheLastFourThenTheLastThreeCharacters)
{
    struct Case {
        std::string url;
        int code;
    };
    const Case cases[] = {
        {"https://cdn.pixabay.com/photo/a_150.jpg", 3},
        {"https://h/a.jpeg", 3},
        {"https://h/a.JPEG", 3},
        {"https://h/A.PNG", 4},
        {"https://h/a.wbmp", 9},
        {"https://h/a.bmp", 1},
        {"https://h/a.gif", 2},
        {"https://h/a.ico", 5},
        {"https://h/a.tif", 6},
        {"https://h/a.tiff", 6},
        {"https://h/a.tga", 7},
        {"https://h/a.pcx", 8},
        {"https://h/a.wmf", 10},
        {"https://h/a.emf", 10},
        {"https://h/a.j2k", 11},
        {"https://h/a.jp2", 11},
        {"https://h/a.j2c", 12},
        {"https://h/a.jpc", 12},
        {"https://h/a.pgx", 13},
        {"https://h/a.pnm", 14},
        {"https://h/a.pgm", 14},
        {"https://h/a.ppm", 14},
        {"https://h/a.ras", 15},
        // Only the very end counts: a query after the extension gives no format.
        {"https://h/a.png?w=150", 0},
        {"https://h/a.webp", 0},
        {"https://h/apng", 4},
        {"png", 4},
        {"PNG", 4},
        {"pn", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageTypeFromUrl(c.url), c.code) << c.url;
}

TEST(FreeImageFormatOfImageType, NamesTheDecoderFormatOrLeavesItToTheBytes)
{
    struct Case {
        int code;
        FREE_IMAGE_FORMAT format;
    };
    // Types 10, 13 and 14 do come from addresses, such as .wmf, .pgx and .pnm, yet name no single
    // format here. Numbers outside 0 to 15 are accepted and give FIF_UNKNOWN too.
    const Case cases[] = {
        {0, FIF_UNKNOWN},  {1, FIF_BMP},      {2, FIF_GIF},      {3, FIF_JPEG},
        {4, FIF_PNG},      {5, FIF_ICO},      {6, FIF_TIFF},     {7, FIF_TARGA},
        {8, FIF_PCX},      {9, FIF_WBMP},     {10, FIF_UNKNOWN}, {11, FIF_JP2},
        {12, FIF_J2K},     {13, FIF_UNKNOWN}, {14, FIF_UNKNOWN}, {15, FIF_RAS},
        {16, FIF_UNKNOWN}, {-1, FIF_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeImageFormatOfImageType(c.code), c.format) << c.code;
}
