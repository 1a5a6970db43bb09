#pragma once

#include <QRect>
#include <QWidget>

#include "preview/CDIBSectionLite.h"

// The preview box of the metadata and variant pages: one image scaled to fit the box with its
// proportions kept, centred along the axis with room to spare, on white. Empty (plain white)
// until an image is set.
class CPreViewWnd : public QWidget
{
    Q_OBJECT
  public:
    explicit CPreViewWnd(QWidget* parent = nullptr);
    ~CPreViewWnd() override;

    // The held bitmap. After changing it through here, call update().
    CDIBSectionLite& DibSection() { return m_dib; }
    const CDIBSectionLite& DibSection() const { return m_dib; }

    // SetImage on the held bitmap, then a repaint. On failure the box is empty and shows white.
    bool SetImage(const BITMAPINFO* info, const void* bits);
    // Empties the box and repaints it white.
    void Clear();

    // Where an image of imageWidth x imageHeight is drawn in a box of boxWidth x boxHeight.
    // Proportions are compared in single precision and the fitted side is truncated, so a
    // 100 x 333 image in a 240 x 180 box is drawn 54 x 180 at (93, 0).
    static QRect FitRect(int boxWidth, int boxHeight, int imageWidth, int imageHeight);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CDIBSectionLite m_dib;
};
