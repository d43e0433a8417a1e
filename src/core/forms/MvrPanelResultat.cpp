#include "core/forms/MvrPanelResultat.h"

#include "core/AlignementPanneaux.h"
#include "core/forms/Fenetres.h"
#include "core/forms/GrapheMeter.h"

#include <QLabel>

#include <algorithm>

TMvrPanelResultat::TMvrPanelResultat(QWidget* parent)
    : QFrame(parent), m_critere(new QLabel(this)), m_valeur(new QLabel(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    resize(110, 32);
    m_critere->move(0, 3);
    m_valeur->move(0, 17);
    QFont valeur = m_valeur->font();
    if (EstEcranGrandesPolices()) {
        // Large-font screens: small fixed sizes so that both lines still fit.
        QFont critere = m_critere->font();
        critere.setPointSize(6);
        m_critere->setFont(critere);
        valeur.setPointSize(8);
    }
    valeur.setBold(true);
    m_valeur->setFont(valeur);
    QPalette pal = m_valeur->palette();
    pal.setColor(QPalette::WindowText, CouleurBGR(0x800000));
    m_valeur->setPalette(pal);
}

TMvrPanelResultat::~TMvrPanelResultat() = default;

QString TMvrPanelResultat::CritereResultat() const { return m_critere->text(); }

QString TMvrPanelResultat::CritereValeur() const { return m_valeur->text(); }

void TMvrPanelResultat::SetCritereResultat(const QString& texte) { placer(m_critere, texte); }

void TMvrPanelResultat::SetCritereValeur(const QString& texte) { placer(m_valeur, texte); }

int TMvrPanelResultat::LargeurVoulue() const
{
    constexpr int marges = 8;
    return std::max(110, std::max(m_critere->width(), m_valeur->width()) + marges);
}

void TMvrPanelResultat::DonnerLargeur(int largeur)
{
    if (largeur == width())
        return;
    resize(largeur, height());
    for (QLabel* l : {m_critere, m_valeur})
        l->move(GaucheCentree(width(), l->width()), l->y());
}

void TMvrPanelResultat::placer(QLabel* libelle, const QString& texte)
{
    if (libelle->text() == texte)
        return;
    libelle->setText(texte);
    libelle->adjustSize();
    libelle->move(GaucheCentree(width(), libelle->width()), libelle->y());
}
