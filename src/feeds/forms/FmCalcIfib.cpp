#include "feeds/forms/FmCalcIfib.h"

#include "core/forms/TexteQt.h"
#include "feeds/CalculIfib.h"
#include "feeds/forms/GrilleAliments.h"
#include "platform/dataset/Dataset.h"
#include "platform/text/NumberFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <optional>

namespace {

std::optional<double> valeur(vx::Dataset& t, const std::string& nom)
{
    vx::Field* f = t.findField(nom);
    if (!f || f->isNull())
        return std::nullopt;
    return f->asFloat();
}

} // namespace

TFmCalcIfib::TFmCalcIfib(vx::Dataset& cible, QWidget* parent) : TFmModale(parent), m_cible(cible)
{
    setObjectName("FmCalcIfib");
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* grille = new QGridLayout(this);
    lbHach = new QLabel(TexteQt(26001), this);
    cbTypeHach = new QComboBox(this);
    cbTypeHach->setObjectName("cbTypeHach");
    lbIF = new QLabel(TexteQt(26002), this);
    lbResult = new QLabel(this);
    lbResult->setObjectName("lbResult");
    btWriteIFIB = new QPushButton(TexteSansRaccourci(26003), this);
    btWriteIFIB->setObjectName("btWriteIFIB");
    btFermer = new QPushButton(TexteSansRaccourci(100127), this);
    btFermer->setObjectName("btFermer");
    grille->addWidget(lbHach, 0, 0);
    grille->addWidget(cbTypeHach, 0, 1);
    grille->addWidget(lbIF, 1, 0);
    grille->addWidget(lbResult, 1, 1);
    grille->addWidget(btWriteIFIB, 2, 0);
    grille->addWidget(btFermer, 2, 1);
    connect(btWriteIFIB, &QPushButton::clicked, this, &TFmCalcIfib::btWriteIFIBClick);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    setWindowTitle(TexteQt(26000));

    m_prefixe = m_cible.fieldCount() > 0 ? m_cible.field(0).name().substr(0, 4) : std::string("ALI_");
    vx::Field* type = m_cible.findField(m_prefixe + "TYPSPE");
    const int classe = ClasseIfib(type && !type->isNull() ? type->asString() : std::string());
    for (int i = 0; i < 3; ++i)
        cbTypeHach->addItem(TexteQt(PremierIdChoixIfib(classe) + i));
    cbTypeHach->setCurrentIndex(0);
    setProperty("classe", classe);
    connect(cbTypeHach, &QComboBox::currentIndexChanged, this, &TFmCalcIfib::Calculer);
    Calculer();
}

void TFmCalcIfib::Calculer()
{
    btWriteIFIB->setEnabled(false);
    const ResultatIfib r = CalculerIfib(property("classe").toInt(), cbTypeHach->currentIndex(),
                                        valeur(m_cible, m_prefixe + "LC"), valeur(m_cible, m_prefixe + "UEL"));
    if (!r.Calcule) {
        // Which value is missing, so that the user knows what to fill in.
        lbResult->setText(TexteQt(26016) + " (" + TexteQt(r.IdValeurManquante) + ")");
        return;
    }
    // What is written is the number shown.
    const std::string texte = vx::formatFloat("0", r.Valeur);
    m_resultat = std::strtod(texte.c_str(), nullptr);
    lbResult->setText(QString::fromStdString(texte));
    btWriteIFIB->setEnabled(true);
}

void TFmCalcIfib::btWriteIFIBClick()
{
    if (!btWriteIFIB->isEnabled())
        return;
    if (!m_cible.isEditing() && !m_cible.edit())
        return;
    m_cible.fieldByName(m_prefixe + "IFIB").setAsFloat(m_resultat);
    accept();
}
