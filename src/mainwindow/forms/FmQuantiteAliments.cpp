// The current line's feed in the quantities screen: its detail dialog (F5),
// the line written into the feed table as a new feed or over its own feed,
// and what the current line allows, recomputed whenever it moves or changes.
#include "mainwindow/forms/FmQuantite.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "mainwindow/AlimentsDepuisLigne.h"
#include "mainwindow/LignesQuantite.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantiteTextes.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetObserver.h"
#include "platform/dataset/Field.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/forms/FmDetailAliment.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <cstdint>

using vx::qt::DbGrid;

namespace {

vx::Dataset* lignes() { return DmRation ? DmRation->RatFichierDetailRation.get() : nullptr; }

bool ligneCourante()
{
    vx::Dataset* t = lignes();
    return t && t->active() && !t->isEmpty();
}

void declencherPrincipale(const char* nom)
{
    if (FmPrincipale)
        if (QAction* a = FmPrincipale->Action(nom); a && a->isEnabled())
            a->trigger();
}

bool droit(TDroitUtilisateur d) { return RatApp && RatApp->Utilisateur && RatApp->Utilisateur->Droit(d); }

// The line table's data-change event, for the screen while it exists.
class ObservateurLignes : public QObject, public vx::DatasetObserver {
public:
    ObservateurLignes(TFmQuantite* fiche, vx::Dataset* table) : QObject(fiche), m_fiche(fiche), m_table(table)
    {
        if (m_table)
            m_table->addObserver(this);
    }
    ~ObservateurLignes() override
    {
        if (m_table)
            m_table->removeObserver(this);
    }
    void dataChanged(vx::Dataset&, vx::DataChange, const vx::Field* champ) override
    {
        // Not once the screen is being freed.
        if (FmQuantite == m_fiche)
            m_fiche->dsDetailDataChange(champ);
    }
    void datasetDestroyed(vx::Dataset&) override { m_table = nullptr; }

private:
    TFmQuantite* m_fiche;
    vx::Dataset* m_table;
};

// F5 in a line grid is the line's detail: the grid takes the key before the
// main window's feed card, which has the same key, can.
class ToucheDetail : public QObject {
public:
    ToucheDetail(TFmQuantite* fiche) : QObject(fiche), m_fiche(fiche) {}
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return QObject::eventFilter(objet, e);
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_F5 || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(objet, e);
        e->accept();
        if (e->type() == QEvent::KeyPress && m_fiche->acDetailAliment->isEnabled())
            m_fiche->acDetailAlimentExecute();
        return true;
    }

private:
    TFmQuantite* m_fiche;
};

// The flag that tells the feed card it shows a feed just made from a line.
class DrapeauNouvelAliment {
public:
    DrapeauNouvelAliment() { if (RatApp) RatApp->NouvelAlimentDepuisRation = true; }
    ~DrapeauNouvelAliment() { if (RatApp) RatApp->NouvelAlimentDepuisRation = false; }
    DrapeauNouvelAliment(const DrapeauNouvelAliment&) = delete;
    DrapeauNouvelAliment& operator=(const DrapeauNouvelAliment&) = delete;
};

} // namespace

void TFmQuantite::CreerCommandesAliments()
{
    auto action = [this](QAction*& a, const char* nom, const char* legende, void (TFmQuantite::*executer)()) {
        a = new QAction(QString::fromUtf8(legende), this);
        a->setObjectName(QString::fromLatin1(nom));
        m_items.emplace_back(nom, a);
        connect(a, &QAction::triggered, this, [this, executer] { (this->*executer)(); });
    };
    action(acDetailAliment, "acDetailAliment", "&Détail d'un aliment", &TFmQuantite::acDetailAlimentExecute);
    // Shown in the popup; the key itself is taken by the line grids (ToucheDetail).
    acDetailAliment->setShortcut(QKeySequence(Qt::Key_F5));
    acDetailAliment->setShortcutContext(Qt::WidgetShortcut);
    action(acDetailAlimentDupliquer, "acDetailAlimentDupliquer", "Enregistrer comme nouvel aliment",
           &TFmQuantite::acDetailAlimentDupliquerExecute);
    action(acDetailAlimentSauverMemeNumero, "acDetailAlimentSauverMemeNumero",
           "Enregistrer l'aliment avec le même numéro", &TFmQuantite::acDetailAlimentSauverMemeNumeroExecute);
    acDetailAlimentDupliquer->setEnabled(false);
    acDetailAlimentSauverMemeNumero->setEnabled(false);
    auto* touche = new ToucheDetail(this);
    for (DbGrid* g : GrillesLignes())
        g->installEventFilter(touche);

    // The popup: the line's feed right after the feed choice, then the
    // feed-creation submenu (shared with the mix as a new feed) before the
    // mix completion, or before the popup's last separator.
    QAction* fin = Item("MenuDetailConfigurerGrille");
    auto apres = [this](QAction* a) -> QAction* {
        const QList<QAction*> entrees = pmAlimentRation->actions();
        const qsizetype i = entrees.indexOf(a);
        return i >= 0 && i + 1 < entrees.size() ? entrees[i + 1] : nullptr;
    };
    {
        const QList<QAction*> entrees = pmAlimentRation->actions();
        if (const qsizetype i = entrees.indexOf(fin); i > 0 && entrees[i - 1]->isSeparator())
            fin = entrees[i - 1];
    }
    QAction* suivante = apres(acDetailSelectionAliment);
    pmAlimentRation->insertAction(suivante ? suivante : fin, acDetailAliment);
    m_items.emplace_back("MenuVoirAliment", acDetailAliment);
    if (QAction* existant = Item("MenuCreerAliment"))
        MenuCreerAliment = existant->menu();
    if (!MenuCreerAliment) {
        MenuCreerAliment = new QMenu(this);
        MenuCreerAliment->setObjectName(QStringLiteral("MenuCreerAliment"));
        m_items.emplace_back("MenuCreerAliment", MenuCreerAliment->menuAction());
        QAction* avant = fin;
        for (const char* nom : {"MenuCompleterMelange", "acDetailCompleterMelange"})
            if (QAction* c = Item(nom); c && pmAlimentRation->actions().contains(c)) {
                avant = c;
                break;
            }
        pmAlimentRation->insertAction(avant, MenuCreerAliment->menuAction());
    }
    // Same number, new feed, then the mix as a new feed when it is there.
    const QList<QAction*> dejaLa = MenuCreerAliment->actions();
    MenuCreerAliment->insertActions(dejaLa.isEmpty() ? nullptr : dejaLa.front(),
                                    {acDetailAlimentSauverMemeNumero, acDetailAlimentDupliquer});
    m_items.emplace_back("MenuEnregistrerAlimentMemeNumero", acDetailAlimentSauverMemeNumero);
    m_items.emplace_back("MenuCreerAlimentCommeNouveau", acDetailAlimentDupliquer);

    // The popup's captions from the translation table; the actions are its entries.
    const struct {
        QAction* entree;
        int id;
    } libelles[] = {{MenuEditionAliment, 5000},      {AcDetailCut, 5001},          {acDetailCopy, 5002},
                    {AcDetailPaste, 5003},           {acDetailInsererAliment, 5004}, {acDetailEffacerLigne, 5005},
                    {acDetailSupprimerLigne, 5006},  {AcDetailVersleHaut, 5007},   {AcDetailVersleBas, 5008},
                    {acDetailRechargerAliment, 5009}, {MenuCalculerLaRation, 5010}, {acDetailSelectionAliment, 5011},
                    {acDetailAliment, 5012},         {MenuCreerAliment->menuAction(), 5024},
                    {acDetailAlimentSauverMemeNumero, 5025}, {acDetailAlimentDupliquer, 5026}};
    for (const auto& l : libelles)
        if (l.entree && Traductor)
            l.entree->setText(TexteQt(l.id));

    new ObservateurLignes(this, lignes());
    dsDetailDataChange(nullptr);

    for (DbGrid* g : {dbgDetailTitre, dbgCumulTitre})
        g->onColumnResize = [this](DbGrid&, int, int) { dbgDetailTitreColumnResize(); };
}

void TFmQuantite::dbgDetailTitreColumnResize()
{
    // The header's length is the sum of the shown columns' widths.
    const int largeur = dbgDetailTitre->horizontalHeader()->length() + 2 * dbgDetailTitre->frameWidth() + 2;
    dbgDetailTitre->setFixedWidth(largeur);
    pnTitreCumul->setFixedWidth(largeur);
}

void TFmQuantite::dsDetailDataChange(const vx::Field* Champ)
{
    // A feed copied into the line changes every field: only these decide.
    if (Champ && Champ->name() != "DRA_TYPE1LIGNE" && Champ->name() != "DRA_NOALI" && Champ->name() != "DRA_NOMEL"
        && Champ->name() != "DRA_PDIN")
        return;
    FaitsLigne f;
    if (ligneCourante()) {
        vx::Dataset& t = *lignes();
        f.TypeLigne = t.fieldByName("DRA_TYPE1LIGNE").asInteger();
        f.AvecAliment = !t.fieldByName("DRA_NOALI").isNull();
        f.NoAliment = t.fieldByName("DRA_NOALI").asInteger();
        f.AvecMelange = !t.fieldByName("DRA_NOMEL").isNull();
        f.AvecPdin = !t.fieldByName("DRA_PDIN").isNull();
    }
    f.DroitPrinc = droit(DroitModifierAlimentsPrinc);
    f.DroitSec = droit(DroitModifierAlimentsSec);
    f.DroitDetailAdjuvant = droit(DroitDetailAdjuvant);
    // The grid layout follows its right (its entry shows in the classic view only).
    if (QAction* a = Item("MenuDetailConfigurerGrille"))
        a->setEnabled(droit(DroitConfigurerGrillesRation));
    if (RatApp && RatApp->FichierAliment) {
        f.FichierPrincOuvert = !RatApp->FichierAliment->NomFichierPrinc.empty();
        f.FichierSecOuvert = !RatApp->FichierAliment->NomFichierSec.empty();
    }
    f.VueOptimisation = pnOptimize && !pnOptimize->isHidden();
    const QAction* carte = Item("MenuCreerAlimentCarte");
    f.CreerAlimentCarte = carte && carte->isEnabled();
    const DisponibiliteLigne d = DisponibiliteCommandesLigne(f);

    // In this order: an entry's rule may read one set before it.
    const struct {
        const char* nom;
        bool actif;
    } etats[] = {{"acDetailAliment", d.DetailAliment},
                 {"acDetailRechargerAliment", d.Recharger},
                 {"MenuCreerAliment", d.CreerAliment},
                 {"acDetailAlimentDupliquer", d.Dupliquer},
                 {"acDetailAlimentSauverMemeNumero", d.SauverMemeNumero},
                 {"acDetailNouveauMelange", d.NouveauMelange},
                 {"acDetailMelange", d.DetailMelange},
                 {"acDetailCompleterMelange", d.CompleterMelange},
                 {"MenuExportAlimentCarte", d.ExporterCarte},
                 {"MenuImprimeAlimentCarte", d.ImprimerCarte},
                 {"acDetailValiderChoixAliment", d.ValiderChoix},
                 {"acDetailSelectionAliment", d.Selection}};
    for (const auto& e : etats)
        if (QAction* a = Item(e.nom))
            a->setEnabled(e.actif);
    // The feed number is typed on a plain feed line only; the ellipsis button stays.
    for (DbGrid* g : {dbgDetailTitre, dbgAlimOptim}) {
        if (!g || g->columnCount() == 0 || g->column(0).readOnly == !d.NumeroModifiable)
            continue;
        vx::qt::DbGridColumn c = g->column(0);
        c.readOnly = !d.NumeroModifiable;
        g->setColumn(0, c);
    }
}

void TFmQuantite::acDetailAlimentExecute()
{
    if (!DetailGridFocused() || !ligneCourante())
        return;
    vx::Dataset& t = *lignes();
    if (t.isEditing() && !t.post())
        return;
    TFmDetailAliment* detail = nullptr;
    AfficherDialogueModal(detail);
}

void TFmQuantite::acDetailAlimentDupliquerExecute()
{
    if (!ligneCourante() || !DmAliments || !DmRation)
        return;
    vx::Dataset& t = *lignes();
    if (t.isEditing() && !t.post())
        return;
    const bool tete = t.fieldByName("DRA_TYPE1LIGNE").asInteger() == 4;
    const vx::Bookmark ligne = t.bookmark();
    const int n = EnregistrerLigneNouvelAliment(*DmAliments, *DmRation);
    // A refusal was told by the feed table's rules; the line keeps its feed.
    if (n < 0)
        return;
    if (vx::ui::ui().message(Texte(100100), vx::ui::Information, vx::ui::ButtonYes | vx::ui::ButtonNo)
        == vx::ui::ResultYes) {
        DmAliments->RatFichierAliment->locate("ALI_NO", vx::Variant(std::int32_t(n)));
        DrapeauNouvelAliment drapeau;
        declencherPrincipale("acAlimentVoir");
    }
    // The line becomes the new feed's, whatever feed the card was left on.
    if (!tete && (t.bookmark() == ligne || t.gotoBookmark(ligne)))
        RelierLigneAAliment(*DmRation, n);
}

void TFmQuantite::acDetailAlimentSauverMemeNumeroExecute()
{
    if (!ligneCourante() || !DmAliments || !DmRation || lignes()->fieldByName("DRA_NOALI").isNull())
        return;
    vx::Dataset& t = *lignes();
    if (t.isEditing() && !t.post())
        return;
    if (vx::ui::ui().message(Texte(100074), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
        != vx::ui::ResultYes)
        return;
    const vx::Variant no(std::int32_t(t.fieldByName("DRA_NOALI").asInteger()));
    switch (EnregistrerLigneSurAliment(*DmAliments, *DmRation)) {
    case ResultatEcrasement::AlimentAbsent:
        // Nothing was written: there is no card to offer.
        vx::ui::ui().message(Texte(100250), vx::ui::Warning, vx::ui::ButtonOk);
        return;
    case ResultatEcrasement::Refuse:
        return;
    case ResultatEcrasement::Ecrit:
        break;
    }
    if (vx::ui::ui().message(Texte(100099), vx::ui::Information, vx::ui::ButtonYes | vx::ui::ButtonNo)
        != vx::ui::ResultYes)
        return;
    declencherPrincipale("acAlimentListe");
    DmAliments->RatFichierAliment->first();
    DmAliments->RatFichierAliment->locate("ALI_NO", no);
    declencherPrincipale("acAlimentVoir");
}
