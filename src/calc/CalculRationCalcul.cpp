// The calculation run of the current ration, its undo and the calculation bracket
// the optimisation presets share with it.
#include "calc/CalculRation.h"

#include "calc/CalculRationOutils.h"
#include "calc/ParseCritere.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/ui/UiPort.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <exception>

namespace {

constexpr int TexteEchecCalcul = 100085;
constexpr int TitreMessage = 100007;

// The display of the line and total-row tables is suspended and the line row
// remembered for the whole run; the busy state is taken only once the lines are
// prepared. Everything is put back as it was on leaving, whichever way.
class GardeCalcul {
public:
    GardeCalcul(vx::Dataset& Lignes, vx::Dataset& Cumuls)
        : m_lignes(Lignes)
        , m_cumuls(Cumuls)
        , m_signet(Lignes.bookmark())
        , m_exceptions(std::uncaught_exceptions())
    {
        m_lignes.disableControls();
        m_cumuls.disableControls();
    }
    ~GardeCalcul()
    {
        const bool parFaute = std::uncaught_exceptions() > m_exceptions;
        for (vx::Dataset* t : {&m_lignes, &m_cumuls}) {
            try {
                if (parFaute && t->isEditing())
                    t->cancel();
            } catch (...) {
            }
        }
        try {
            if (m_signet && m_lignes.bookmarkValid(m_signet))
                m_lignes.gotoBookmark(m_signet);
        } catch (...) {
        }
        m_lignes.enableControls();
        m_cumuls.enableControls();
        if (m_occupe) {
            vx::ui::ui().setBusy(false);
            if (RatApp)
                RatApp->CalculEnCours = m_calculEnCoursAvant;
        }
    }
    void Occuper()
    {
        vx::ui::ui().setBusy(true);
        if (RatApp) {
            m_calculEnCoursAvant = RatApp->CalculEnCours;
            RatApp->CalculEnCours = true;
        }
        m_occupe = true;
    }
    GardeCalcul(const GardeCalcul&) = delete;
    GardeCalcul& operator=(const GardeCalcul&) = delete;

private:
    vx::Dataset& m_lignes;
    vx::Dataset& m_cumuls;
    vx::Bookmark m_signet;
    int m_exceptions;
    bool m_occupe = false;
    bool m_calculEnCoursAvant = false;
};

// What the intake step could not do, said after the failure (none: no text).
int TexteMotif(TCalculRation::EtatIngestion::Motif Motif)
{
    using M = TCalculRation::EtatIngestion::Motif;
    switch (Motif) {
    case M::Concentres: return 109824;
    case M::ConcentresInstables: return 109825;
    case M::Fourrage: return 109826;
    case M::Mineraux: return 109827;
    case M::MinerauxInstables: return 109828;
    case M::SansTotaux: return 109829;
    case M::Aucun: break;
    }
    return 0;
}

void signalerEchec(TCalculRation::EtatIngestion::Motif Motif)
{
    const std::string texte = Texte(TexteEchecCalcul);
    vx::ui::ui().setStatusText(2, texte);
    std::string boite = texte;
    if (const int motif = TexteMotif(Motif))
        boite += "\n\n" + Texte(motif);
    vx::ui::ui().message(boite, vx::ui::Information, vx::ui::ButtonOk, Texte(TitreMessage));
}

} // namespace

bool TCalculRation::CalculerRation(bool AvecGroupes)
{
    CoefficientsNeutres = false;
    Ingestion.MotifEchec = EtatIngestion::Motif::Aucun;
    bool resultat = false;
    // Without its production's parameters the ration has no requirement to meet:
    // nothing is calculated.
    if (RatFichierDetailRation && RatFichierCumulRation && RatApp && RatApp->ParametresCourants) {
        // Once the calculation is over its totals may belong to another ration than
        // the current one: the intake is read from the result rows again.
        struct FinTotaux {
            bool& drapeau;
            ~FinTotaux() { drapeau = false; }
        } finTotaux{TotauxDuCalcul};
        GardeCalcul garde(*RatFichierDetailRation, *RatFichierCumulRation);
        // Quantities are written only where their totals can be.
        if (!AvecTotaux())
            Ingestion.MotifEchec = EtatIngestion::Motif::SansTotaux;
        else if (PreparerLignes(AvecGroupes)) {
            garde.Occuper();
            // A failed intake step has put every group back; nothing is written
            // then, so the ration keeps the quantities and rows it had.
            resultat = CalculerIngestion();
            if (resultat) {
                ReporterQuantitesGroupes();
                SequenceCalcul();
            }
        }
    }
    // Shown once the cursor and the tables are back.
    if (!resultat)
        signalerEchec(Ingestion.MotifEchec);
    return resultat;
}

bool TCalculRation::AvecTotaux()
{
    // The supplies row, whatever its order; the screens' filter is put back after.
    TRatFichierCumulRation& c = *RatFichierCumulRation;
    c.SetRationFilter(false);
    const bool trouve = TrouverCumul("1");
    c.SetRationFilter(true);
    return trouve;
}

void TCalculRation::ReporterQuantitesGroupes()
{
    vx::Dataset& l = *RatFichierDetailRation;
    calcul::GardeTable garde(l, false);
    for (const GroupeCalcul& g : Groupes) {
        if (!g.Actif)
            continue;
        for (const LigneGroupe& e : g.Lignes)
            if (l.gotoBookmark(e.Signet))
                FixerQuantiteMB(g.QteMB * e.Part);
    }
}

void TCalculRation::AnnulerCalcul()
{
    if (!RatFichierDetailRation)
        return;
    vx::Dataset& l = *RatFichierDetailRation;
    {
        calcul::GardeTable garde(l, false);
        // The entries of the last preparation; lines of another ration (the
        // current one changed since) are left alone.
        const int ration = RatApp ? RatApp->NoRation : NoRation;
        const auto allerLigne = [&](const LigneGroupe& e) {
            return l.gotoBookmark(e.Signet) && l.fieldByName("DRA_NORAT").asInteger() == ration;
        };
        if (Groupes[0].Actif)
            for (const LigneGroupe& e : Groupes[0].Lignes)
                if (allerLigne(e))
                    FixerQuantiteMS(e.KgMS);
        for (int i = 1; i < 10; ++i)
            if (Groupes[i].Actif)
                for (const LigneGroupe& e : Groupes[i].Lignes)
                    if (allerLigne(e))
                        FixerQuantiteMB(e.KgMB);
    }
    // The first four fields (order, ration, CRA_VIDE0, code) identify the row.
    if (vx::Dataset* c = RatFichierCumulRation) {
        c->disableControls();
        try {
            for (c->first(); !c->eof(); c->next()) {
                c->edit();
                for (int i = 4; i < c->fieldCount(); ++i)
                    c->field(i).clear();
                c->post();
            }
            c->first();
        } catch (...) {
            if (c->isEditing())
                c->cancel();
            c->enableControls();
            throw;
        }
        c->enableControls();
    }
    if (vx::Dataset* r = RatFichierResultatRation) {
        calcul::GardeTable garde(*r, false);
        for (r->first(); !r->eof(); r->next()) {
            r->edit();
            r->fieldByName("RES_VALEUR").clear();
            r->post();
        }
    }
}

void TCalculRation::DebutCalcul()
{
    CoefficientsNeutres = false;
    // A row being inserted stays as it is.
    if (RatFichierRation && RatFichierRation->state() == vx::DatasetState::Edit)
        RatFichierRation->post();
    if (RatFichierDetailRation && RatFichierDetailRation->state() == vx::DatasetState::Edit)
        RatFichierDetailRation->post();
    TRatParametres* p = RatApp ? RatApp->ParametresCourants : nullptr;
    Critere->SetParametres(p);
    ChampUE = "RA_" + GetParamField(p, "TypeUE", "PAR_FORMULE");
    ChampUF = "RA_" + GetParamField(p, "TypeUF", "PAR_FORMULE");
    if (m_parentheseOuverte)
        return;
    if (RatFichierDetailRation) {
        RatFichierDetailRation->disableControls();
        SignetLigne = RatFichierDetailRation->bookmark();
    }
    if (RatFichierCumulRation)
        RatFichierCumulRation->disableControls();
    vx::ui::ui().setBusy(true);
    m_calculEnCoursAvant = RatApp && RatApp->CalculEnCours;
    if (RatApp)
        RatApp->CalculEnCours = true;
    m_parentheseOuverte = true;
}

void TCalculRation::FinCalcul()
{
    if (!m_parentheseOuverte)
        return;
    m_parentheseOuverte = false;
    if (RatFichierDetailRation) {
        try {
            if (SignetLigne && RatFichierDetailRation->bookmarkValid(SignetLigne))
                RatFichierDetailRation->gotoBookmark(SignetLigne);
        } catch (...) {
        }
        SignetLigne = {};
        RatFichierDetailRation->enableControls();
    }
    if (RatFichierCumulRation)
        RatFichierCumulRation->enableControls();
    vx::ui::ui().setBusy(false);
    if (RatApp)
        RatApp->CalculEnCours = m_calculEnCoursAvant;
}
