#include "TFormML.h"

#include "Errors.h"
#include "UiServices.h"

#include <QCloseEvent>
#include <QShowEvent>

TFormML::TFormML(QWidget* parent) : QDialog(parent) {}

void TFormML::create() {
    if (m_created) return;
    m_created = true;
    buildComponents();
    FormCreate();
}

int TFormML::ShowModal() {
    create();
    m_modalResult = 0;
    int r = Ui().runModal(this);
    if (m_modalResult == 0) m_modalResult = r;
    return m_modalResult;
}

void TFormML::setModalResult(int r) { done(r); }

void TFormML::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Restoring a minimised window sends a spontaneous show: not a new showing of the form.
    if (!e->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFormML::closeEvent(QCloseEvent* e) {
    RunGuarded([this] { FormClose(); });
    QDialog::closeEvent(e);
}

void TFormML::done(int r) {
    m_modalResult = r;
    QDialog::done(r);
}
