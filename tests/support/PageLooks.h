#pragma once

// The looks the pages give their group boxes, labels and buttons, checked one control at a time.
#include <span>
#include <utility>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "res/ResourceLoader.h"

namespace OmbrelicTest
{

// Each control of the page, found by its id, shows at its rectangle.
inline void ExpectControlsAt(const QWidget* page, std::span<const std::pair<int, QRect>> places)
{
    for (const auto& [id, rect] : places) {
        const auto* control =
            page->findChild<const QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->geometry(), rect) << id;
        EXPECT_TRUE(control->isVisible()) << id;
    }
}

// A group box of a page: its title between spaces in bold 11-point Dotum on its caption colour.
inline void ExpectGroupBoxLook(KVX::KVX_Control::CXPGroupBox* box, const char* title,
                               const QColor& captionBack)
{
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->DisplayCaption(), QStringLiteral(" ") + QString::fromUtf8(title) + " ");
    EXPECT_EQ(box->GetBorderColor(), QColor(48, 95, 140));
    EXPECT_EQ(box->GetCaptionBackColor(), captionBack);
    EXPECT_EQ(box->GetCaptionTextColor(), QColor(102, 102, 102));
    EXPECT_EQ(box->GetFontName(), QStringLiteral("돋움"));
    EXPECT_EQ(box->GetFontWeight(), 700);
    EXPECT_EQ(box->GetFontHeight(), -15); // 11 points at 96 dots per inch
}

// A label of a page: 11-point Dotum in its colour on white.
inline void ExpectLabelLook(KVX::KVX_Control::KVX_FontStatic* label, const char* text,
                            const QColor& colour, bool bold)
{
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8(text));
    EXPECT_EQ(label->GetTextColor(), colour);
    EXPECT_EQ(label->IsBold(), bold);
    EXPECT_EQ(label->GetFaceName(), QStringLiteral("돋움"));
    EXPECT_EQ(label->GetFontHeight(), 11);
    EXPECT_TRUE(label->UsesBackColor());
    EXPECT_EQ(label->GetBackColor(), QColor(255, 255, 255));
}

// One frame of a bitmap strip of three, as the screen shows it.
inline QImage StripFrame(int bitmap, int frame)
{
    const QImage strip = Ombrelic::LoadBitmapResource(bitmap).toImage();
    EXPECT_FALSE(strip.isNull()) << bitmap;
    const int width = strip.width() / 3;
    return strip.copy(frame * width, 0, width, strip.height())
        .convertToFormat(QImage::Format_RGB32);
}

// A command button of a page at rest: its strip laid across, showing the first frame.
inline void ExpectButtonAtRest(KVX::KVX_Control::KVX_ButtonEx* button, int bitmap)
{
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetStyle(), 1);
    EXPECT_TRUE(button->IsHorizontal());
    EXPECT_EQ(button->grab().toImage().convertToFormat(QImage::Format_RGB32),
              StripFrame(bitmap, 0));
}

} // namespace OmbrelicTest
