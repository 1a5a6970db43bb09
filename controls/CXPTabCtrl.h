#pragma once

#include <vector>

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "controls/ControlLooks.h"

// The main window's tab control: a row of fixed-size tabs on top (100 x 24 in the program),
// each with an image from the tab image list and a text, drawn by the control itself over a
// white pane. The pages are ordinary child widgets that the owner places in the pane and shows
// or hides on selChanged; the control does not manage them.
//
// selChanging and selChanged are sent when the user picks another tab (mouse or arrow keys);
// SetCurSel changes the selection without sending them, since the owner already knows.
class CXPTabCtrl : public QWidget
{
    Q_OBJECT

  public:
    explicit CXPTabCtrl(QWidget* parent = nullptr);
    ~CXPTabCtrl() override;

    // Inserts a tab before index (past the end: appended). Returns its index, -1 on failure.
    // image is an index into the image list, -1 for none.
    int InsertItem(int index, const QString& text, int image = -1);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    QString GetItemText(int index) const;
    int GetItemImage(int index) const;

    // Selects a tab; returns the previous selection, or -1 (and nothing changes) when the
    // index is out of range.
    int SetCurSel(int index);
    int GetCurSel() const { return m_nCurSel; }

    // Size of every tab; returns the previous size.
    QSize SetItemSize(const QSize& size);
    QSize GetItemSize() const { return m_itemSize; }
    // Rectangle of a tab at its normal size (the selected tab is drawn 2 pixels larger all
    // round). Empty for an index out of range.
    QRect GetItemRect(int index) const;
    // The tab under a point, -1 for none.
    int HitTest(const QPoint& point) const;
    // Inside of the pane below the tabs.
    QRect GetDisplayRect() const;

    // Image list cut from a strip of imageWidth-wide images, with mask drawn transparent.
    // False (the list is left as it was) for a null strip or a width below 1.
    bool SetImageList(const QPixmap& strip, int imageWidth,
                      const QColor& mask = KVX::KVX_Control::ControlLooks::kStripKey);
    bool HasImageList() const { return !m_images.empty(); }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }

    QSize sizeHint() const override;

    // Tab position: 0, top (the only one drawn).
    int GetTabPosition() const { return m_nTabPosition; }
    // The tab that was selected before the user's last pick, -1 for none.
    int GetPrevSel() const { return m_nPrevSel; }

    // Picks a tab as the user does (selChanging, then selChanged): for keyboard shortcuts and
    // assistive technology. Nothing for the current tab or an index out of range.
    void SelectByUser(int index);

  signals:
    // The user is leaving tab `current`.
    void selChanging(int current);
    // The user picked tab `index`.
    void selChanged(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Item {
        QString text;
        int image = -1;
    };

    // The tab and the image at an index already checked against the count.
    const Item& ItemAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    const QPixmap& ImageAt(int image) const { return m_images[static_cast<std::size_t>(image)]; }

    void SetHot(int index);
    void DrawTab(QPainter& painter, int index) const;

    std::vector<Item> m_items;
    std::vector<QPixmap> m_images;
    QSize m_itemSize;
    int m_nTabPosition = 0;
    int m_nPrevSel = -1;
    int m_nCurSel = -1;
    int m_nHot = -1;
};
