#pragma once

#include <QDialog>

class QCloseEvent;
class QGroupBox;
class QProgressBar;

// The small progress window that a page's worker drives during a batch run: a group box
// "진행상태" over the whole window with a progress bar in it (Ombrelic::ControlId::ProgressWindow).
// It has a caption but no close button, the user cannot close it (close requests and Escape are
// ignored), and it starts hidden. Workers reach it only through calls queued onto the
// user-interface thread: centre, show, range, position, hide.
class CProgressInfoDlg : public QDialog
{
    Q_OBJECT

  public:
    // Lays the window out from the dialog template of that id (size, title, controls).
    CProgressInfoDlg(int templateId, QWidget* parent);
    ~CProgressInfoDlg() override;

    // Centres the window over its owner's window when that is shown, else on the screen.
    void CenterWindow();

    // The bar's range (low .. high) and position.
    void SetRange(int nLower, int nUpper);
    void SetPos(int nPos);

    QGroupBox* GroupCtrl() const { return m_stcGroup; }
    QProgressBar* ProgressCtrl() const { return m_ctrlProgress; }

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QGroupBox* m_stcGroup = nullptr;
    QProgressBar* m_ctrlProgress = nullptr;
};
