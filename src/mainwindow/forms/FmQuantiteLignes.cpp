// The feed lines' editing in the quantities screen: the line commands and
// their popup, the keys and typing rules of the line grids, the keys of the
// total titles and the animal inputs, and the cell colours.
#include "mainwindow/forms/FmQuantite.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "mainwindow/LignesQuantite.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/PeintureLignes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPalette>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;

namespace {

// The ration line table, or null when the ration module does not exist.
vx::Dataset* lignes() { return DmRation ? DmRation->RatFichierDetailRation.get() : nullptr; }

// A float is cut to its integer part, so 2.7 gives "2"; any other type gives an empty string.
std::string texteVariant(const vx::Variant& v)
{
    if (v.isString())
        return v.string();
    if (v.isInteger())
        return std::to_string(v.integer());
    if (v.isFloat())
        return std::to_string(static_cast<long long>(v.number()));
    return {};
}

// Truncates toward zero; a value that is not a number gives 0.
int entier(const vx::Variant& v) { return v.isNumber() ? static_cast<int>(v.number()) : 0; }

// An empty name for a column index outside the grid, such as -1 when no column is selected.
std::string champColonne(DbGrid& g, int col)
{
    return col >= 0 && col < g.columnCount() ? g.column(col).fieldName : std::string();
}

// The current line: has it a feed number, and its kind.
bool ligneAvecAliment()
{
    // False when there is no table, when it is closed or when it is empty.
    vx::Dataset* t = lignes();
    return t && t->active() && !t->isEmpty() && !t->fieldByName("DRA_NOALI").isNull();
}

int typeLigneCourante()
{
    vx::Dataset* t = lignes();
    // Gives 0 when there is no current line. The callers test for 1 (plain feed), 2 (choice list)
    // and 4 (custom feed).
    return t && t->active() && !t->isEmpty() ? t->fieldByName("DRA_TYPE1LIGNE").asInteger() : 0;
}

void declencher(QAction* a)
{
    // A null or disabled action is ignored, so a command greyed out elsewhere cannot be run from a
    // key.
    if (a && a->isEnabled())
        a->trigger();
}

void declencherPrincipale(const char* nom)
{
    if (FmPrincipale)
        declencher(FmPrincipale->Action(nom));
}

// The rows selected in a line grid, as the ration module walks them.
class GrilleSelection : public TDmRation::IGrilleLignes {
public:
    // The selected rows are captured at construction; later changes to the grid's selection are
    // not seen.
    explicit GrilleSelection(DbGrid& g) : m_g(g), m_rangs(g.selectedRows()) {}
    int NombreSelectionnees() override { return int(m_rangs.size()); }
    bool AllerSelectionnee(int Index) override
    {
        // Moves the table's cursor to the chosen row; an index out of range returns false without
        // moving.
        return Index >= 0 && Index < int(m_rangs.size()) && m_g.gridModel().gotoRow(m_rangs[std::size_t(Index)]);
    }
    void ViderSelection() override { m_g.clearSelection(); }
private:
    DbGrid& m_g;
    std::vector<int> m_rangs;
};

} // namespace

// The four grids that show the line table; shortcuts, the popup and the edit state are wired to
// each of them.
std::vector<DbGrid*> TFmQuantite::GrillesLignes() const
{
    return {dbgDetailTitre, dbgAlimentsRation, dbgAlimOptim, dbgNutriAlimOptim};
}

bool TFmQuantite::DetailGridFocused() const
{
    // True when the focused widget is one of the line grids or lies inside one, such as its cell
    // editor. The line commands check this because their shortcuts may still fire from the popup.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    for (DbGrid* g : GrillesLignes())
        if (g && g->isAncestorOf(focus))
            return true;
    return false;
}

void TFmQuantite::FocusFirstObjective()
{
    // The first visible column by logical index, which is not necessarily the leftmost on screen.
    for (int c = 0; c < dbgObjectifs->columnCount(); ++c)
        if (dbgObjectifs->column(c).visible) {
            dbgObjectifs->setSelectedColumn(c);
            dbgObjectifs->setFocus();
            return;
        }
}

void TFmQuantite::CreerCommandesLignes()
{
    struct Commande {
        QAction** action;
        const char* nom;
        const char* legende;
        QKeySequence raccourci;
        void (TFmQuantite::*executer)();
    };
    // Each entry gives the member to fill, the object name, the caption, an optional shortcut and
    // the handler.
    const Commande commandes[] = {
        {&AcDetailVersleHaut, "AcDetailVersleHaut", "Déplacer vers le &haut (Ctrl + Flèche haut)", {},
         &TFmQuantite::AcDetailVersleHautExecute},
        {&AcDetailVersleBas, "AcDetailVersleBas", "Déplacer vers le &bas (Ctrl + Flèche bas)", {},
         &TFmQuantite::AcDetailVersleBasExecute},
        {&acDetailInsererAliment, "acDetailInsererAliment", "&Insérer", QKeySequence(Qt::Key_Insert),
         &TFmQuantite::acDetailInsererAlimentExecute},
        {&acDetailEffacerLigne, "acDetailEffacerLigne", "&Effacer", QKeySequence(Qt::CTRL | Qt::Key_Delete),
         &TFmQuantite::acDetailEffacerLigneExecute},
        {&acDetailRechargerAliment, "acDetailRechargerAliment", "Recharger l'aliment", QKeySequence(Qt::Key_F2),
         &TFmQuantite::acDetailRechargerAlimentExecute},
        {&acDetailSupprimerLigne, "acDetailSupprimerLigne", "&Supprimer", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
         &TFmQuantite::acDetailSupprimerLigneExecute},
        {&acDetailSelectionAliment, "acDetailSelectionAliment", "Sélection / recherche", QKeySequence(Qt::Key_F4),
         &TFmQuantite::acDetailSelectionAlimentExecute},
        {&AcDetailCut, "AcDetailCut", "Couper", QKeySequence(Qt::CTRL | Qt::Key_X), &TFmQuantite::AcDetailCutExecute},
        {&acDetailCopy, "acDetailCopy", "Copier", QKeySequence(Qt::CTRL | Qt::Key_C), &TFmQuantite::acDetailCopyExecute},
        {&AcDetailPaste, "AcDetailPaste", "Coller", QKeySequence(Qt::CTRL | Qt::Key_V),
         &TFmQuantite::AcDetailPasteExecute},
        {&MenuCalculerLaRation, "MenuCalculerLaRation", "&Calculer la ration", {},
         &TFmQuantite::MenuCalculerLaRationClick},
    };
    for (const Commande& c : commandes) {
        // The form owns each action as its Qt parent.
        QAction* a = new QAction(QString::fromUtf8(c.legende), this);
        a->setObjectName(QString::fromLatin1(c.nom));
        // Registered by name so the action can be found later by name.
        m_items.emplace_back(c.nom, a);
        if (!c.raccourci.isEmpty()) {
            a->setShortcut(c.raccourci);
            // Typed anywhere else the key does nothing: the action lives on the line grids only.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            for (DbGrid* g : GrillesLignes())
                g->addAction(a);
        }
        // The member pointer is copied because the table entry goes out of scope.
        auto executer = c.executer;
        connect(a, &QAction::triggered, this, [this, executer] { (this->*executer)(); });
        *c.action = a;
    }

    // The popup of the line grids, before its hidden layout entry.
    QAction* fin = Item("MenuDetailConfigurerGrille");
    QMenu* edition = new QMenu(this);
    edition->setObjectName(QStringLiteral("MenuEditionAliment"));
    edition->setTitle(QString::fromUtf8("Édition"));
    for (QAction* a : {AcDetailCut, acDetailCopy, AcDetailPaste})
        edition->addAction(a);
    edition->addSeparator();
    for (QAction* a : {acDetailInsererAliment, acDetailEffacerLigne, acDetailSupprimerLigne})
        edition->addAction(a);
    edition->addSeparator();
    edition->addAction(AcDetailVersleHaut);
    edition->addAction(AcDetailVersleBas);
    // The submenu's action is kept so entering and leaving the grids enables or disables the whole
    // Edit submenu.
    MenuEditionAliment = edition->menuAction();
    m_items.emplace_back("MenuEditionAliment", MenuEditionAliment);
    pmAlimentRation->insertAction(fin, MenuEditionAliment);
    QMenu* copier = new QMenu(this);
    copier->setObjectName(QStringLiteral("MenuQteCopierRation"));
    copier->setTitle(QStringLiteral("Copier la ration"));
    // Copy commands belong to the main window and are skipped when it or the action is absent.
    for (const char* action : {"acRationCloner", "acRationCopierNouvelle", "acRationCopierVers", "acRationCopierDepuis"})
        if (FmPrincipale)
            if (QAction* a = FmPrincipale->Action(action))
                copier->addAction(a);
    m_items.emplace_back("MenuQteCopierRation", copier->menuAction());
    pmAlimentRation->insertAction(fin, copier->menuAction());
    pmAlimentRation->insertSeparator(fin);
    pmAlimentRation->insertAction(fin, acDetailRechargerAliment);
    MenuCalculerLaRation->setShortcut(QKeySequence(Qt::Key_F3));
    MenuCalculerLaRation->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the main window's F3 runs
    pmAlimentRation->insertAction(fin, MenuCalculerLaRation);
    pmAlimentRation->insertAction(fin, acDetailSelectionAliment);
    pmAlimentRation->insertSeparator(fin);

    for (DbGrid* g : GrillesLignes()) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& p) { pmAlimentRation->popup(g->viewport()->mapToGlobal(p)); });
        g->onEnter = [this](DbGrid&) { dbgGrilleDetailRationEnter(); };
        g->onExit = [this](DbGrid&) { dbgGrilleDetailRationExit(); };
        g->onKeyDown = [this](DbGrid& grille, int& touche, Qt::KeyboardModifiers m) { dbgKeyDown(grille, touche, m); };
    }
    for (DbGrid* g : {dbgAlimentsRation, dbgNutriAlimOptim})
        g->onKeyPress = [this](DbGrid& grille, QChar& c) { dbgAlimentsRationKeyPress(grille, c); };
    for (DbGrid* g : {dbgDetailTitre, dbgAlimOptim}) {
        g->onKeyPress = [this](DbGrid& grille, QChar& c) { dbgDetailTitreKeyPress(grille, c); };
        g->onColExit = [this](DbGrid& grille, int col) { dbgDetailTitreColExit(grille, col); };
        g->onEllipsisClick = [this](DbGrid& grille, int col) { dbgDetailTitreEditButtonClick(grille, col); };
    }
    // Ctrl+Up and Ctrl+Down on the total titles move the total rows.
    dbgCumulTitre->onKeyDown = [this](DbGrid&, int& touche, Qt::KeyboardModifiers m) {
        dbgCumulTitreKeyDown(touche, m);
    };
    dbgObjectifs->onKeyDown = [this](DbGrid&, int& touche, Qt::KeyboardModifiers m) { dbgObjectifsKeyDown(touche, m); };

    dbgDetailTitre->onPaintCell = [this](DbGrid& g, DbGridCellPaint& p) { PeindreCelluleTitre(g, p); };
    for (DbGrid* g : {dbgAlimentsRation, dbgNutriAlimOptim})
        g->onPaintCell = [](DbGrid& grille, DbGridCellPaint& p) { PeindreCelluleValeur(grille, p); };
    for (DbGrid* g : {dbgCumulRation, dbgRes})
        g->onPaintCell = [](DbGrid& grille, DbGridCellPaint& p) { PeindreCelluleCumul(grille, p); };
    dbgCumulTitre->onPaintCell = [](DbGrid& g, DbGridCellPaint& p) {
        if (p.selected) {
            p.bold = true;
            p.foreground = Qt::red;
        }
        // The blank CRA_VIDE placeholders of the mix columns get the button colour.
        p.background = champColonne(g, p.column).find("CRA_VIDE") != std::string::npos
                           ? QApplication::palette().color(QPalette::Button)
                           : QColor(Qt::white);
    };
    dbgObjectifs->onPaintCell = [](DbGrid&, DbGridCellPaint& p) {
        p.background = QApplication::palette().color(QPalette::Base);
        if (p.selected)
            p.foreground = Qt::red;
    };
    // The edit actions start disabled until a line grid is entered.
    dbgGrilleDetailRationExit();
}

void TFmQuantite::dbgGrilleDetailRationEnter()
{
    for (QAction* a : {acDetailEffacerLigne, acDetailInsererAliment, acDetailSupprimerLigne, MenuEditionAliment,
                       AcDetailCut, acDetailCopy, AcDetailPaste})
        if (a)
            a->setEnabled(true);
    if (FmPrincipale)
        FmPrincipale->ApplyLineReadOnly();
}

void TFmQuantite::dbgGrilleDetailRationExit()
{
    for (QAction* a : {acDetailEffacerLigne, acDetailInsererAliment, acDetailSupprimerLigne, MenuEditionAliment,
                       AcDetailCut, acDetailCopy, AcDetailPaste})
        if (a)
            a->setEnabled(false);
}

// Also reached through Ctrl+Up from dbgKeyDown; the focus check keeps it from acting when its
// shortcut fires while no line grid has focus.
void TFmQuantite::AcDetailVersleHautExecute()
{
    if (DetailGridFocused() && DmRation)
        DeplacerLigne(*DmRation, true);
}

void TFmQuantite::AcDetailVersleBasExecute()
{
    if (DetailGridFocused() && DmRation)
        DeplacerLigne(*DmRation, false);
}

void TFmQuantite::acDetailInsererAlimentExecute()
{
    if (DetailGridFocused() && DmRation)
        InsererLigne(*DmRation);
}

void TFmQuantite::acDetailSupprimerLigneExecute()
{
    if (!DetailGridFocused() || !DmRation)
        return;
    // Both selections are cleared so the rows picked before the deletion are not reused.
    DmRation->SupprimerLigne();
    dbgAlimOptim->clearSelection();
    dbgDetailTitre->clearSelection();
}

void TFmQuantite::acDetailEffacerLigneExecute()
{
    // The line table exists whenever DmRation does.
    if (DetailGridFocused() && DmRation && lignes()->active() && !lignes()->isEmpty())
        DmRation->EffacerLigne();
}

// The clipboard works on the title grid of the panel on show, whichever line grid holds the focus.
DbGrid* TFmQuantite::GrilleClipboard() const { return pnOptimize->isVisible() ? dbgAlimOptim : dbgDetailTitre; }

void TFmQuantite::AcDetailCutExecute()
{
    if (!DetailGridFocused() || !DmRation)
        return;
    GrilleSelection g(*GrilleClipboard());
    DmRation->CouperLignes(&g);
}

void TFmQuantite::acDetailCopyExecute()
{
    if (!DetailGridFocused() || !DmRation)
        return;
    GrilleSelection g(*GrilleClipboard());
    DmRation->CopierLignes(&g);
}

void TFmQuantite::AcDetailPasteExecute()
{
    if (!DetailGridFocused() || !DmRation)
        return;
    GrilleSelection g(*GrilleClipboard());
    DmRation->CollerLignes(&g);
}

void TFmQuantite::acDetailRechargerAlimentExecute()
{
    // Only a plain feed line is reloaded from its feed.
    if (!DetailGridFocused() || !ligneAvecAliment() || typeLigneCourante() != 1)
        return;
    // The reload replaces the whole line: what was typed on it is asked for first.
    constexpr int kIdRechargerPerd = 109700;
    // The question is asked only when RechargementPerdSaisie reports typed data; any answer other
    // than Yes cancels.
    if (RechargementPerdSaisie(*DmRation)
        && vx::ui::ui().message(Texte(kIdRechargerPerd), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
            != vx::ui::ResultYes)
        return;
    vx::Dataset& t = *lignes();
    // If the line cannot enter edit mode, nothing is reloaded.
    if (!t.isEditing() && !t.edit())
        return;
    // Assigning the number again makes the line table copy the feed's current values.
    vx::Field& no = t.fieldByName("DRA_NOALI");
    no.setAsInteger(no.asInteger());
    if (FmPrincipale)
        FmPrincipale->ApplyLineReadOnly();
}

void TFmQuantite::acDetailSelectionAlimentExecute()
{
    // Allowed on a closed or empty table, or on a plain feed line.
    if (!DetailGridFocused() || !DmRation || (lignes()->active() && !lignes()->isEmpty() && typeLigneCourante() != 1))
        return;
    if (vx::Dataset* aliments = DmRation->RatFichierAliment; aliments && aliments->active()) {
        // The feed table is first placed on its first row, then on the current line's feed if it
        // has one; if the locate fails it stays on the first row.
        aliments->first();
        if (ligneAvecAliment())
            aliments->locate("ALI_NO", lignes()->fieldByName("DRA_NOALI").value());
    }
    declencherPrincipale("acAlimentSelection");
}

void TFmQuantite::dbgDetailTitreEditButtonClick(DbGrid& g, int col)
{
    // Only the feed-number column opens an editor.
    if (champColonne(g, col) != "DRA_NOALI")
        return;
    // Choice lists and custom feeds have their own editors.
    switch (typeLigneCourante()) {
    case 2: declencher(acDetailProposerUneListe); return;
    case 4: MenuAlimentCarteClick(); return;
    default: break;
    }
    acDetailSelectionAlimentExecute();
}

void TFmQuantite::MenuCalculerLaRationClick() { declencherPrincipale("acRationCalculer"); }

// Enter posts any pending edit; a refused post keeps the line, and on the feed-number column a
// successful post moves to the next line. Ctrl with Left or Right triggers the column moves, and
// Ctrl with Up or Down triggers the line moves. Setting the key to 0 consumes it; other Ctrl keys
// reach the grid.
void TFmQuantite::dbgKeyDown(DbGrid& g, int& touche, Qt::KeyboardModifiers m)
{
    vx::Dataset* t = lignes();
    if (!t || !t->active())
        return;
    const std::string champ = champColonne(g, g.selectedColumn());
    if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
        if (t->isEditing() && !t->post())
            return;
        if (champ == "DRA_NOALI")
            t->next();
        return;
    }
    if (m & Qt::ControlModifier) {
        switch (touche) {
        case Qt::Key_Left: declencher(MenuDeplacerAvant); break;
        case Qt::Key_Right: declencher(MenuDeplacerApres); break;
        case Qt::Key_Up: AcDetailVersleHautExecute(); break;
        case Qt::Key_Down: AcDetailVersleBasExecute(); break;
        default: return;
        }
        touche = 0;
        return;
    }
    auto passerA = [&touche](DbGrid* vers, int colonne) {
        vers->setSelectedColumn(colonne);
        vers->setFocus();
        touche = 0;
    };
    // Right from column 5 of the title grid jumps to the first value column, and Left from value
    // column 0 comes back. The index compared is the logical one.
    if (touche == Qt::Key_Right && &g == dbgDetailTitre && g.selectedColumn() == 5) {
        passerA(dbgAlimentsRation, 0);
        return;
    }
    if (touche == Qt::Key_Left && &g == dbgAlimentsRation && g.selectedColumn() == 0) {
        passerA(dbgDetailTitre, 5);
        return;
    }
    // The optimisation title grid ends at column 9 when the constraint cost is shown, otherwise at
    // column 8.
    const int derniereOptim = RatApp && RatApp->AfficherCoutContrainte ? 9 : 8;
    if (touche == Qt::Key_Right && &g == dbgAlimOptim && g.selectedColumn() == derniereOptim) {
        passerA(dbgNutriAlimOptim, 0);
        return;
    }
    if (touche == Qt::Key_Left && &g == dbgNutriAlimOptim && g.selectedColumn() == 0) {
        passerA(dbgAlimOptim, derniereOptim);
        return;
    }
    if (touche == Qt::Key_Space && (champ == "DRA_CALC" || champ == "DRA_OPTICALC")) {
        // Space is consumed even when the toggle is refused. A post that fails cancels the edit,
        // so the check mark goes back.
        touche = 0;
        if (t->isEmpty() || !BasculeCalculPermise(ligneAvecAliment(), typeLigneCourante(), champ == "DRA_OPTICALC"))
            return;
        if (!t->isEditing() && !t->edit())
            return;
        vx::Field& f = t->fieldByName(champ);
        f.setAsBoolean(!f.asBoolean());
        if (!t->post())
            t->cancel();
    }
}

void TFmQuantite::dbgCumulTitreKeyDown(int& touche, Qt::KeyboardModifiers m)
{
    if (!(m & Qt::ControlModifier))
        return;
    // Normally the actions' own shortcuts take these keys first.
    if (touche == Qt::Key_Up)
        declencher(AcCumulVersleHaut);
    else if (touche == Qt::Key_Down)
        declencher(AcCumulVersleBas);
    else
        return;
    touche = 0;
}

void TFmQuantite::dbgObjectifsKeyDown(int& touche, Qt::KeyboardModifiers m)
{
    // The grid's row is the ration of the tab shown: no key takes it to another row.
    if (touche == Qt::Key_Up || touche == Qt::Key_Down || touche == Qt::Key_PageUp || touche == Qt::Key_PageDown
        || ((touche == Qt::Key_Home || touche == Qt::Key_End) && (m & Qt::ControlModifier))) {
        touche = 0;
        return;
    }
    if (touche != Qt::Key_Tab && touche != Qt::Key_Backtab && touche != Qt::Key_Return && touche != Qt::Key_Enter)
        return;
    // A pending edit is posted before Tab, Return or Enter moves on.
    if (DmRation && DmRation->RatFichierRation->isEditing() && !DmRation->RatFichierRation->post()) {
        touche = 0; // the input refused stays the current one
        return;
    }
    // First and last visible columns by on-screen position; both stay -1 when no column is
    // visible.
    int premiere = -1, derniere = -1;
    for (int c = 0; c < dbgObjectifs->columnCount(); ++c)
        if (dbgObjectifs->column(c).visible) {
            if (premiere < 0 || dbgObjectifs->visualColumn(c) < dbgObjectifs->visualColumn(premiere))
                premiere = c;
            if (derniere < 0 || dbgObjectifs->visualColumn(c) > dbgObjectifs->visualColumn(derniere))
                derniere = c;
        }
    if (touche == Qt::Key_Backtab) {
        // Back from the first input the view would go to the previous row.
        if (dbgObjectifs->selectedColumn() == premiere)
            touche = 0;
        return;
    }
    // Return and Enter act as Tab.
    touche = Qt::Key_Tab;
    if (dbgObjectifs->selectedColumn() != derniere) {
        // The Tab moves on to the next column.
        for (int v = dbgObjectifs->visualColumn(dbgObjectifs->selectedColumn()) + 1; v < dbgObjectifs->columnCount(); ++v)
            for (int c = 0; c < dbgObjectifs->columnCount(); ++c)
                if (dbgObjectifs->visualColumn(c) == v && dbgObjectifs->column(c).visible) {
                    dbgObjectifs->setSelectedColumn(c);
                    touche = 0;
                    return;
                }
        return;
    }
    // From the last input, focus goes to the first line and to column 0 of the line grid on show.
    if (vx::Dataset* t = lignes(); t && t->active())
        t->first();
    DbGrid* vers = pnOptimize->isVisible() ? dbgAlimOptim : dbgDetailTitre;
    vers->setSelectedColumn(0);
    vers->setFocus();
    touche = 0;
}

void TFmQuantite::dbgAlimentsRationKeyPress(DbGrid& g, QChar& c)
{
    // A null character blocks the key when the rules refuse typing in this column for this line.
    if (!SaisieValeursAcceptee(ligneAvecAliment(), typeLigneCourante(), champColonne(g, g.selectedColumn())))
        c = QChar();
}

void TFmQuantite::dbgDetailTitreKeyPress(DbGrid& g, QChar& c)
{
    if (!SaisieTitresAcceptee(ligneAvecAliment(), typeLigneCourante(), champColonne(g, g.selectedColumn())))
        c = QChar();
}

void TFmQuantite::dbgDetailTitreColExit(DbGrid& g, int col)
{
    const std::string champ = champColonne(g, col);
    // Leaving a dry-matter or fresh-weight quantity recomputes the distribution.
    if (DmRation && (champ == "DRA_KGMS" || champ == "DRA_KGMB"))
        DmRation->RecalculerDistribution();
}

// The background is white, replaced by the line type's colour, then by the button colour on the
// name column when MiseAJourAttendue holds for the row. The selection is painted last.
void TFmQuantite::PeindreCelluleTitre(DbGrid& g, DbGridCellPaint& p)
{
    const auto& modele = g.gridModel();
    p.background = Qt::white;
    if (const auto c = CouleurTypeLigne(entier(modele.value(p.row, "DRA_TYPE1LIGNE")),
                                        texteVariant(modele.value(p.row, "DRA_TYPE"))))
        p.background = QCouleur(*c);
    if (champColonne(g, p.column) == "DRA_NOM" && MiseAJourAttendue(g, p.row))
        p.background = QApplication::palette().color(QPalette::Button);
    PeindreSelectionLigne(g, p, Surbrillance::Gardee);
}

void TFmQuantite::PeindreCelluleValeur(DbGrid& g, DbGridCellPaint& p)
{
    PeindreValeurLigne(g, p, champColonne(g, p.column), Surbrillance::Gardee);
}

void TFmQuantite::PeindreCelluleCumul(DbGrid& g, DbGridCellPaint& p)
{
    const std::string champ = champColonne(g, p.column);
    if (p.selected) {
        p.bold = true;
        p.foreground = Qt::red;
    }
    // FondCumul gives the background kind; a negative value, when CumulEnRouge accepts it, is
    // drawn in red only for the fields it marks.
    const FondColonneCumul f = FondCumul(champ);
    p.background = f.sorte == FondColonneCumul::FaceBouton ? QApplication::palette().color(QPalette::Button)
                 : f.sorte == FondColonneCumul::Groupe     ? QCouleur(f.couleur)
                                                           : QColor(Qt::white);
    if (f.rougeSiNegatif) {
        const vx::Variant v = g.gridModel().value(p.row, champ);
        if (v.isNumber() && CumulEnRouge(v.number()))
            p.foreground = Qt::red;
    }
}
