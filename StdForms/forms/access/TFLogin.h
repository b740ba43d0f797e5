#pragma once
#include "TFormML.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: checks a user code and password against USER, seeds the first user of an
// empty table, and fills the session's shared values (user, rights code, level, language,
// report folders, branch context, audit user).
class TFLogin : public TFormML {
    Q_OBJECT
public:
    explicit TFLogin(QWidget* parent = nullptr);

    QLabel* LKodu = nullptr;
    QLabel* LSifre = nullptr;
    QLabel* LLang = nullptr;
    QLineEdit* EUserKodu = nullptr;
    QLineEdit* ESifre = nullptr;
    QComboBox* DBLLang = nullptr; // LANGCODE codes as item data, LANGNAME shown
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

    bool Succeeded() const { return m_success; }

    Q_INVOKABLE void BtnOkClick();
    Q_INVOKABLE void BtnCancelClick();
    Q_INVOKABLE void EUserKoduExit();
    Q_INVOKABLE void DBLLangChange();

    // Shows the dialog modally; the program ends (EProgramExit) unless a user logged in.
    static void Run();

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool FormPreviewsShortcut(int key, Qt::KeyboardModifiers shift) const override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpgradeUserTable();
    void LoadLanguages();
    bool SeedFirstUser();
    void SetBranchContext(const QVariant& subeId);
    void CheckMessages();

    bool m_success = false;
    bool m_mustChange = false;
};
