#pragma once
// The feed card: the current feed of the feed table on five tabs of edits bound
// to its fields. Every edit goes through the feed data module, so its rights,
// passwords and derived values apply.
#include "core/forms/FmModale.h"
#include "platform/dataset/DatasetObserver.h"

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace vx { class Dataset; }

class TFmAliments : public TFmModale, public vx::DatasetObserver {
    Q_OBJECT
public:
    explicit TFmAliments(QWidget* parent = nullptr);
    ~TFmAliments() override;

    QTabWidget* Pages;
    QComboBox* cbEditType;
    QComboBox* cbEditTypeSpe;
    QLabel* lbkgMS;
    QLabel* lbkgMB;
    std::vector<QLabel*> lbUnitCout; // the unit under each price: basis and dry matter or as fed
    QWidget* Navigateur;
    QPushButton* btImprimer;
    QPushButton* btCalcIFIB;
    QPushButton* btValider;
    QPushButton* btAnnuler;
    QPushButton* btFermer;

    // The edit bound to a field; null when the card has none.
    QLineEdit* Edition(const std::string& champ) const;
    // Writes a typed text into its field through the table (edit, validators);
    // false when the table or the module refused it.
    bool Ecrire(QLineEdit* edition);
    void cbEditTypeChange(int index);
    void cbEditTypeSpeChange(int index);
    void btCalcIFIBClick();
    // The category look and the two type boxes for the current feed.
    void MettreAJourTypes();

    // DatasetObserver
    void dataChanged(vx::Dataset& dataset, vx::DataChange change, const vx::Field* field) override;
    void stateChanged(vx::Dataset& dataset) override;
    void datasetDestroyed(vx::Dataset& dataset) override;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Lien {
        QLineEdit* edition;
        std::string champ;
    };
    QLineEdit* Lier(QWidget* parent, const std::string& champ);
    void Charger();
    void Colorer(QLineEdit* e);
    void AppliquerDroits();

    vx::Dataset* m_table = nullptr;
    std::vector<Lien> m_liens;
    std::vector<std::string> m_codesCategorie;
    std::vector<std::string> m_codesType;
    bool m_pret = false;
};
