#pragma once

#include <ctime>
#include <random>
#include <string>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "TestDecoder.h"
#include "TestFiles.h"
#include "adjust/AdjustClock.h"
#include "model/FreeImageBitmap.h"
#include "model/ImageListStore.h"

namespace OmbrelicTest
{

// A local date and time as the calendar time of that moment.
inline std::time_t LocalMoment(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The moment the variant tests run at: 5 March 2024, 14:05:09 local time, so copies go into
// "20240305" and taken names get "14시05분09초".
inline std::time_t TestMoment()
{
    return LocalMoment(2024, 3, 5, 14, 5, 9);
}

inline Ombrelic::AdjustClock FixedClock(std::time_t moment = TestMoment())
{
    return [moment] { return moment; };
}

// The decoded picture of record `index` of a store. Held by the caller, so that it stays loaded
// while a call reads it.
inline Ombrelic::SharedPicture PictureAt(const Ombrelic::ImageListStore& store, int index)
{
    return store.Picture(store.GetAt(index));
}

// Adds fixtures to a store, each under its own name.
inline void AddFixtures(Ombrelic::ImageListStore& store, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        ASSERT_TRUE(store.AddImageFile(name, Fixture(name))) << name;
}

// A 24-bit picture that looks like a photo to the chain: smooth colour gradients, a few sharp
// edged shapes and fine noise, the same for every call.
inline Ombrelic::FreeImageBitmap MakePhotoLike(int width, int height)
{
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            const bool disc =
                (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) <
                (height / 5) * (height / 5);
            const bool bar = x > width * 2 / 3 && x < width * 3 / 4;
            int red = x * 200 / width + 30;
            int green = y * 180 / height + 40;
            int blue = disc ? 220 : bar ? 20 : (x + y) * 120 / (width + height) + 60;
            red += grain(noise);
            green += grain(noise);
            blue += grain(noise);
            line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(std::clamp(red, 0, 255));
            line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(std::clamp(green, 0, 255));
            line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(std::clamp(blue, 0, 255));
        }
    }
    return bitmap;
}

} // namespace OmbrelicTest
