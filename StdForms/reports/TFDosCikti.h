#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TPrnComboBox;
class TTranPrn;

// The printer choice of DOS printing: the printer list PCB, "Yazdir" (modal result 1) and
// "Vazgeç" (2). The spooling routines print on the printer chosen here while it is open.
class TFDosCikti : public QDialog {
    Q_OBJECT
public:
    explicit TFDosCikti(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    TPrnComboBox* PCB = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BtnVazgec = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    TTranPrn* TranPrn1 = nullptr;

    // Runs the dialog through the user interface services; its modal result (2: cancelled).
    int ShowModal();
    int ModalResult() const { return m_modalResult; }

    // Selects the printer of that name (compared without regard to case), else the last one
    // whose name contains it; false when there is neither, the selection left as it was.
    bool SelectPrinter(const QString& name);
    // The buttons are off while a print runs, so the events let through meanwhile cannot
    // start another one.
    void setPrinting(bool on);

    // The form's translation file opened in the text editor.
    void FormDblClick();

protected:
    void done(int r) override;
    void reject() override { done(2); }
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int m_modalResult = 0;
};
