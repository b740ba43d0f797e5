#pragma once
#include "TFStdDev.h"

class QAction;
class QLabel;
class ConfigValueDelegate;

// The settings table CONFIG as a standard list form. Secret values (passwords, licence keys)
// are masked until the system password is given, wherever the list shows or hands out a value:
// the cells, copies, exports and printouts show stars, a filter on the values leaves the secret
// rows out, the values are not grouped on. A masked cell can still be overwritten, and the
// audit rows of such a row hold a marker that no restore takes. The stored values stay as they
// are: the suite's other programs read CONFIG.
class TFConfig : public TFStdDev {
    Q_OBJECT
public:
    explicit TFConfig(QWidget* parent = nullptr);
    ~TFConfig() override;

    // The name of the database the list is connected to, at the right of the bottom bar.
    QLabel* LDataBase = nullptr;
    // Shows the secret values after the system password.
    QAction* mnuSifreleriGoster = nullptr;

    // Whether the list's row (0-based) is a secret one and masked now.
    bool rowMasked(int row) const;
    bool secretsShown() const { return m_secretsShown; }

    void mnuSifreleriGosterClick();
    void DBGFilterChanging(const GridFilterList& filter, const QString& text, bool active) override;

protected:
    void buildComponents() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void addFields();
    void installMask();
    // A filter on the values while they are masked: the secret rows are left out, so that
    // whether one is listed says nothing of its value.
    void applySecretRowFilter();
    void refuseValueGrouping();
    bool m_valueFiltered = false;
    ConfigValueDelegate* m_mask = nullptr;
    bool m_secretsShown = false;
};
