#pragma once
#include <QDialog>

// The multi-language base form. Forms are made in two phases: construct, then create(), so
// that the create handlers of descendants run as the form is built.
class TFormML : public QDialog {
    Q_OBJECT
public:
    explicit TFormML(QWidget* parent = nullptr);

    // Second phase: builds the components, then runs FormCreate.
    void create();
    bool isCreated() const { return m_created; }

    // Shows the form modally through the user interface services; returns the modal result.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int r);

protected:
    virtual void buildComponents() {}
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void reject() override { done(2); }

private:
    bool m_created = false;
    int m_modalResult = 0;
};
