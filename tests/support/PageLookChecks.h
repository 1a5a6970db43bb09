#pragma once

#include <QColor>
#include <QImage>

namespace KVX::KVX_Control
{
class CXPGroupBox;
class KVX_ButtonEx;
class KVX_FontStatic;
} // namespace KVX::KVX_Control

// The looks that the image pages give the controls they make from their templates. Each check
// expects on one control; the caller names the control (SCOPED_TRACE) and makes sure it exists.
namespace OmbrelicTest
{

// A group box: its title framed by spaces in bold 11-point 돋움, grey on the caption background,
// with the pages' blue-grey border.
void ExpectPageGroupBox(const KVX::KVX_Control::CXPGroupBox& box, const char* title,
                        const QColor& captionBack);

// A text: 11-point 돋움, bold or not, in its colour on white.
void ExpectPageLabel(const KVX::KVX_Control::KVX_FontStatic& label, const char* text,
                     const QColor& colour, bool bold);

// A command button at rest: style 1, a horizontal strip of three frames, the first one shown.
void ExpectCommandButtonAtRest(KVX::KVX_Control::KVX_ButtonEx& button, const QImage& strip);

} // namespace OmbrelicTest
