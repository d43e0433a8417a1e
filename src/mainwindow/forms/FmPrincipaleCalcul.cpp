// The calculate command and its undo, and the refresh of the menus and windows
// that follows each calculation and each change of current ration.
#include "mainwindow/forms/FmPrincipale.h"

#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmResultat.h"
#include "optim/ResultatsQuantites.h"
#include "optim/ServicesOptimisation.h"
#include "optim/forms/FmOptimChoiceResults.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace {

// Puts the calculate action back however the command ends.
struct GardeCalculer {
    QAction* action;
    explicit GardeCalculer(QAction* a) : action(a)
    {
        if (action)
            action->setEnabled(false);
    }
    ~GardeCalculer()
    {
        if (action)
            action->setEnabled(true);
    }
};

// The engine's digestible calcium, phosphorus and magnesium weights.
PoidsDigestibles PoidsMoteur(TCalculRation& Moteur)
{
    return {Moteur.PonderationCaDig(), Moteur.PonderationPDig(), Moteur.PonderationMgDig()};
}

} // namespace

// Marks the calculate command as running for its whole length; at its end the
// suspended commands come back and a close asked for meanwhile goes ahead.
struct TFmPrincipale::GardeCalculEnCoursFenetre {
    TFmPrincipale& w;
    explicit GardeCalculEnCoursFenetre(TFmPrincipale& f) : w(f)
    {
        w.m_calculEnCours = true;
        w.UpdateActions();
        w.SuspendreReouverture(true);
    }
    ~GardeCalculEnCoursFenetre()
    {
        w.m_calculEnCours = false;
        w.SuspendreReouverture(false);
        w.UpdateActions();
        if (w.m_fermerApresCalcul) {
            w.m_fermerApresCalcul = false;
            QTimer::singleShot(0, &w, [f = &w] { f->close(); });
        }
    }
};

void TFmPrincipale::SuspendreReouverture(bool suspendre)
{
    if (suspendre) {
        if (QMenu* m = SousMenu("MenuReouvrirClasseur"))
            m->menuAction()->setEnabled(false);
        if (QToolButton* b = Bouton("btnReouvrir"))
            b->setEnabled(false);
        if (MenuReouvrir)
            MenuReouvrir->setEnabled(false);
    } else {
        if (MenuReouvrir)
            MenuReouvrir->setEnabled(true);
        UpdateReopenMenu();
    }
}

bool TFmPrincipale::VueOptimisation() const
{
    return QuantiteOuverte() && FmQuantite->pnOptimize && !FmQuantite->pnOptimize->isHidden();
}

void TFmPrincipale::acRationCalculerExecute()
{
    if (!CalculRation || !m_dmRation || !m_dmRation->RatFichierRation->active()
        || m_dmRation->RatFichierRation->isEmpty() || m_calculEnCours)
        return;
    GardeCalculEnCoursFenetre enCours(*this);
    // Without an optimiser the optimisation view calculates the lines as they stand.
    IServicesOptimisation* optimiseur = VueOptimisation() ? ServicesOptimisation : nullptr;
    const bool optimisation = optimiseur != nullptr;
    if (!CalculRation->VerifierRation(optimisation)) {
        SetPanel(2, TexteQt(100086));
        return;
    }
    const QString echec = TexteQt(100085);
    bool reussi = false;
    {
        GardeCalculer garde(Action("acRationCalculer"));
        SetPanel(2, TexteQt(100009));
        vx::ui::ui().processEvents();
        DesactiverDefaireCalcul();
        if (optimiseur) {
            vx::ui::BusyCursor occupe;
            optimiseur->OptimiserRation(CalculRation->PonderationCaDig(), CalculRation->PonderationPDig(),
                                        CalculRation->PonderationMgDig());
            // The engine reports its own failure (100085) once.
            reussi = optimiseur->SolutionTrouvee && CalculRation->CalculerRation(false);
            if (reussi)
                optimiseur->ReporterCalculRation();
            if (QuantiteOuverte())
                FmQuantite->RefreshQuantite();
            if (optimiseur->ModeChoix)
                AfficherResultatsChoix(optimiseur->TexteSolutions, optimiseur->MeilleureCombinaison, this);
            if (optimiseur->AlimentCarteTrouve) {
                auto& lignes = *m_dmRation->RatFichierDetailRation;
                for (lignes.first(); !lignes.eof(); lignes.next())
                    if (lignes.fieldByName("DRA_TYPE1LIGNE").asInteger() == 4)
                        break;
            }
            if (!optimiseur->SolutionTrouvee) {
                SetPanel(2, echec);
                // The ration is as it was; the box says which bounds could not be met.
                std::string texte = echec.toStdString();
                if (!optimiseur->MotifEchec.empty())
                    texte += "\n\n" + optimiseur->MotifEchec;
                vx::ui::ui().message(texte, vx::ui::Information, vx::ui::ButtonOk, Texte(100007));
            }
        } else {
            // The engine reports its own failure (100085).
            reussi = CalculRation->CalculerRation(true);
            // The optimisation view's results follow the quantities just calculated.
            if (reussi)
                ResultatsDesQuantites(*m_dmRation, PoidsMoteur(*CalculRation));
        }
        if (!reussi)
            SetPanel(2, echec);

        UpdateSpeciesMenus();
        RefreshSynthese();

        auto& rat = *m_dmRation->RatFichierRation;
        if (!rat.isEmpty() && rat.edit()) {
            // Posting the header marks the workbook modified.
            rat.fieldByName("RAT_NORAT").setAsInteger(rat.fieldByName("RAT_NORAT").asInteger());
            rat.post();
        }
        m_dmRation->RatFichierDetailRation->sortOn("DRA_NORAT;DRA_ORDRE");
        if (Panel(2) != echec)
            SetPanel(2, QString());
        UpdateActions();
        RefreshQuantite();
    }
    // Undo is offered only for a classic calculation that changed the ration:
    // after a failure or an optimisation it would put back nothing.
    if (reussi && !optimisation)
        if (QAction* undo = Action("acRationDefaireCalcul"))
            undo->setEnabled(true);
}

void TFmPrincipale::acRationDefaireCalculExecute()
{
    DesactiverDefaireCalcul();
    if (!CalculRation || !m_dmRation || !m_dmRation->RatFichierRation->active())
        return;
    {
        // The quantities put back are the engine's, not the user's: under the
        // calculation flag the lines stay calculated and no recalculation is queued.
        struct GardeCalculEnCours {
            bool avant = RatApp ? RatApp->CalculEnCours : false;
            GardeCalculEnCours()
            {
                if (RatApp)
                    RatApp->CalculEnCours = true;
            }
            ~GardeCalculEnCours()
            {
                if (RatApp)
                    RatApp->CalculEnCours = avant;
            }
        } garde;
        CalculRation->AnnulerCalcul();
        ResultatsDesQuantites(*m_dmRation, PoidsMoteur(*CalculRation));
    }
    // The ration-change steps: the screens, the menus and the windows follow.
    auto& rat = *m_dmRation->RatFichierRation;
    if (rat.MemAfterScroll)
        rat.MemAfterScroll(rat);
    RefreshSynthese();
    UpdateActions();
}

void TFmPrincipale::RefreshSynthese()
{
    if (FmResultat && !EstFenetreFermee(FmResultat))
        FmResultat->RefreshSynthese();
}

void TFmPrincipale::acRationAfficherResultatExecute()
{
    QAction* action = Action("acRationAfficherResultat");
    if (!QuantiteOuverte() || !RatApp) {
        if (action)
            action->setChecked(false);
        return;
    }
    const std::string pos = RatApp->RepertoireData + "Velantix.pos";
    if (FmResultat && !EstFenetreFermee(FmResultat)) {
        FmResultat->close();
        if (action)
            action->setChecked(false);
        EcrireIni(pos, "Synthese", "AvecQuantite", "Non");
        return;
    }
    // Floating, it stays over the main window and goes with it.
    auto* fiche = new TFmResultat(this);
    if (action)
        action->setChecked(true);
    const QString dock = QString::fromStdString(LireIni(pos, "Synthese", "Dock"));
    if (dock == QLatin1String("Bas")) {
        fiche->Ancrer(FmQuantite->pnDockBottom, dock);
    } else if (!dock.isEmpty()) {
        fiche->Ancrer(FmQuantite->pnDockRight, dock);
    } else {
        const auto entier = [&pos](const char* cle) -> std::optional<int> {
            const std::string v = LireIni(pos, "Synthese", cle);
            if (v.empty())
                return std::nullopt;
            try {
                return std::stoi(v);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
        if (const auto largeur = entier("Width"); largeur && *largeur > 0)
            fiche->resize(*largeur, fiche->height());
        const auto gauche = entier("Left");
        const auto haut = entier("Top");
        if (gauche && haut) {
            const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
            const QRect e = ecran ? ecran->geometry() : QRect(0, 0, 1024, 768);
            // A place saved on a larger screen is not kept out of sight.
            if (*gauche >= 0 && *haut >= 0 && e.width() - fiche->width() >= *gauche
                && e.height() - fiche->height() >= *haut)
                fiche->move(*gauche, *haut);
            else
                fiche->move((e.width() - fiche->width()) / 2, (e.height() - fiche->height()) / 2);
        }
    }
    fiche->RefreshSynthese();
    fiche->show();
}
