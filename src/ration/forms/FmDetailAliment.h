#pragma once
// The feed-line detail dialog: every value of the current ration line on five
// pages, coloured by nutrient group, with the line's type and sub-type and the
// fibrosity-index calculator. Edits go straight into the line record, through
// the ration module's validation. Showing the dialog changes nothing; only
// what the user types or chooses is written.
#include "core/forms/FmModale.h"
#include "feeds/forms/PagesCompositionAliment.h"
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

class TFmDetailAliment : public TFmModale, public vx::DatasetObserver {
    Q_OBJECT
public:
    explicit TFmDetailAliment(QWidget* parent = nullptr);
    ~TFmDetailAliment() override;

    QTabWidget* PageControl = nullptr;
    QWidget* pnAlimentOK = nullptr;
    QWidget* pnAucunAliment = nullptr;
    QLineEdit* edAlimCarte = nullptr;
    QLineEdit* edNumCarte = nullptr;
    QLabel* lbType = nullptr;
    QComboBox* cbEditType = nullptr;
    QComboBox* cbEditTypeSpe = nullptr;
    QLabel* lbTypeSpe = nullptr;
    QLabel* lbkgMS = nullptr;
    QLabel* lbkgMB = nullptr;
    QPushButton* btCalcIFIB = nullptr;
    QPushButton* BitBtnFermer = nullptr;
    std::vector<QLabel*> lbVal, lbUnitVal; // 15 each

    // The edit bound to a line field; null when the dialog has none.
    QLineEdit* Edition(const std::string& champ) const;
    // Writes the edit's text into its field (edit mode, validators); false when
    // the line or its validation refused it, the shown value then put back.
    bool Ecrire(QLineEdit* edition);
    void cbEditTypeChange(int index);
    void cbEditTypeSpeChange(int index);
    void btCalcIFIBPectClick();
    // The type and sub-type boxes and the category look for the line. A
    // sub-type the type does not offer is shown unselected, or, when Corriger
    // (the user just changed the type), replaced by the type's first sub-type.
    void SynchroniserTypes(bool Corriger = false);
    const std::vector<std::string>& CodesSousTypes() const { return m_codesSousTypes; }

    // DatasetObserver
    void dataChanged(vx::Dataset& dataset, vx::DataChange change, const vx::Field* field) override;
    void datasetDestroyed(vx::Dataset& dataset) override;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PagesCompositionAliment m_unitesPrix; // its price units only
    struct Lien {
        QLineEdit* edition;
        std::string champ;
    };
    QLineEdit* Lier(QWidget* parent, const std::string& champ);
    void Charger();
    void EcrireChamp(const char* champ, const std::string& valeur);

    vx::Dataset* m_table = nullptr;
    std::vector<Lien> m_liens;
    std::vector<std::string> m_codesSousTypes;
    bool m_lectureSeule = false;
    bool m_carte = false;
    bool m_ecriture = false; // the dialog is writing: its own change is not reloaded meanwhile
};
