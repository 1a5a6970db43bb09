/*
 * Compares the text, colours, font and drawn frame of page controls with fixed expected values.
 * The checks are independent and mostly use EXPECT, so one run reports several mismatches on a
 * control.
 */
#include "PageLookChecks.h"

#include <gtest/gtest.h>

#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"

namespace OmbrelicTest
{

void ExpectPageGroupBox(const KVX::KVX_Control::CXPGroupBox& box, const char* title,
                        const QColor& captionBack)
{
    EXPECT_EQ(box.DisplayCaption(), QStringLiteral(" ") + QString::fromUtf8(title) + " ");
    EXPECT_EQ(box.GetBorderColor(), QColor(48, 95, 140));
    EXPECT_EQ(box.GetCaptionBackColor(), captionBack);
    EXPECT_EQ(box.GetCaptionTextColor(), QColor(102, 102, 102));
    EXPECT_EQ(box.GetFontName(), QStringLiteral("돋움"));
    EXPECT_EQ(box.GetFontWeight(), 700);
    // 11 * 96 / 72 is 14.67, rounded to 15; the minus sign marks a character height in pixels.
    EXPECT_EQ(box.GetFontHeight(), -15); // 11 points at 96 dots per inch
}

void ExpectPageLabel(const KVX::KVX_Control::KVX_FontStatic& label, const char* text,
                     const QColor& colour, bool bold)
{
    EXPECT_EQ(label.text(), QString::fromUtf8(text));
    EXPECT_EQ(label.GetTextColor(), colour);
    EXPECT_EQ(label.GetFaceName(), QStringLiteral("돋움"));
    // In points here, unlike the group box's pixel height.
    EXPECT_EQ(label.GetFontHeight(), 11);
    EXPECT_EQ(label.IsBold(), bold);
    EXPECT_TRUE(label.UsesBackColor());
    EXPECT_EQ(label.GetBackColor(), QColor(255, 255, 255));
}

void ExpectCommandButtonAtRest(KVX::KVX_Control::KVX_ButtonEx& button, const QImage& strip)
{
    EXPECT_EQ(button.GetStyle(), 1);
    EXPECT_TRUE(button.IsHorizontal());
    // Stops this function before a null strip is cut up; the caller still carries on.
    ASSERT_FALSE(strip.isNull());
    // The leftmost third: a strip 90 pixels wide gives columns 0 to 29.
    const QImage frame = strip.copy(0, 0, strip.width() / 3, strip.height());
    // Both sides get one format because QImage compares pixels, size and format; the button must
    // therefore be exactly one frame large.
    EXPECT_EQ(button.grab().toImage().convertToFormat(QImage::Format_RGB32),
              frame.convertToFormat(QImage::Format_RGB32));
}

} // namespace OmbrelicTest
