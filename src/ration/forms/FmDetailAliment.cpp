#include "ration/forms/FmDetailAliment.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/forms/TexteQt.h"
#include "feeds/forms/FmCalcIfib.h"
#include "feeds/forms/GrilleAliments.h"
#include "feeds/forms/PagesCompositionAliment.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DetailLigneAliment.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"

#include <QComboBox>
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
    setWindowTitle(TexteQt(31027));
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
    static const PageComposition noms[5] = {
        {"MainTabSheet", 31028}, {"TabSheet3", 31029}, {"TabSheet4", 31030}, {"TabSheet5", 31031}, {"TabSheet1", 31032}};
    PagesCompositionAliment pages = ConstruirePagesComposition(
        PageControl, "DRA_", noms, [this](QWidget* w, const std::string& champ) { return Lier(w, champ); });
    std::tie(lbkgMS, lbkgMB, btCalcIFIB) = std::tuple{pages.lbkgMS, pages.lbkgMB, pages.btCalcIFIB};
    std::tie(lbType, cbEditType, lbTypeSpe, cbEditTypeSpe) =
        std::tuple{pages.lbType, pages.cbEditType, pages.lbTypeSpe, pages.cbEditTypeSpe};
    lbVal = std::move(pages.lbVal);
    lbUnitVal = std::move(pages.lbUnitVal);
    pages.grilleCout->setRowStretch(4, 1);
    m_unitesPrix.lbUnitCout = pages.lbUnitCout;
    connect(btCalcIFIB, &QPushButton::clicked, this, &TFmDetailAliment::btCalcIFIBPectClick);
    connect(cbEditType, &QComboBox::activated, this, &TFmDetailAliment::cbEditTypeChange);
    connect(cbEditTypeSpe, &QComboBox::activated, this, &TFmDetailAliment::cbEditTypeSpeChange);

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
    AfficherUnitesPrix(m_unitesPrix, index == 0);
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
