#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QList>
#include <QTableWidget>

#include "controls/CProgressEntry.h"

namespace KVX::KVX_Control
{

class KVX_Skin_HeaderCtrl;

// A report list that draws every cell itself: white rows, selected rows RGB(19, 148, 198) with
// black text whether or not the list has the focus, text 2 pixels in, no focus frame. Its column
// header is a KVX_Skin_HeaderCtrl, 30 pixels high, with the first row right below it.
//
// Rows are selected whole. The selection mode is the view's (setSelectionMode): the pages use
// one row at a time for image lists and several for the tag list. File drops are neither
// accepted nor blocked here; a page that wants them installs its own handling.
class KVX_ListCtrlEx : public QTableWidget
{
    Q_OBJECT

  public:
    // Extended styles a page can add.
    enum ExtendedStyle : unsigned {
        LVS_EX_GRIDLINES = 0x00000001,     // lines between rows and columns
        LVS_EX_FULLROWSELECT = 0x00000020, // kept for the pages; rows are always selected whole
    };

    explicit KVX_ListCtrlEx(QWidget* parent = nullptr);
    ~KVX_ListCtrlEx() override;

    // Columns. InsertColumn puts the column at nCol (at the end when beyond) and returns its
    // index, -1 for a negative one. The alignment is kept with the column; cells and titles are
    // drawn left-aligned and centred respectively whatever it is.
    int InsertColumn(int nCol, const QString& heading, Qt::Alignment format = Qt::AlignLeft,
                     int nWidth = -1);
    bool SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;
    int GetColumnCount() const;

    // Rows. InsertItem puts a row at nItem (at the end when beyond) with text in column 0 and
    // returns its index, -1 for a negative one. Deleting rows reports no ItemChanged, and the
    // selection of a deleted row goes with it rather than moving to another row.
    int InsertItem(int nItem, const QString& text);
    bool SetItemText(int nItem, int nSubItem, const QString& text);
    QString GetItemText(int nItem, int nSubItem) const;
    bool DeleteItem(int nItem);
    bool DeleteAllItems();
    int GetItemCount() const;

    // Selection.
    int GetSelectedCount() const;
    QList<int> GetSelectedItems() const; // ascending
    bool SetItemSelected(int nItem, bool bSelected);
    bool IsItemSelected(int nItem) const;
    bool EnsureVisible(int nItem, bool bPartialOK = false);

    unsigned GetExtendedStyle() const { return m_nExtendedStyle; }
    void SetExtendedStyle(unsigned styles);

    // Gives the list its font: "돋움" at 12 points.
    void SetListFont();
    // The font SetListFont gave the list (a default font before).
    const QFont& GetListFont() const { return m_font; }

    KVX_Skin_HeaderCtrl* GetHeaderCtrl() const { return m_header; }

    // Background of the rows with an even and an odd index (both white unless set).
    QColor GetEvenRowColor() const { return m_crEvenRow; }
    QColor GetOddRowColor() const { return m_crOddRow; }
    void SetRowColors(const QColor& even, const QColor& odd);

    // The progress cells of the rows.
    const std::vector<CProgressEntry>& GetProgressEntries() const { return m_arrProgress; }

    static const QColor kSelectedRow;

  signals:
    // A row's selection changed. Rows that lost it are reported before rows that gained it, so
    // the last report of a click is the newly selected row.
    void ItemChanged(int nItem, bool bSelected);

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class FrameOverlay;

    // At a device pixel ratio that is no whole number the viewport, rounded out to whole pixels
    // of the screen, covers the pixel the frame's right or bottom line falls on: the frame is
    // then drawn once more above the children. At whole ratios the frame is left as it is.
    void UpdateFrameOverlay();
    void DrawFrameOver(QPainter& painter);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void UpdateRowHeight();

    KVX_Skin_HeaderCtrl* m_header; // owned by the view
    QColor m_crEvenRow;
    QColor m_crOddRow;
    QFont m_font;
    std::vector<CProgressEntry> m_arrProgress;
    unsigned m_nExtendedStyle = 0;
    bool m_bDeleting = false;          // rows are being deleted: no ItemChanged
    QWidget* m_frameOverlay = nullptr; // a child, while the ratio asks for it
};

} // namespace KVX::KVX_Control
