#include "ration/forms/FmDetailAliment.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/forms/TexteQt.h"
#include "feeds/forms/FmCalcIfib.h"
#include "feeds/forms/GrilleAliments.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DetailLigneAliment.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

struct Libelle {
    const char* champ;
    int id;
};

QString traduireCode(const std::string& code)
{
    return QString::fromStdString(Traductor ? Traductor->TraduireTexte(code) : code);
}

void fond(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

const QColor kCouleurCarte(255, 204, 153);

} // namespace

TFmDetailAliment::TFmDetailAliment(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmDetailAliment");
    setWindowTitle(QStringLiteral("Détail de l'aliment de la ration"));
    m_table = DmRation ? DmRation->RatFichierDetailRation.get() : nullptr;
    const bool ligne = m_table && m_table->active() && !m_table->isEmpty();
    m_lectureSeule = ligne && m_table->fieldByName("DRA_READONLY").asBoolean();
    m_carte = ligne && m_table->fieldByName("DRA_TYPE1LIGNE").asInteger() == 4;

    auto* racine = new QVBoxLayout(this);
    pnAlimentOK = new QWidget(this);
    pnAlimentOK->setObjectName("pnAlimentOK");
    auto* ok = new QVBoxLayout(pnAlimentOK);
    ok->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(pnAlimentOK, 1);
    pnAucunAliment = new QLabel(TexteQt(31023), this);
    pnAucunAliment->setObjectName("pnAucunAliment");
    static_cast<QLabel*>(pnAucunAliment)->setAlignment(Qt::AlignCenter);
    racine->addWidget(pnAucunAliment, 1);

    // Head: number, name and dry matter; a custom-feed head shows its name and ">>>" instead.
    auto* tete = new QHBoxLayout;
    tete->addWidget(new QLabel(TexteQt(24002), pnAlimentOK));
    QLineEdit* numero = Lier(pnAlimentOK, "DRA_NOALI");
    numero->setObjectName("DbNumero");
    tete->addWidget(numero, 1);
    edNumCarte = new QLineEdit(pnAlimentOK);
    edNumCarte->setObjectName("edNumCarte");
    edNumCarte->setReadOnly(true);
    tete->addWidget(edNumCarte, 1);
    tete->addWidget(new QLabel(TexteQt(24003), pnAlimentOK));
    QLineEdit* nom = Lier(pnAlimentOK, "DRA_NOM");
    nom->setObjectName("dbNom");
    tete->addWidget(nom, 4);
    edAlimCarte = new QLineEdit(pnAlimentOK);
    edAlimCarte->setObjectName("edAlimCarte");
    edAlimCarte->setReadOnly(true);
    tete->addWidget(edAlimCarte, 4);
    tete->addWidget(new QLabel(TexteQt(24004), pnAlimentOK));
    tete->addWidget(Lier(pnAlimentOK, "DRA_PMS"), 1);
    ok->addLayout(tete);

    PageControl = new QTabWidget(pnAlimentOK);
    PageControl->setObjectName("PageControl");
    ok->addWidget(PageControl, 1);
    auto page = [this](const char* nom, const char* legende) {
        auto* w = new QWidget(PageControl);
        w->setObjectName(nom);
        PageControl->addTab(w, QString::fromUtf8(legende));
        return w;
    };
    auto formulaire = [this](QWidget* w, std::initializer_list<Libelle> champs) {
        auto* g = new QGridLayout(w);
        int i = 0;
        for (const Libelle& l : champs) {
            const int rang = i / 2, col = (i % 2) * 2;
            g->addWidget(new QLabel(TexteQt(l.id), w), rang, col);
            g->addWidget(Lier(w, l.champ), rang, col + 1);
            ++i;
        }
        return g;
    };

    QWidget* calcul = page("MainTabSheet", "Critères de calcul");
    QGridLayout* gp = formulaire(calcul, {{"DRA_UEL", 24006}, {"DRA_UEB", 24007}, {"DRA_UEM", 24008},
                                          {"DRA_UFL", 24009}, {"DRA_UFV", 24010}, {"DRA_PDIN", 24012},
                                          {"DRA_PDIE", 24013}, {"DRA_PDIA", 24014}, {"DRA_MAT", 24011}});
    lbkgMS = new QLabel(TexteQt(10009), calcul);
    lbkgMS->setObjectName("lbkgMS");
    lbkgMB = new QLabel(TexteQt(10008), calcul);
    lbkgMB->setObjectName("lbkgMB");
    gp->addWidget(lbkgMS, 6, 0, 1, 4);
    gp->addWidget(lbkgMB, 7, 0, 1, 4);
    gp->setRowStretch(8, 1);

    QWidget* analyse = page("TabSheet3", "Critères d'analyse");
    QGridLayout* ga = formulaire(analyse, {{"DRA_LYSDI", 24047}, {"DRA_METDI", 24048}, {"DRA_AG", 24026},
                                           {"DRA_AMIDTOT", 24035}, {"DRA_SUCRE", 24039}, {"DRA_IFIB", 24016},
                                           {"DRA_LC", 24017}, {"DRA_CELLBRUTE", 24018}, {"DRA_LIGNINE", 24019},
                                           {"DRA_NDF", 24020}});
    btCalcIFIB = new QPushButton(TexteQt(26000), analyse);
    btCalcIFIB->setObjectName("btCalcIFIB");
    btCalcIFIB->setAutoDefault(false);
    ga->addWidget(btCalcIFIB, 6, 0, 1, 2);
    ga->setRowStretch(7, 1);
    connect(btCalcIFIB, &QPushButton::clicked, this, &TFmDetailAliment::btCalcIFIBPectClick);

    // Minerals: total, coefficient and absorbable amount of each major element, then the rest.
    QWidget* mineraux = page("TabSheet4", "Minéraux - Vitamines");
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
            gm->addWidget(Lier(mineraux, std::string("DRA_") + l.champ + suffixe), rang, col++);
        ++rang;
    }
    const Libelle autres[] = {{"DRA_S", 24065},    {"DRA_MM", 24066},   {"DRA_BIOPH", 24067}, {"DRA_ZN", 24068},
                              {"DRA_CU", 24069},   {"DRA_SE", 24070},   {"DRA_I", 24071},     {"DRA_CO", 24072},
                              {"DRA_MN", 24073},   {"DRA_FE", 24074},   {"DRA_MO", 24075},    {"DRA_VITA", 24076},
                              {"DRA_VITB1", 24077}, {"DRA_VITD", 24078}, {"DRA_VITE", 24079}};
    int i = 0;
    for (const Libelle& l : autres) {
        gm->addWidget(new QLabel(TexteQt(l.id), mineraux), rang + i / 2, (i % 2) * 2);
        gm->addWidget(Lier(mineraux, l.champ), rang + i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    gm->setRowStretch(rang + i / 2 + 1, 1);

    QWidget* cout = page("TabSheet5", "Coût et description");
    auto* gc = new QGridLayout(cout);
    gc->addWidget(new QLabel(TexteQt(24090), cout), 0, 0);
    for (int k = 1; k <= 3; ++k)
        gc->addWidget(Lier(cout, "DRA_COUT" + std::to_string(k)), 0, k);
    lbType = new QLabel(TexteQt(24092), cout);
    lbType->setObjectName("lbType");
    gc->addWidget(lbType, 1, 0);
    cbEditType = new QComboBox(cout);
    cbEditType->setObjectName("cbEditType");
    gc->addWidget(cbEditType, 1, 1, 1, 3);
    lbTypeSpe = new QLabel(TexteQt(24093), cout);
    lbTypeSpe->setObjectName("lbTypeSpe");
    gc->addWidget(lbTypeSpe, 2, 0);
    cbEditTypeSpe = new QComboBox(cout);
    cbEditTypeSpe->setObjectName("cbEditTypeSpe");
    gc->addWidget(cbEditTypeSpe, 2, 1, 1, 3);
    gc->setRowStretch(3, 1);
    connect(cbEditType, &QComboBox::activated, this, &TFmDetailAliment::cbEditTypeChange);
    connect(cbEditTypeSpe, &QComboBox::activated, this, &TFmDetailAliment::cbEditTypeSpeChange);

    QWidget* valeurs = page("TabSheet1", "Autres données");
    auto* gv = new QGridLayout(valeurs);
    for (int n = 1; n <= 15; ++n) {
        const int r = (n - 1) % 8, c = ((n - 1) / 8) * 3;
        auto* libelle = new QLabel(valeurs);
        libelle->setObjectName(QStringLiteral("lbVal%1").arg(n));
        auto* unite = new QLabel(valeurs);
        unite->setObjectName(QStringLiteral("lbUnitVal%1").arg(n));
        if (RatApp && std::size_t(n) <= RatApp->LibellesValeurs.size())
            libelle->setText(QString::fromStdString(RatApp->LibellesValeurs[std::size_t(n - 1)]));
        if (RatApp && std::size_t(n) <= RatApp->UnitesValeurs.size())
            unite->setText(QString::fromStdString(RatApp->UnitesValeurs[std::size_t(n - 1)]) + "/kg");
        lbVal.push_back(libelle);
        lbUnitVal.push_back(unite);
        gv->addWidget(libelle, r, c);
        gv->addWidget(Lier(valeurs, "DRA_VAL" + std::to_string(n)), r, c + 1);
        gv->addWidget(unite, r, c + 2);
    }
    gv->setRowStretch(8, 1);

    auto* bas = new QHBoxLayout;
    bas->addStretch();
    BitBtnFermer = new QPushButton(TexteSansRaccourci(100127), this);
    BitBtnFermer->setObjectName("BitBtnFermer");
    BitBtnFermer->setAutoDefault(false);
    bas->addWidget(BitBtnFermer);
    racine->addLayout(bas);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QWidget::close);

    FormCreate();

    // Read-only rules, then each edit in the colour of its nutrient group.
    for (const Lien& l : m_liens) {
        if (ChampDetailLigneLectureSeule(l.champ, m_lectureSeule, m_carte))
            l.edition->setReadOnly(true);
        const int bloc = BlocValeursLigne(l.champ);
        if (bloc >= 0)
            fond(l.edition, CouleurBlocAliment(bloc));
    }
    lbType->setVisible(!m_carte);
    lbTypeSpe->setVisible(!m_carte);
    cbEditType->setVisible(!m_carte);
    cbEditTypeSpe->setVisible(!m_carte);
    cbEditType->setEnabled(!m_lectureSeule);
    cbEditTypeSpe->setEnabled(!m_lectureSeule);
    const bool avecAliment = ligne && !m_table->fieldByName("DRA_NOALI").isNull();
    pnAlimentOK->setVisible(avecAliment || m_carte);
    pnAucunAliment->setVisible(!(avecAliment || m_carte));
    if (m_carte) {
        edAlimCarte->setText(QString::fromStdString(m_table->fieldByName("DRA_NOM").asString()));
        edNumCarte->setText(QStringLiteral(">>>"));
        fond(edAlimCarte, kCouleurCarte);
        fond(edNumCarte, kCouleurCarte);
        for (QWidget* w : {static_cast<QWidget*>(nom), static_cast<QWidget*>(numero), static_cast<QWidget*>(lbkgMS),
                           static_cast<QWidget*>(lbkgMB), static_cast<QWidget*>(btCalcIFIB)})
            w->hide();
    } else {
        edAlimCarte->hide();
        edNumCarte->hide();
        for (auto code : CodesCategorieAliment)
            cbEditType->addItem(traduireCode(std::string(code)));
    }
    if (m_table)
        m_table->addObserver(this);
    Charger();
    resize(720, 440);
}

TFmDetailAliment::~TFmDetailAliment()
{
    if (m_table)
        m_table->removeObserver(this);
}

QLineEdit* TFmDetailAliment::Lier(QWidget* parent, const std::string& champ)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromStdString("dbe" + champ));
    m_liens.push_back({e, champ});
    if (!m_table || m_table->fieldIndex(champ) < 0) {
        e->setEnabled(false);
        return e;
    }
    if (m_table->fieldByName(champ).kind() != vx::FieldKind::Data)
        e->setReadOnly(true);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { Ecrire(e); });
    e->installEventFilter(this);
    return e;
}

QLineEdit* TFmDetailAliment::Edition(const std::string& champ) const
{
    for (const Lien& l : m_liens)
        if (l.champ == champ)
            return l.edition;
    return nullptr;
}

void TFmDetailAliment::Charger()
{
    const bool actif = m_table && m_table->active() && !m_table->isEmpty();
    for (const Lien& l : m_liens) {
        if (!m_table || m_table->fieldIndex(l.champ) < 0 || (l.edition->hasFocus() && l.edition->isModified()))
            continue;
        const QSignalBlocker b(l.edition);
        const vx::Field& f = m_table->fieldByName(l.champ);
        l.edition->setText(actif && !f.isNull() ? QString::fromStdString(f.displayText()) : QString());
        l.edition->setModified(false);
    }
}

bool TFmDetailAliment::Ecrire(QLineEdit* e)
{
    if (!m_table || !m_table->active() || m_table->isEmpty() || e->isReadOnly())
        return false;
    std::string champ;
    for (const Lien& l : m_liens)
        if (l.edition == e)
            champ = l.champ;
    vx::Field* f = m_table->findField(champ);
    if (!f)
        return false;
    const std::string texte = e->text().trimmed().toStdString();
    if (texte == (f->isNull() ? std::string() : f->displayText())) {
        e->setModified(false);
        return true;
    }
    bool ok = false;
    try {
        if (m_table->isEditing() || m_table->edit())
            ok = texte.empty() ? f->clear() : f->setAsString(texte);
    } catch (const vx::AbortOperation&) {
        // The line's validation refused the value and has told the user why.
        ok = false;
    } catch (const std::exception& ex) {
        vx::ui::ui().message(ex.what(), vx::ui::Error, vx::ui::ButtonOk);
        ok = false;
    }
    e->setModified(false);
    Charger();
    return ok;
}

void TFmDetailAliment::EcrireChamp(const char* champ, const std::string& valeur)
{
    if (!m_table || !m_table->active() || m_table->isEmpty())
        return;
    m_ecriture = true;
    try {
        if (m_table->isEditing() || m_table->edit())
            m_table->fieldByName(champ).setAsString(valeur);
    } catch (const vx::AbortOperation&) {
    } catch (const std::exception& ex) {
        vx::ui::ui().message(ex.what(), vx::ui::Error, vx::ui::ButtonOk);
    }
    m_ecriture = false;
}

void TFmDetailAliment::SynchroniserTypes(bool Corriger)
{
    if (m_carte || !m_table || !m_table->active() || m_table->isEmpty())
        return;
    const int index = IndexCategorieLigne(m_table->fieldByName("DRA_TYPE").asString());
    const QSignalBlocker b1(cbEditType), b2(cbEditTypeSpe);
    cbEditType->setCurrentIndex(index);
    m_codesSousTypes = SousTypesCategorie(index);
    cbEditTypeSpe->clear();
    for (const std::string& code : m_codesSousTypes)
        cbEditTypeSpe->addItem(traduireCode(code));
    QColor couleur = palette().color(QPalette::Base);
    if (index == 0 || index == 1)
        couleur = CouleurCategorieAliment(std::string(CodesCategorieAliment[std::size_t(index)]));
    for (const char* champ : {"DRA_NOALI", "DRA_NOM"})
        if (QLineEdit* e = Edition(champ))
            fond(e, couleur);
    // Forage values are given per kg of dry matter, the others per kg as fed.
    lbkgMS->setVisible(index == 0);
    lbkgMB->setVisible(index != 0);
    int spe = IndexSousType(m_codesSousTypes, m_table->fieldByName("DRA_TYPSPE").asString());
    if (spe < 0 && Corriger && !m_codesSousTypes.empty()) {
        // The user's new type does not offer the old sub-type: its first one replaces it.
        EcrireChamp("DRA_TYPSPE", m_codesSousTypes.front());
        spe = IndexSousType(m_codesSousTypes, m_table->fieldByName("DRA_TYPSPE").asString());
    }
    // Shown, a sub-type the type does not offer stays unselected and unchanged.
    cbEditTypeSpe->setCurrentIndex(spe);
    btCalcIFIB->setVisible(index == 0);
}

void TFmDetailAliment::cbEditTypeChange(int index)
{
    if (m_lectureSeule || index < 0 || index >= int(CodesCategorieAliment.size()))
        return;
    EcrireChamp("DRA_TYPE", std::string(CodesCategorieAliment[std::size_t(index)]));
    SynchroniserTypes(true);
    Charger();
}

void TFmDetailAliment::cbEditTypeSpeChange(int index)
{
    if (m_lectureSeule || index < 0 || index >= int(m_codesSousTypes.size()))
        return;
    EcrireChamp("DRA_TYPSPE", m_codesSousTypes[std::size_t(index)]);
    Charger();
}

void TFmDetailAliment::btCalcIFIBPectClick()
{
    if (!m_table || !m_table->active() || m_table->isEmpty())
        return;
    TFmCalcIfib calculateur(*m_table, this);
    // On the stack: exec must not free it.
    calculateur.setAttribute(Qt::WA_DeleteOnClose, false);
    calculateur.exec();
}

void TFmDetailAliment::dataChanged(vx::Dataset&, vx::DataChange, const vx::Field*)
{
    if (!m_ecriture)
        Charger();
}

void TFmDetailAliment::datasetDestroyed(vx::Dataset&)
{
    m_table = nullptr;
}

void TFmDetailAliment::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    SynchroniserTypes(false);
}

bool TFmDetailAliment::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TFmModale::eventFilter(watched, event);
    auto* e = qobject_cast<QLineEdit*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    if (!e)
        return TFmModale::eventFilter(watched, event);
    // Enter writes the value and moves on to the next control.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Ecrire(e);
        focusNextChild();
        return true;
    }
    // In a number, either decimal point is typed as the machine's one.
    const QString t = k->text();
    if (!e->isReadOnly() && (t == "." || t == ",")) {
        std::string champ;
        for (const Lien& l : m_liens)
            if (l.edition == e)
                champ = l.champ;
        const vx::Field* f = m_table ? m_table->findField(champ) : nullptr;
        const QChar separateur = QChar::fromLatin1(vx::FormatSettings::decimalSeparator());
        if (f && f->isNumeric() && t != QString(separateur)) {
            e->insert(QString(separateur));
            return true;
        }
    }
    return TFmModale::eventFilter(watched, event);
}

void TFmDetailAliment::reject()
{
    // Esc, the close button and the title bar: the typed values stay in the
    // line, posted so that the ration holds them (and is marked modified).
    if (QWidget* f = focusWidget())
        if (auto* e = qobject_cast<QLineEdit*>(f); e && e->isModified())
            Ecrire(e);
    // A post the line's rules refuse leaves the line being edited, as the grid shows.
    if (m_table && m_table->isEditing())
        m_table->post();
    TFmModale::reject();
}
