#include "feeds/forms/PagesCompositionAliment.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/UnitePrix.h"
#include "core/forms/TexteQt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

struct Libelle {
    const char* champ; // without prefix
    int id;
};

} // namespace

void AfficherUnitesPrix(const PagesCompositionAliment& Pages, bool Fourrage)
{
    for (std::size_t k = 0; k < Pages.lbUnitCout.size(); ++k)
        Pages.lbUnitCout[k]->setText(QString::fromStdString(UnitePrixAliment(int(k) + 1, Fourrage)));
}

PagesCompositionAliment ConstruirePagesComposition(
    QTabWidget* Pages, const std::string& Prefixe, const PageComposition (&Noms)[5],
    const std::function<QLineEdit*(QWidget*, const std::string&)>& Lier)
{
    PagesCompositionAliment p;
    int numero = 0;
    auto page = [&] {
        auto* w = new QWidget(Pages);
        w->setObjectName(Noms[numero].nom);
        Pages->addTab(w, TexteQt(Noms[numero].texte));
        ++numero;
        return w;
    };
    auto etiquette = [](const char* nom, const QString& texte, QWidget* parent) {
        auto* l = new QLabel(texte, parent);
        l->setObjectName(nom);
        return l;
    };
    // Two label-and-edit pairs a row.
    auto formulaire = [&](QWidget* w, std::initializer_list<Libelle> champs) {
        auto* g = new QGridLayout(w);
        int i = 0;
        for (const Libelle& l : champs) {
            g->addWidget(new QLabel(TexteQt(l.id), w), i / 2, (i % 2) * 2);
            g->addWidget(Lier(w, Prefixe + l.champ), i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        return g;
    };

    QWidget* principal = page();
    QGridLayout* gp = formulaire(principal, {{"UEL", 24006}, {"UEB", 24007}, {"UEM", 24008}, {"UFL", 24009},
                                             {"UFV", 24010}, {"PDIN", 24012}, {"PDIE", 24013}, {"PDIA", 24014},
                                             {"MAT", 24011}});
    p.lbkgMS = etiquette("lbkgMS", TexteQt(10009), principal);
    p.lbkgMB = etiquette("lbkgMB", TexteQt(10008), principal);
    gp->addWidget(p.lbkgMS, 6, 0, 1, 4);
    gp->addWidget(p.lbkgMB, 7, 0, 1, 4);
    gp->setRowStretch(8, 1);

    QWidget* analyses = page();
    QGridLayout* ga = formulaire(analyses, {{"LYSDI", 24047}, {"METDI", 24048}, {"AG", 24026}, {"AMIDTOT", 24035},
                                            {"SUCRE", 24039}, {"IFIB", 24016}, {"LC", 24017}, {"CELLBRUTE", 24018},
                                            {"LIGNINE", 24019}, {"NDF", 24020}});
    p.btCalcIFIB = new QPushButton(TexteQt(26000), analyses);
    p.btCalcIFIB->setObjectName("btCalcIFIB");
    p.btCalcIFIB->setAutoDefault(false);
    ga->addWidget(p.btCalcIFIB, 6, 0, 1, 2);
    ga->setRowStretch(7, 1);

    // Minerals: a row per element, total, coefficient and absorbable amount; then the rest.
    QWidget* mineraux = page();
    auto* gm = new QGridLayout(mineraux);
    gm->addWidget(new QLabel(TexteQt(24056), mineraux), 0, 1);
    gm->addWidget(new QLabel(TexteQt(24057), mineraux), 0, 2);
    gm->addWidget(new QLabel(TexteQt(24058), mineraux), 0, 3);
    const Libelle elements[] = {{"CA", 24059}, {"P", 24060}, {"MG", 24061}, {"NA", 24062}, {"CL", 24063}, {"K", 24064}};
    int rang = 1;
    for (const Libelle& l : elements) {
        gm->addWidget(new QLabel(TexteQt(l.id), mineraux), rang, 0);
        int col = 1;
        for (const char* suffixe : {"TOT", "CAR", "DIG"})
            gm->addWidget(Lier(mineraux, Prefixe + l.champ + suffixe), rang, col++);
        ++rang;
    }
    const Libelle autres[] = {{"S", 24065},  {"MM", 24066}, {"BIOPH", 24067}, {"ZN", 24068},   {"CU", 24069},
                              {"SE", 24070}, {"I", 24071},  {"CO", 24072},    {"MN", 24073},   {"FE", 24074},
                              {"MO", 24075}, {"VITA", 24076}, {"VITB1", 24077}, {"VITD", 24078}, {"VITE", 24079}};
    int i = 0;
    for (const Libelle& l : autres) {
        gm->addWidget(new QLabel(TexteQt(l.id), mineraux), rang + i / 2, (i % 2) * 2);
        gm->addWidget(Lier(mineraux, Prefixe + l.champ), rang + i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    gm->setRowStretch(rang + i / 2 + 1, 1);

    QWidget* cout = page();
    p.grilleCout = new QGridLayout(cout);
    QGridLayout* gc = p.grilleCout;
    gc->addWidget(new QLabel(TexteQt(24090), cout), 0, 0);
    for (int k = 1; k <= 3; ++k) {
        gc->addWidget(Lier(cout, Prefixe + "COUT" + std::to_string(k)), 0, k);
        QLabel* unite = etiquette("", QString(), cout);
        unite->setObjectName(QStringLiteral("lbUnitCout%1").arg(k));
        p.lbUnitCout.push_back(unite);
        gc->addWidget(unite, 1, k);
    }
    AfficherUnitesPrix(p, false);
    p.lbType = etiquette("lbType", TexteQt(24092), cout);
    gc->addWidget(p.lbType, 2, 0);
    p.cbEditType = new QComboBox(cout);
    p.cbEditType->setObjectName("cbEditType");
    gc->addWidget(p.cbEditType, 2, 1, 1, 3);
    p.lbTypeSpe = etiquette("lbTypeSpe", TexteQt(24093), cout);
    gc->addWidget(p.lbTypeSpe, 3, 0);
    p.cbEditTypeSpe = new QComboBox(cout);
    p.cbEditTypeSpe->setObjectName("cbEditTypeSpe");
    gc->addWidget(p.cbEditTypeSpe, 3, 1, 1, 3);

    // The free values, named and with their units as the application loaded them.
    QWidget* valeurs = page();
    auto* gv = new QGridLayout(valeurs);
    for (int n = 1; n <= 15; ++n) {
        const int r = (n - 1) % 8, c = ((n - 1) / 8) * 3;
        const auto k = std::size_t(n - 1);
        QLabel* libelle = etiquette("", QString::number(n), valeurs);
        libelle->setObjectName(QStringLiteral("lbVal%1").arg(n));
        QLabel* unite = etiquette("", QString(), valeurs);
        unite->setObjectName(QStringLiteral("lbUnitVal%1").arg(n));
        if (RatApp && k < RatApp->LibellesValeurs.size())
            libelle->setText(QString::fromStdString(RatApp->LibellesValeurs[k]));
        if (RatApp && k < RatApp->UnitesValeurs.size())
            unite->setText(QString::fromStdString(RatApp->UnitesValeurs[k]) + "/kg");
        p.lbVal.push_back(libelle);
        p.lbUnitVal.push_back(unite);
        gv->addWidget(libelle, r, c);
        gv->addWidget(Lier(valeurs, Prefixe + "VAL" + std::to_string(n)), r, c + 1);
        gv->addWidget(unite, r, c + 2);
    }
    gv->setRowStretch(8, 1);
    return p;
}
