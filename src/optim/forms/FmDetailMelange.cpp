#include "optim/forms/FmDetailMelange.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "ration/CouleursLignes.h"
#include "ration/forms/PeintureLignes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

struct Page {
    const char* titre;
    std::vector<const char*> codes;
};

// The five pages and the criteria each shows.
const std::vector<Page>& pages()
{
    static const std::vector<Page> p = {
        {"Critères de calcul", {"UEL", "UEB", "UEM", "UFL", "UFV", "PDIN", "PDIE", "PDIA", "MAT"}},
        {"Critères d'analyse",
         {"AG", "LYSDI", "METDI", "AMIDTOT", "SUCRE", "IFIB", "LC", "CELLBRUTE", "LIGNINE", "NDF"}},
        {"Minéraux et vitamines",
         {"CATOT", "PTOT", "MGTOT", "NATOT", "CLTOT", "KTOT", "S", "CADIG", "PDIG", "MGDIG", "NADIG", "CLDIG",
          "KDIG", "CACAR", "PCAR", "MGCAR", "NACAR", "CLCAR", "KCAR", "BIOPH", "ZN", "CU", "SE", "I", "CO", "MN",
          "FE", "MO", "VITA", "VITD", "VITE", "VITB1", "MM"}},
        {"%M3%QP3", {"COUT1", "COUT2", "COUT3"}},
        {"Autres données", {}},
    };
    return p;
}

// A criterion's name and unit as the line grids title it, on one line.
QString libelleCritere(const std::string& code)
{
    QString t;
    if (RatApp && Traductor) {
        const auto& champs = RatApp->ChampsAliment;
        const auto it = std::find(champs.begin(), champs.end(), code);
        if (it != champs.end())
            t = QString::fromStdString(Traductor->Traduire(304000 + int(it - champs.begin())));
    }
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t = t.simplified();
    if (t.isEmpty())
        t = QString::fromStdString(code);
    // The fill values of a mix are estimates (see the note below the pages).
    if (code == "UEL" || code == "UEB") {
        const int espace = t.indexOf(QLatin1Char(' '));
        t.insert(espace < 0 ? int(t.size()) : espace, QLatin1Char('*'));
    }
    return t;
}

QLineEdit* nouvelleEdition(QWidget* parent, const std::string& nom)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromStdString(nom));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(80);
    return e;
}

void colorer(QLineEdit* e, const QColor& c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

} // namespace

TFmDetailMelange::TFmDetailMelange(QWidget* parent) : TFmModale(parent)
{
    setObjectName(QStringLiteral("FmDetailMelange"));
    setWindowTitle(QString::fromUtf8("Détail du mélange"));
    auto* racine = new QVBoxLayout(this);

    auto* haut = new QHBoxLayout;
    auto* lbNom = new QLabel(QStringLiteral("Nom"), this);
    lbNom->setObjectName(QStringLiteral("LabelNom"));
    EditNom = nouvelleEdition(this, "EditNom");
    EditNom->setAlignment(Qt::AlignLeft);
    EditNom->setFixedWidth(220);
    auto* lbPMS = new QLabel(libelleCritere("PMS"), this);
    lbPMS->setObjectName(QStringLiteral("LabelPMS"));
    EditPMS = nouvelleEdition(this, "EditPMS");
    haut->addWidget(lbNom);
    haut->addWidget(EditNom);
    haut->addSpacing(16);
    haut->addWidget(lbPMS);
    haut->addWidget(EditPMS);
    haut->addStretch(1);
    racine->addLayout(haut);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    racine->addWidget(PageControl, 1);
    for (const Page& p : pages()) {
        auto* onglet = new QWidget(PageControl);
        auto* grille = new QGridLayout(onglet);
        grille->setHorizontalSpacing(8);
        const int paires = 3; // label and edit pairs per row
        int i = 0;
        for (const char* c : p.codes) {
            const std::string code = c;
            auto* l = new QLabel(libelleCritere(code), onglet);
            l->setObjectName(QString::fromStdString("Label" + code));
            QLineEdit* e = nouvelleEdition(onglet, "Edit" + code);
            grille->addWidget(l, i / paires, 2 * (i % paires));
            grille->addWidget(e, i / paires, 2 * (i % paires) + 1);
            ++i;
        }
        if (p.codes.empty()) {
            // The free values, with their names and units.
            for (int n = 1; n <= 15; ++n) {
                const std::string s = std::to_string(n);
                auto* l = new QLabel(onglet);
                l->setObjectName(QString::fromStdString("lbVal" + s));
                QLineEdit* e = nouvelleEdition(onglet, "EditVAL" + s);
                auto* u = new QLabel(onglet);
                u->setObjectName(QString::fromStdString("lbUnitVal" + s));
                const int ligne = (n - 1) % 8, colonne = (n - 1) / 8;
                grille->addWidget(l, ligne, 3 * colonne);
                grille->addWidget(e, ligne, 3 * colonne + 1);
                grille->addWidget(u, ligne, 3 * colonne + 2);
            }
        }
        grille->setRowStretch(grille->rowCount(), 1);
        grille->setColumnStretch(grille->columnCount(), 1);
        PageControl->addTab(onglet, QString::fromStdString(RemplacerSymbolesMonnaie(p.titre)));
    }

    auto* bas = new QHBoxLayout;
    auto* note = new QLabel(QString::fromUtf8("* Valeurs non garanties, données à titre indicatif"), this);
    note->setObjectName(QStringLiteral("LabelNote"));
    BitBtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer->setDefault(true);
    bas->addWidget(note, 1);
    bas->addWidget(BitBtnFermer);
    racine->addLayout(bas);
    connect(BitBtnFermer, &QPushButton::clicked, this, [this] { BitBtnFermerClick(); });

    FormCreate();
}

void TFmDetailMelange::FormCreate()
{
    TFmModale::FormCreate();
    // Each criterion edit in the colour of its family; the others as read-only fields.
    const QColor face = palette().color(QPalette::Button);
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        const std::string nom = e->objectName().toStdString();
        if (nom.rfind("Edit", 0) != 0 || nom == "EditNom")
            continue;
        const auto c = CouleurGroupeColonne("DRA_" + nom.substr(4));
        colorer(e, c ? QCouleur(*c) : face);
    }
    colorer(EditNom, face);
    for (int n = 1; n <= 15; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const std::string s = std::to_string(n);
        if (auto* l = findChild<QLabel*>(QString::fromStdString("lbVal" + s)))
            l->setText(QString::fromStdString(RatApp && i < RatApp->LibellesValeurs.size() ? RatApp->LibellesValeurs[i]
                                                                                           : "Valeur " + s));
        if (auto* u = findChild<QLabel*>(QString::fromStdString("lbUnitVal" + s)))
            u->setText(QString::fromStdString(
                (RatApp && i < RatApp->UnitesValeurs.size() ? RatApp->UnitesValeurs[i] : std::string()) + "/kg"));
    }
}

QLineEdit* TFmDetailMelange::Edit(const std::string& Nom) const
{
    return findChild<QLineEdit*>(QString::fromStdString(Nom));
}

QLabel* TFmDetailMelange::Label(const std::string& Nom) const
{
    return findChild<QLabel*>(QString::fromStdString(Nom));
}

void TFmDetailMelange::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFmDetailMelange::FormShow()
{
    // The name in the colour of a forage when the mix has a fill value, else of a concentrate.
    QLineEdit* uel = Edit("EditUEL");
    QLineEdit* ufl = Edit("EditUFL");
    if (uel && !uel->text().isEmpty())
        colorer(EditNom, QCouleur(*CouleurCategorieLigne("33000")));
    else if (ufl && !ufl->text().isEmpty())
        colorer(EditNom, QCouleur(*CouleurCategorieLigne("33001")));
}

void TFmDetailMelange::BitBtnFermerClick() { close(); }
