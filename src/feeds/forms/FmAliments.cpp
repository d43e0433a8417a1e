#include "feeds/forms/FmAliments.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/ListeAlimentsOutils.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmCalcIfib.h"
#include "feeds/forms/FmListeAliments.h"
#include "feeds/forms/GrilleAliments.h"
#include "feeds/forms/PagesCompositionAliment.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/UiPort.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <tuple>

namespace {

bool droit(TDroitUtilisateur d)
{
    return RatApp && RatApp->Utilisateur && RatApp->Utilisateur->Droit(d);
}

QString traduireCode(const std::string& code)
{
    return QString::fromStdString(Traductor ? Traductor->TraduireTexte(code) : code);
}

struct Libelle {
    const char* champ;
    int id;
};

} // namespace

TFmAliments::TFmAliments(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmAliments");
    m_table = DmAliments ? DmAliments->RatFichierAliment.get() : nullptr;
    auto* racine = new QVBoxLayout(this);

    // Head.
    auto* tete = new QHBoxLayout;
    const Libelle enTete[] = {{"ALI_NO", 24002}, {"ALI_NOM", 24003}, {"ALI_PMS", 24004}};
    for (const Libelle& l : enTete) {
        tete->addWidget(new QLabel(TexteQt(l.id), this));
        QLineEdit* e = Lier(this, l.champ);
        tete->addWidget(e, std::string(l.champ) == "ALI_NOM" ? 3 : 1);
    }
    racine->addLayout(tete);

    Pages = new QTabWidget(this);
    racine->addWidget(Pages, 1);
    static const PageComposition noms[5] = {
        {"MainTabSheet", 24005}, {"tsAnalysis", 24023}, {"tsMineraux", 24055}, {"tsCoutDescr", 24089}, {"tsOthers", 24096}};
    const PagesCompositionAliment pages = ConstruirePagesComposition(
        Pages, "ALI_", noms, [this](QWidget* w, const std::string& champ) { return Lier(w, champ); });
    std::tie(lbkgMS, lbkgMB, btCalcIFIB) = std::tuple{pages.lbkgMS, pages.lbkgMB, pages.btCalcIFIB};
    std::tie(cbEditType, cbEditTypeSpe) = std::tuple{pages.cbEditType, pages.cbEditTypeSpe};
    connect(btCalcIFIB, &QPushButton::clicked, this, &TFmAliments::btCalcIFIBClick);
    // The free category, told apart from the category box above it, and the description.
    QGridLayout* gc = pages.grilleCout;
    QWidget* cout = gc->parentWidget();
    gc->addWidget(new QLabel(TexteQt(305084), cout), 4, 0);
    gc->addWidget(Lier(cout, "ALI_CAT"), 4, 1, 1, 3);
    gc->addWidget(new QLabel(TexteQt(24091), cout), 5, 0);
    gc->addWidget(Lier(cout, "ALI_COMMENT"), 5, 1, 1, 3);
    gc->setRowStretch(6, 1);
    lbUnitCout = pages.lbUnitCout;

    // Navigator and buttons.
    auto* bas = new QHBoxLayout;
    Navigateur = new QWidget(this);
    Navigateur->setObjectName("Navigateur");
    auto* nav = new QHBoxLayout(Navigateur);
    nav->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* texte;
        bool (vx::Dataset::*aller)();
    } pas[] = {{"|<", &vx::Dataset::first}, {"<", &vx::Dataset::prior}, {">", &vx::Dataset::next}, {">|", &vx::Dataset::last}};
    for (const auto& p : pas) {
        auto* b = new QPushButton(QString::fromLatin1(p.texte), Navigateur);
        b->setMaximumWidth(36);
        auto aller = p.aller;
        connect(b, &QPushButton::clicked, this, [this, aller] {
            if (m_table && m_table->active())
                (m_table->*aller)();
        });
        nav->addWidget(b);
    }
    bas->addWidget(Navigateur);
    btImprimer = new QPushButton(TexteQt(10004), this);
    btImprimer->setObjectName("btImprimer");
    bas->addWidget(btImprimer);
    connect(btImprimer, &QPushButton::clicked, this, [] {
        if (TFmListeAliments::ImprimerAliments)
            TFmListeAliments::ImprimerAliments();
    });
    bas->addStretch();
    btValider = new QPushButton(TexteSansRaccourci(100135), this);
    btValider->setObjectName("btValider");
    btAnnuler = new QPushButton(TexteSansRaccourci(100126), this);
    btAnnuler->setObjectName("btAnnuler");
    btFermer = new QPushButton(TexteSansRaccourci(100127), this);
    btFermer->setObjectName("btFermer");
    for (QPushButton* b : {btValider, btAnnuler, btFermer}) {
        b->setAutoDefault(false);
        bas->addWidget(b);
    }
    racine->addLayout(bas);
    connect(btValider, &QPushButton::clicked, this, [this] {
        if (m_table && m_table->isEditing())
            m_table->post();
    });
    connect(btAnnuler, &QPushButton::clicked, this, [this] {
        if (m_table && m_table->isEditing())
            m_table->cancel();
    });
    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);

    FormCreate();
    setWindowTitle(TexteQt(24000));
    btImprimer->setVisible(RatApp && RatApp->Langue == 0);
    Pages->setCurrentIndex(0);
    // Each edit wears the colour of its value block.
    for (const Lien& l : m_liens) {
        const int bloc = BlocValeursAliment(l.champ);
        if (bloc >= 0) {
            QPalette pal = l.edition->palette();
            pal.setColor(QPalette::Base, CouleurBlocAliment(bloc));
            l.edition->setPalette(pal);
        }
    }
    for (auto code : CodesCategorieAliment) {
        m_codesCategorie.emplace_back(code);
        cbEditType->addItem(traduireCode(std::string(code)));
    }
    connect(cbEditType, &QComboBox::activated, this, &TFmAliments::cbEditTypeChange);
    connect(cbEditTypeSpe, &QComboBox::activated, this, &TFmAliments::cbEditTypeSpeChange);
    if (RatApp && RatApp->NouvelAlimentDepuisRation) {
        Navigateur->hide();
        btImprimer->hide();
    }
    if (m_table)
        m_table->addObserver(this);
    Charger();
    m_pret = true;
    MettreAJourTypes();
    const bool edition = m_table && m_table->isEditing();
    btValider->setEnabled(edition);
    btAnnuler->setEnabled(edition);
    resize(760, 460);
}

TFmAliments::~TFmAliments()
{
    if (m_table)
        m_table->removeObserver(this);
}

QLineEdit* TFmAliments::Lier(QWidget* parent, const std::string& champ)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromStdString("dbe" + champ));
    if (champ == "ALI_NO")
        e->setObjectName("dbeNoAliment");
    else if (champ == "ALI_NOM")
        e->setObjectName("dbeNomAli");
    m_liens.push_back({e, champ});
    if (!m_table || m_table->fieldIndex(champ) < 0) {
        e->setEnabled(false);
        return e;
    }
    if (m_table->fieldByName(champ).kind() != vx::FieldKind::Data)
        e->setReadOnly(true);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { Ecrire(e); });
    connect(e, &QLineEdit::textChanged, this, [this, e] { Colorer(e); });
    e->installEventFilter(this);
    return e;
}

QLineEdit* TFmAliments::Edition(const std::string& champ) const
{
    for (const Lien& l : m_liens)
        if (l.champ == champ)
            return l.edition;
    return nullptr;
}

void TFmAliments::Colorer(QLineEdit* e)
{
    bool ok = false;
    const double v = e->text().replace(',', '.').toDouble(&ok);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, ok && v < 0 ? QColor(Qt::red) : palette().color(QPalette::Text));
    e->setPalette(pal);
}

void TFmAliments::Charger()
{
    const bool actif = m_table && m_table->active() && !m_table->isEmpty();
    for (const Lien& l : m_liens) {
        if (!m_table || m_table->fieldIndex(l.champ) < 0)
            continue;
        const QSignalBlocker b(l.edition);
        const vx::Field& f = m_table->fieldByName(l.champ);
        l.edition->setText(actif ? QString::fromStdString(f.isNull() ? std::string() : f.displayText()) : QString());
        Colorer(l.edition);
    }
    AppliquerDroits();
}

void TFmAliments::AppliquerDroits()
{
    bool modifier = false;
    if (m_table && m_table->active() && !m_table->isEmpty()) {
        const vx::Field& no = m_table->fieldByName("ALI_NO");
        const int n = no.isNull() ? 0 : no.asInteger();
        modifier = n > 999 ? droit(DroitModifierAlimentsSec) : droit(DroitModifierAlimentsPrinc);
    }
    for (const Lien& l : m_liens)
        if (m_table && m_table->fieldIndex(l.champ) >= 0 && m_table->fieldByName(l.champ).kind() == vx::FieldKind::Data)
            l.edition->setReadOnly(!modifier);
    cbEditType->setEnabled(modifier);
    cbEditTypeSpe->setEnabled(modifier);
    btCalcIFIB->setEnabled(modifier);
}

bool TFmAliments::Ecrire(QLineEdit* e)
{
    if (!m_table || !m_table->active() || e->isReadOnly())
        return false;
    std::string champ;
    for (const Lien& l : m_liens)
        if (l.edition == e)
            champ = l.champ;
    vx::Field* f = m_table->findField(champ);
    if (!f)
        return false;
    const std::string texte = e->text().toStdString();
    if (texte == (f->isNull() ? std::string() : f->displayText()))
        return true;
    bool ok = false;
    try {
        if (m_table->isEditing() || m_table->edit())
            ok = texte.empty() ? f->clear() : f->setAsString(texte);
    } catch (const std::exception& ex) {
        vx::ui::ui().message(ex.what(), vx::ui::Error, vx::ui::ButtonOk);
        ok = false;
    }
    if (!ok)
        Charger();
    return ok;
}

void TFmAliments::MettreAJourTypes()
{
    if (!m_table || !m_table->active() || m_table->isEmpty())
        return;
    const bool pret = m_pret;
    m_pret = false;
    const std::string type = m_table->fieldByName("ALI_TYPE").asString();
    // Category look.
    const QColor couleur = CouleurCategorieAliment(type);
    for (const char* champ : {"ALI_NO", "ALI_NOM"})
        if (QLineEdit* e = Edition(champ)) {
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, type == "33000" || type == "33001" ? couleur : palette().color(QPalette::Base));
            e->setPalette(pal);
        }
    lbkgMS->setVisible(type == "33000");
    lbkgMB->setVisible(type != "33000");
    PagesCompositionAliment unites;
    unites.lbUnitCout = lbUnitCout;
    AfficherUnitesPrix(unites, type == "33000");
    // Type boxes.
    int index = 0;
    for (std::size_t i = 0; i < m_codesCategorie.size(); ++i)
        if (m_codesCategorie[i] == type)
            index = int(i);
    cbEditType->setCurrentIndex(index);
    cbEditTypeSpe->clear();
    m_codesType.clear();
    for (auto code : TypesAlimentCategorie(m_codesCategorie[std::size_t(index)])) {
        m_codesType.emplace_back(code);
        cbEditTypeSpe->addItem(traduireCode(std::string(code)));
    }
    const std::string typeSpe = m_table->fieldByName("ALI_TYPSPE").asString();
    int spe = -1;
    for (std::size_t i = 0; i < m_codesType.size(); ++i)
        if (m_codesType[i] == typeSpe)
            spe = int(i);
    if (spe < 0 && !m_codesType.empty()) {
        // A type that is not of the category is replaced by its first type.
        try {
            if (m_table->isEditing() || m_table->edit())
                m_table->fieldByName("ALI_TYPSPE").setAsString(m_codesType.front());
        } catch (const std::exception& ex) {
            vx::ui::ui().message(ex.what(), vx::ui::Error, vx::ui::ButtonOk);
        }
        spe = 0;
    }
    cbEditTypeSpe->setCurrentIndex(spe);
    btCalcIFIB->setVisible(index == 0);
    m_pret = pret;
}

void TFmAliments::cbEditTypeChange(int index)
{
    if (!m_table || index < 0 || index >= int(m_codesCategorie.size()))
        return;
    m_pret = false;
    try {
        if (m_table->isEditing() || m_table->edit())
            m_table->fieldByName("ALI_TYPE").setAsString(m_codesCategorie[std::size_t(index)]);
    } catch (const std::exception& ex) {
        vx::ui::ui().message(ex.what(), vx::ui::Error, vx::ui::ButtonOk);
    }
    m_pret = true;
    Charger();
    MettreAJourTypes();
}

void TFmAliments::cbEditTypeSpeChange(int index)
{
    if (!m_table || index < 0 || index >= int(m_codesType.size()))
        return;
    try {
        if (m_table->isEditing() || m_table->edit())
            m_table->fieldByName("ALI_TYPSPE").setAsString(m_codesType[std::size_t(index)]);
    } catch (const std::exception& ex) {
        vx::ui::ui().message(ex.what(), vx::ui::Error, vx::ui::ButtonOk);
    }
}

void TFmAliments::btCalcIFIBClick()
{
    if (!m_table || !m_table->active())
        return;
    TFmCalcIfib dlg(*m_table, this);
    // On the stack: exec must not free it.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.exec();
}

void TFmAliments::dataChanged(vx::Dataset&, vx::DataChange change, const vx::Field*)
{
    Charger();
    if (m_pret && change != vx::DataChange::Field)
        MettreAJourTypes();
}

void TFmAliments::stateChanged(vx::Dataset&)
{
    const bool edition = m_table && m_table->isEditing();
    btValider->setEnabled(edition);
    btAnnuler->setEnabled(edition);
}

void TFmAliments::datasetDestroyed(vx::Dataset&)
{
    m_table = nullptr;
}

bool TFmAliments::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in an edit moves on to the next control.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                Ecrire(e);
            focusNextChild();
            return true;
        }
    }
    return TFmModale::eventFilter(watched, event);
}

void TFmAliments::reject()
{
    // Esc, the close button and the title bar all come here.
    if (m_table && m_table->isEditing()) {
        const int r = vx::ui::ui().message(TexteQt(100072).toStdString(), vx::ui::Confirmation,
                                           vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
        if (r == vx::ui::ResultYes) {
            if (!m_table->post())
                return;
        } else if (r == vx::ui::ResultNo) {
            m_table->cancel();
        } else {
            return;
        }
    }
    TFmModale::reject();
}
