#pragma once
// The five pages of a feed's values (main values, analyses, minerals and
// vitamins, cost and type, the fifteen free values), shared by the feed card
// and the feed-line detail: the same fields for the "ALI_" feed table and the
// "DRA_" ration line, captions from the translation table. The window makes
// each edit and binds it to its field.
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

struct PageComposition {
    const char* nom; // object name
    int texte;       // caption's text id
};

struct PagesCompositionAliment {
    QLabel* lbkgMS = nullptr;
    QLabel* lbkgMB = nullptr;
    QPushButton* btCalcIFIB = nullptr;
    QLabel* lbType = nullptr;
    QComboBox* cbEditType = nullptr;
    QLabel* lbTypeSpe = nullptr;
    QComboBox* cbEditTypeSpe = nullptr;
    QGridLayout* grilleCout = nullptr; // rows 0 to 3 taken: the window may add below
    std::vector<QLabel*> lbUnitCout;   // the unit under each of the three prices
    std::vector<QLabel*> lbVal, lbUnitVal; // 15 each
};

// The three price units for a forage (per kg basis of dry matter) or another feed (as fed).
void AfficherUnitesPrix(const PagesCompositionAliment& Pages, bool Fourrage);

// Adds the pages, in this order, to Pages; Lier makes the edit of a field
// (name with its prefix) on a page.
PagesCompositionAliment ConstruirePagesComposition(
    QTabWidget* Pages, const std::string& Prefixe, const PageComposition (&Noms)[5],
    const std::function<QLineEdit*(QWidget*, const std::string&)>& Lier);
