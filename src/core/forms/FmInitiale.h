#pragma once
// The base forms: the root form puts the currency symbols and price bases into
// its labels and grid titles when created; child windows of the main frame
// free themselves on close, keep an optional placement store and accept either
// decimal key; dialogs free themselves and open on their first page.
#include <QWidget>

class QLabel;
class QAbstractItemView;

// The creation step every form runs first.
void InitialiserFormulaire(QWidget* fiche);
// Labels and grid titles of the form, with their currency placeholders replaced.
void AdapterLibellesMonnaie(QWidget* fiche);
// "%M1".."%M3" and "%QP1".."%QP3" in the label's text, letter case ignored.
void AdapterLibelle(QWidget* fiche, QLabel* libelle);
// Column titles holding "%M" or "%QP" (letter case kept) of the grid's model.
void AdapterTitresGrille(QWidget* fiche, QAbstractItemView* grille);

class TFmInitiale : public QWidget {
    Q_OBJECT
public:
    explicit TFmInitiale(QWidget* parent = nullptr);

protected:
    // Derived forms build their controls, then call this.
    virtual void FormCreate();
};
