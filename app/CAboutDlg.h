#pragma once

#include <QDialog>

// The about box: program icon, name and version line, and an OK button.
class CAboutDlg : public QDialog
{
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
