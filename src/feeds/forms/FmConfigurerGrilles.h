#pragma once
// Shows, hides and reorders the columns of a data grid, with an optional second
// grid kept in step. Acts on the grids at once; stores nothing itself.
#include "core/forms/FmModale.h"

#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
namespace vx::qt { class DbGrid; }

class TFmConfigurerGrilles : public TFmModale {
    Q_OBJECT
public:
    TFmConfigurerGrilles(vx::qt::DbGrid& Grille, vx::qt::DbGrid* Grille2, QWidget* parent = nullptr);

    QListWidget* clbColonnes;
    QPushButton* btTous;
    QPushButton* btAucun;
    QPushButton* btVersHaut;
    QPushButton* btVersBas;
    QPushButton* btFermer;

    void clbColonnesClickCheck(QListWidgetItem* item);
    void btTousClick();
    void btAucunClick();
    void btVersHautClick();
    void btVersBasClick();

private:
    bool Fixe(int visuel) const;
    void Montrer(int visuel, bool visible);
    void Echanger(int i, int j);

    vx::qt::DbGrid& m_grille;
    vx::qt::DbGrid* m_grille2;
    std::vector<int> m_colonnes; // display index of each item's column
    bool m_enCours = false;
};
