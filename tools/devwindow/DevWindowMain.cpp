// Developer window: the data-aware grid over a ration line table (titles grid
// beside the values grid), every kind of nutrient gauge, a formula gauge and the
// result panels. "--shot file.png" saves the window and ends.
#include "core/forms/FormuleGrapheMeter.h"
#include "core/forms/GrapheMeter.h"
#include "core/forms/MvrPanelAutoAlign.h"
#include "core/forms/MvrPanelResultat.h"
#include "platform/dataset/Field.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <iostream>
#include <string>

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

namespace {

DbGridColumn colonne(const char* champ, const QString& titre, int largeur)
{
    DbGridColumn c;
    c.fieldName = champ;
    c.title = titre;
    c.titleHint = titre;
    c.titleHint.replace('\n', ' ');
    c.width = largeur;
    return c;
}

void remplirLignes(TRatFichierDetailRation& t)
{
    struct Ligne { const char* nom; const char* type; double kgms; double pms; bool calc; };
    const Ligne lignes[] = {
        {"Ensilage de maïs", "33000", 12.5, 33, true}, {"Foin de prairie", "33000", 3.0, 85, false},
        {"Tourteau de soja 48", "33001", 2.2, 88, true}, {"Blé tendre", "33001", 1.5, 87, false},
        {"Minéral 7-21-5", "33002", 0.2, 95, false}, {"Paille de blé", "33000", 0.8, 88, false},
        {"Pulpe de betterave", "33001", 1.0, 22, false}, {"Urée", "33002", 0.05, 99, false},
    };
    t.disableControls();
    int ordre = 10;
    for (const auto& l : lignes) {
        t.append();
        t.fieldByName("DRA_NORAT").setAsInteger(10);
        t.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        ordre += 10;
        t.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        t.fieldByName("DRA_NOM").setAsString(l.nom);
        t.fieldByName("DRA_TYPE").setAsString(l.type);
        t.fieldByName("DRA_KGMS").setAsFloat(l.kgms);
        t.fieldByName("DRA_PMS").setAsFloat(l.pms);
        t.fieldByName("DRA_KGMB").setAsFloat(l.kgms / l.pms * 100);
        t.fieldByName("DRA_CALC").setAsBoolean(l.calc);
        t.post();
    }
    t.enableControls();
    t.first();
}

TGrapheMeter* jauge(QWidget* parent, const QString& titre, TGrapheMeterAspect aspect, TGrapheMeterScale echelle,
                    const QString& valeur)
{
    auto* g = new TGrapheMeter(parent);
    g->SetTitre(titre);
    g->SetAspect(aspect);
    g->SetEchelle(echelle);
    g->SetData_AxeMin("0");
    g->SetData_Carence("20");
    g->SetData_NormaleMin("40");
    g->SetData_Recommandation("50");
    g->SetData_NormaleMax("60");
    g->SetData_Toxicite("80");
    g->SetData_AxeMax("100");
    g->SetData_Valeur(valeur);
    g->setFixedSize(aspect == TGrapheMeterAspect::Lineaire ? QSize(400, 114) : QSize(300, 200));
    return g;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vx::FormatSettings::setDecimalSeparator('.');
    std::string shot;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--shot")
            shot = argv[i + 1];

    TRatFichierDetailRation lignes;
    lignes.open();
    lignes.fieldByName("DRA_KGMS").setDisplayFormat("0.00");
    lignes.fieldByName("DRA_KGMB").setDisplayFormat("0.00");
    lignes.fieldByName("DRA_PMS").setDisplayFormat("0.0");
    remplirLignes(lignes);

    QWidget fenetre;
    fenetre.setWindowTitle("Grille et jauges");
    auto* principal = new QVBoxLayout(&fenetre);

    // Grids: titles beside values, scrolling together.
    auto* boiteGrilles = new QGroupBox("Lignes de la ration");
    auto* grilles = new QHBoxLayout(boiteGrilles);
    auto* titres = new DbGrid;
    auto* valeurs = new DbGrid;
    titres->setColumns({colonne("DRA_NOM", "Aliment", 170)});
    DbGridColumn type = colonne("DRA_TYPE", "Catégorie", 90);
    type.pickList = {"33000", "33001", "33002"};
    type.pickTexts = {"Fourrage", "Concentré", "Minéral"};
    type.listEntriesOnly = true;
    DbGridColumn calc = colonne("DRA_CALC", "Calculé", 60);
    calc.checkBox = true;
    DbGridColumn kgms = colonne("DRA_KGMS", "Quantité\nkg MS", 80);
    kgms.ellipsisButton = true;
    valeurs->setColumns({type, kgms, colonne("DRA_KGMB", "Quantité\nkg brut", 80),
                         colonne("DRA_PMS", "Matière\nsèche %", 70), calc});
    for (DbGrid* g : {titres, valeurs}) {
        g->setTitleLines(2);
        g->setDataset(&lignes);
    }
    titres->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titres->linkScrolling(*valeurs);
    titres->setFixedWidth(175);
    // Concentrates in bold on a pale orange background.
    valeurs->onPaintCell = [](DbGrid& g, vx::qt::DbGridCellPaint& p) {
        if (g.gridModel().value(p.row, "DRA_TYPE") == vx::Variant("33001")) {
            p.background = QColor(255, 228, 196);
            p.bold = true;
        }
    };
    grilles->setSpacing(0);
    grilles->addWidget(titres);
    grilles->addWidget(valeurs);
    boiteGrilles->setFixedHeight(250);
    principal->addWidget(boiteGrilles);

    // Gauges.
    auto* boiteJauges = new QGroupBox("Jauges");
    auto* jauges = new QGridLayout(boiteJauges);
    jauges->addWidget(jauge(boiteJauges, "UFL linéaire", TGrapheMeterAspect::Lineaire, TGrapheMeterScale::Standard, "47.5"), 0, 0);
    auto* log = jauge(boiteJauges, "PDIE logarithmique", TGrapheMeterAspect::Lineaire, TGrapheMeterScale::Logarithmique, "650");
    log->SetData_Carence("10");
    log->SetData_NormaleMin("60");
    log->SetData_Recommandation("200");
    log->SetData_NormaleMax("400");
    log->SetData_Toxicite("800");
    log->SetData_AxeMax("3000");
    log->SetFormatDonnees("0");
    jauges->addWidget(log, 0, 1);
    auto* sansValeur = jauge(boiteJauges, "Sans valeur", TGrapheMeterAspect::Lineaire, TGrapheMeterScale::Standard, "");
    sansValeur->SetAlignementTitre(TAlignementTitre::AGauche);
    jauges->addWidget(sansValeur, 1, 0);
    auto* impossible = jauge(boiteJauges, "Axe impossible", TGrapheMeterAspect::Lineaire, TGrapheMeterScale::Standard, "5");
    impossible->SetData_AxeMax("0");
    jauges->addWidget(impossible, 1, 1);
    jauges->addWidget(jauge(boiteJauges, "Calcium circulaire", TGrapheMeterAspect::Circulaire, TGrapheMeterScale::Standard, "12"), 2, 0);
    auto* formule = new TFormuleGrapheMeter(boiteJauges);
    formule->SetTitre("Formule, circulaire log");
    formule->SetAspect(TGrapheMeterAspect::Circulaire);
    formule->SetEchelle(TGrapheMeterScale::Logarithmique);
    formule->SetBorderStyle(TBevelStyle::Raised);
    formule->SetFormule_AxeMin("0");
    formule->SetFormule_Carence("10");
    formule->SetFormule_NormaleMin("25");
    formule->SetFormule_NormaleMax("200");
    formule->SetFormule_Toxicite("400");
    formule->SetFormule_AxeMax("1000");
    formule->SetFormule_Valeur("150");
    formule->setFixedSize(300, 200);
    jauges->addWidget(formule, 2, 1);
    principal->addWidget(boiteJauges);

    // The print image of the first gauge, as the print-outs get it.
    auto* boiteImage = new QGroupBox("Image d'impression (700 x 100)");
    auto* li = new QHBoxLayout(boiteImage);
    auto* image = new QLabel;
    auto* pourImage = jauge(&fenetre, "UFL", TGrapheMeterAspect::Circulaire, TGrapheMeterScale::Standard, "47.5");
    pourImage->hide();
    const QImage bitmap = pourImage->CreerBitmap();
    image->setPixmap(QPixmap::fromImage(bitmap));
    image->setFrameStyle(QFrame::Box);
    li->addWidget(image);
    li->addStretch();
    principal->addWidget(boiteImage);

    // Result panels.
    auto* boitePanneaux = new QGroupBox("Synthèse");
    boitePanneaux->setFixedHeight(110);
    auto* hote = new QWidget(boitePanneaux);
    auto* lp = new QVBoxLayout(boitePanneaux);
    lp->addWidget(hote);
    auto* conteneur = new TMvrPanelAutoAlign(hote);
    const char* resultats[][2] = {{"UFL", "21.4"}, {"PDIN", "2 150"}, {"PDIE", "2 080"}, {"UEL", "17.9"},
                                  {"Lait permis", "32.5"}, {"Coût", "3.12 €"}, {"MS totale", "21.3"},
                                  {"Ca", "142"}, {"P", "88"}};
    for (const auto& r : resultats) {
        auto* p = new TMvrPanelResultat(conteneur);
        p->SetCritereResultat(QString::fromUtf8(r[0]));
        p->SetCritereValeur(QString::fromUtf8(r[1]));
    }
    principal->addWidget(boitePanneaux);

    fenetre.resize(1000, 1000);
    fenetre.show();
    conteneur->AlignerPanneaux();
    if (!shot.empty()) {
        QTimer::singleShot(2500, [&] {
            const bool ok = fenetre.grab().toImage().save(QString::fromStdString(shot))
                            && bitmap.save(QString::fromStdString(shot + ".print.png"));
            std::cout << (ok ? "saved " : "could not save ") << shot << "\n";
            app.quit();
        });
    }
    return app.exec();
}
