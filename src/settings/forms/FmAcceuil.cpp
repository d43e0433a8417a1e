#include "settings/forms/FmAcceuil.h"

#include "core/ProgramBody.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/SaisieBornee.h"
#include "core/forms/TexteQt.h"
#include "platform/fs/Files.h"
#include "platform/ui/UiPort.h"
#include "settings/ExempleConversion.h"
#include "settings/ReglagesOptions.h"
#include "settings/forms/UpDownKg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kKgMax = 10000;

void erreur(const QString& message)
{
    vx::ui::ui().message(message.toStdString(), vx::ui::Error, vx::ui::ButtonOk, TexteQt(100006).toStdString());
}

QChar separateurDecimal()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

// The rate the wizard offers, with the machine's separator.
QString TauxPropose() { return QStringLiteral("6.55957").replace(QLatin1Char('.'), separateurDecimal()); }

QLabel* titre(int id, QWidget* parent)
{
    auto* label = new QLabel(TexteQt(id), parent);
    QFont police = label->font();
    police.setBold(true);
    label->setFont(police);
    return label;
}

QLineEdit* champ(const char* nom, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(nom));
    return edit;
}

QPushButton* bouton(const char* nom, int id, QWidget* parent)
{
    auto* b = new QPushButton(TexteQt(id), parent);
    b->setObjectName(QLatin1String(nom));
    return b;
}

// A required field's label carries a star before its colon.
QString obligatoire(QString libelle)
{
    if (libelle.endsWith(QStringLiteral(" :")))
        return libelle.insert(libelle.size() - 2, QStringLiteral(" *"));
    if (libelle.endsWith(QLatin1Char(':')))
        return libelle.insert(libelle.size() - 1, QStringLiteral(" *"));
    return libelle + QStringLiteral(" *");
}

// The label as a missing field is named: without star or colon.
QString nomChamp(QString libelle)
{
    libelle.remove(QLatin1Char('*'));
    libelle.remove(QLatin1Char(':'));
    return libelle.trimmed();
}

constexpr int kIdChampObligatoire = 109701;
constexpr int kIdAccueilQuitte = 109702;
constexpr int kIdAccueilManque = 109703;
constexpr int kIdAccueilNonTermine = 109704;
constexpr int kIdAccueilRetour = 109705;

QString versCrLf(QString texte)
{
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texte;
}

} // namespace

int TFmAcceuil::PasKg(int Valeur, bool Monter)
{
    return PasKgPrix(Valeur, Monter);
}

TFmAcceuil::TFmAcceuil(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmAcceuil"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Velantix - ") + TexteQt(23000));

    // The pages have no tabs: only the wizard's buttons move on.
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // Page 0: the user's identity.
    tsInfoUtilisateur = new QWidget(PageControl);
    tsInfoUtilisateur->setObjectName(QStringLiteral("tsInfoUtilisateur"));
    {
        QWidget* p = tsInfoUtilisateur;
        InfoUtilisateur = champ("InfoUtilisateur", p);
        InfoSociete = champ("InfoSociete", p);
        InfoAdresse = new QPlainTextEdit(p);
        InfoAdresse->setObjectName(QStringLiteral("InfoAdresse"));
        InfoAdresse->setTabChangesFocus(true);
        InfoAdresse->setFixedHeight(InfoUtilisateur->sizeHint().height() * 3);
        InfoTel = champ("InfoTel", p);
        InfoFax = champ("InfoFax", p);
        InfoEMail = champ("InfoEMail", p);
        btSuite = bouton("btSuite", 23002, p);
        auto* grille = new QGridLayout;
        const std::pair<int, QWidget*> lignes[] = {{18001, InfoUtilisateur}, {18002, InfoSociete},
                                                   {18003, InfoAdresse},     {18005, InfoTel},
                                                   {18006, InfoFax},         {18004, InfoEMail}};
        int ligne = 0;
        for (const auto& [id, w] : lignes) {
            const bool requis = w != InfoFax && w != InfoEMail;
            auto* libelle = new QLabel(requis ? obligatoire(TexteQt(id)) : TexteQt(id), p);
            if (requis)
                m_requis.push_back({w, nomChamp(libelle->text())});
            grille->addWidget(libelle, ligne, 0, Qt::AlignTop);
            grille->addWidget(w, ligne++, 1);
        }
        auto* layout = new QVBoxLayout(p);
        layout->addWidget(titre(23001, p));
        layout->addLayout(grille);
        auto* note = new QLabel(TexteQt(kIdChampObligatoire), p);
        note->setObjectName(QStringLiteral("lbObligatoire"));
        layout->addWidget(note);
        layout->addStretch();
        auto* bas = new QHBoxLayout;
        bas->addStretch();
        bas->addWidget(btSuite);
        layout->addLayout(bas);
    }
    PageControl->addWidget(tsInfoUtilisateur);

    // Page 1: the print identifier and the currencies.
    tsEditionsMonnaies = new QWidget(PageControl);
    tsEditionsMonnaies->setObjectName(QStringLiteral("tsEditionsMonnaies"));
    {
        QWidget* p = tsEditionsMonnaies;
        EditionIdentifiant = champ("EditionIdentifiant", p);
        EditionIdentifiant->setMaxLength(50);
        auto* identifiant = new QHBoxLayout;
        identifiant->addWidget(new QLabel(TexteQt(18011), p));
        identifiant->addWidget(EditionIdentifiant, 1);

        edLibM1 = champ("edLibM1", p);
        edSymbM1 = champ("edSymbM1", p);
        tbDecM1 = new QSlider(Qt::Horizontal, p);
        tbDecM1->setObjectName(QStringLiteral("tbDecM1"));
        lbNbreDecM1 = new QLabel(p);
        auto* kg1 = new UpDownKg(p, kKgMax);
        kg1->setObjectName(QStringLiteral("udKgM1"));
        udKgM1 = kg1;
        edLibM2 = champ("edLibM2", p);
        edSymbM2 = champ("edSymbM2", p);
        tbDecM2 = new QSlider(Qt::Horizontal, p);
        tbDecM2->setObjectName(QStringLiteral("tbDecM2"));
        lbNbreDecM2 = new QLabel(p);
        auto* kg2 = new UpDownKg(p, kKgMax);
        kg2->setObjectName(QStringLiteral("udKgM2"));
        udKgM2 = kg2;
        edKgM2 = kg2->texte();
        edCoefficient = champ("edCoefficient", p);
        edCoefficient->installEventFilter(this);
        lbExempleConversion = new QLabel(p);
        lbExempleConversion->setObjectName(QStringLiteral("lbExempleConversion"));
        cbDisplayM2 = new QCheckBox(TexteQt(18031), p);
        cbDisplayM2->setObjectName(QStringLiteral("cbDisplayM2"));
        btSuiteBis = bouton("btSuiteBis", 23002, p);

        auto* monnaies = new QGridLayout;
        monnaies->addWidget(new QLabel(TexteQt(18044), p), 0, 0);
        int colonne = 1;
        for (int id : {18045, 18046, 18047})
            monnaies->addWidget(new QLabel(TexteQt(id), p), 0, colonne++);
        monnaies->addWidget(new QLabel(TexteQt(18048), p), 0, 4);
        for (QSlider* tb : {tbDecM1, tbDecM2}) {
            tb->setRange(0, 5);
            tb->setPageStep(1);
            tb->setTickPosition(QSlider::TicksBelow);
        }
        const auto rangee = [&](int ligne, int id, QLineEdit* lib, QLineEdit* symb, QSlider* tb, QLabel* nb,
                                QSpinBox* kg) {
            monnaies->addWidget(new QLabel(TexteQt(id), p), ligne, 0);
            monnaies->addWidget(lib, ligne, 1);
            symb->setMaximumWidth(60);
            monnaies->addWidget(symb, ligne, 2);
            auto* dec = new QHBoxLayout;
            dec->addWidget(tb, 1);
            nb->setMinimumWidth(16);
            dec->addWidget(nb);
            monnaies->addLayout(dec, ligne, 3);
            monnaies->addWidget(kg, ligne, 4);
            connect(tb, &QSlider::valueChanged, nb, [nb](int v) { nb->setNum(v); });
        };
        rangee(1, 18049, edLibM1, edSymbM1, tbDecM1, lbNbreDecM1, udKgM1);
        rangee(2, 18050, edLibM2, edSymbM2, tbDecM2, lbNbreDecM2, udKgM2);
        auto* taux = new QHBoxLayout;
        taux->addWidget(new QLabel(TexteQt(18051), p));
        taux->addWidget(edCoefficient);
        taux->addWidget(lbExempleConversion, 1);

        auto* layout = new QVBoxLayout(p);
        layout->addWidget(titre(23005, p));
        layout->addLayout(identifiant);
        layout->addSpacing(12);
        layout->addWidget(titre(23006, p));
        layout->addLayout(monnaies);
        layout->addLayout(taux);
        layout->addWidget(cbDisplayM2);
        layout->addStretch();
        auto* bas = new QHBoxLayout;
        bas->addStretch();
        bas->addWidget(btSuiteBis);
        layout->addLayout(bas);

        // Currency 1 is the euro, not to be changed here.
        const TRatMonnaie euro = TRatApplication::Monnaie1ParDefaut();
        edLibM1->setText(QString::fromStdString(euro.Libelle));
        edSymbM1->setText(QString::fromStdString(euro.Symbole));
        tbDecM1->setValue(euro.NbDecimales);
        lbNbreDecM1->setNum(euro.NbDecimales);
        udKgM1->setValue(euro.NbKgPourPrix);
        for (QWidget* w : std::initializer_list<QWidget*>{edLibM1, edSymbM1, tbDecM1, lbNbreDecM1, udKgM1})
            w->setEnabled(false);

        edLibM2->setText(QStringLiteral("Francs"));
        edSymbM2->setText(QStringLiteral("F"));
        tbDecM2->setValue(2);
        lbNbreDecM2->setNum(2);
        udKgM2->setValue(1);
        edCoefficient->setText(TauxPropose());

        // The wizard takes the up-down's steps itself; none while it repositions it.
        kg2->pas = [this, kg2, enCours = false](int steps) mutable {
            if (enCours || steps == 0)
                return;
            enCours = true;
            kg2->setValue(PasKg(kg2->value(), steps > 0));
            enCours = false;
        };
    }
    PageControl->addWidget(tsEditionsMonnaies);

    // Page 2: the default feed files and folders.
    tsRepertoires = new QWidget(PageControl);
    tsRepertoires->setObjectName(QStringLiteral("tsRepertoires"));
    {
        QWidget* p = tsRepertoires;
        edFichierAlimentPrinc = champ("edFichierAlimentPrinc", p);
        edFichierAlimentSec = champ("edFichierAlimentSec", p);
        edRepModele = champ("edRepModele", p);
        edRepEnrRations = champ("edRepEnrRations", p);
        btTerminer = bouton("btTerminer", 23004, p);
        auto* grille = new QGridLayout;
        const std::pair<int, QLineEdit*> lignes[] = {{18018, edFichierAlimentPrinc},
                                                     {18019, edFichierAlimentSec},
                                                     {18022, edRepModele},
                                                     {18023, edRepEnrRations}};
        int ligne = 0;
        for (const auto& [id, edit] : lignes) {
            const bool requis = edit != edFichierAlimentSec;
            auto* libelle = new QLabel(requis ? obligatoire(TexteQt(id)) : TexteQt(id), p);
            if (requis)
                m_requis.push_back({edit, nomChamp(libelle->text())});
            grille->addWidget(libelle, ligne, 0);
            grille->addWidget(edit, ligne, 1);
            auto* parcourir = new QPushButton(QStringLiteral("..."), p);
            parcourir->setObjectName(edit->objectName() + QStringLiteral("Bouton"));
            parcourir->setFixedWidth(32);
            grille->addWidget(parcourir, ligne++, 2);
            QLineEdit* e = edit;
            const bool fichier = e == edFichierAlimentPrinc || e == edFichierAlimentSec;
            connect(parcourir, &QPushButton::clicked, this,
                    [this, e, fichier] { fichier ? ChoisirFichierAliment(e) : ChoisirDossier(e); });
        }
        auto* layout = new QVBoxLayout(p);
        layout->addWidget(titre(23007, p));
        layout->addLayout(grille);
        layout->addWidget(new QLabel(TexteQt(kIdChampObligatoire), p));
        layout->addStretch();
        auto* bas = new QHBoxLayout;
        bas->addStretch();
        bas->addWidget(btTerminer);
        layout->addLayout(bas);

        const QString programme = QString::fromStdString(DossierProgramme());
        edFichierAlimentPrinc->setText(programme + QStringLiteral("Aliments/Aliments.ali"));
        edFichierAlimentSec->setText(programme + QStringLiteral("Aliments/MesAliments.ali"));
        edRepModele->setText(programme + QStringLiteral("Modeles"));
        edRepEnrRations->setText(programme + QStringLiteral("Rations"));
    }
    PageControl->addWidget(tsRepertoires);

    btAbandon = bouton("btAbandon", 23003, this);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btAbandon);
    boutons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(boutons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(560);

    for (QLineEdit* e : {InfoUtilisateur, InfoSociete, InfoTel})
        connect(e, &QLineEdit::textChanged, this, &TFmAcceuil::MajSuite);
    connect(InfoAdresse, &QPlainTextEdit::textChanged, this, &TFmAcceuil::MajSuite);
    connect(EditionIdentifiant, &QLineEdit::textChanged, this, &TFmAcceuil::MajSuiteBis);
    for (QLineEdit* e : {edSymbM1, edSymbM2, edCoefficient})
        connect(e, &QLineEdit::textChanged, this, &TFmAcceuil::MajExemple);
    for (QLineEdit* e : {edFichierAlimentPrinc, edRepModele, edRepEnrRations})
        connect(e, &QLineEdit::textChanged, this, &TFmAcceuil::MajTerminer);
    connect(btSuite, &QPushButton::clicked, this, [this] { PageControl->setCurrentWidget(tsEditionsMonnaies); });
    connect(btSuiteBis, &QPushButton::clicked, this, &TFmAcceuil::btSuiteBisClick);
    connect(btAbandon, &QPushButton::clicked, this, &TFmAcceuil::btAbandonClick);
    connect(btTerminer, &QPushButton::clicked, this, &TFmAcceuil::btTerminerClick);

    MajSuite();
    MajExemple();
    MajTerminer();
    PageControl->setCurrentWidget(tsInfoUtilisateur);
}

void TFmAcceuil::MajSuite()
{
    btSuite->setEnabled(!InfoUtilisateur->text().isEmpty() && !InfoSociete->text().isEmpty() &&
                        !InfoAdresse->toPlainText().isEmpty() && !InfoTel->text().isEmpty());
}

void TFmAcceuil::MajSuiteBis()
{
    btSuiteBis->setEnabled(!edSymbM1->text().isEmpty());
}

void TFmAcceuil::MajExemple()
{
    lbExempleConversion->setText(QString::fromStdString(TexteExempleConversion(
        edSymbM1->text().toStdString(), edSymbM2->text().toStdString(), edCoefficient->text().toStdString())));
    btSuiteBis->setEnabled(!edLibM1->text().isEmpty() && !edSymbM1->text().isEmpty());
}

void TFmAcceuil::MajTerminer()
{
    btTerminer->setEnabled(!edFichierAlimentPrinc->text().isEmpty() && !edRepModele->text().isEmpty() &&
                           !edRepEnrRations->text().isEmpty());
}

bool TFmAcceuil::eventFilter(QObject* objet, QEvent* evenement)
{
    // The rate takes digits and either decimal separator, as grid cells do;
    // editing keys and shortcuts pass.
    if (objet == edCoefficient && evenement->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        const QString texte = touche->text();
        if (texte.isEmpty() || touche->key() == Qt::Key_Backspace ||
            (touche->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        if (texte.size() == 1 && (texte[0] < QLatin1Char(' ') || texte[0] == QChar(0x7F)))
            return false;
        // Either separator typed gives the machine's, as the options dialog does.
        QString saisie;
        for (QChar c : texte) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                saisie += c;
            else if (c == QLatin1Char('.') || c == QLatin1Char(','))
                saisie += separateurDecimal();
            else
                return true;
        }
        if (saisie == texte)
            return false;
        edCoefficient->insert(saisie);
        return true;
    }
    return QDialog::eventFilter(objet, evenement);
}

void TFmAcceuil::ChoisirFichierAliment(QLineEdit* champ)
{
    vx::ui::FileDialogRequest demande;
    demande.title = "Fichier aliments par d\xc3\xa9" "faut";
    demande.filter = "Fichier aliments|*.ali|Tous fichiers|*.*";
    demande.defaultExtension = "ali";
    demande.fileName = "*.ali";
    if (const auto chemin = vx::ui::ui().askOpenFile(demande))
        champ->setText(QString::fromStdString(*chemin));
}

void TFmAcceuil::ChoisirDossier(QLineEdit* champ)
{
    const QString dossier = QFileDialog::getExistingDirectory(this, QString(), champ->text());
    if (!dossier.isEmpty())
        champ->setText(dossier);
}

void TFmAcceuil::btSuiteBisClick()
{
    // The rate is refused while its page is shown, where the user can mend it.
    double taux = 0;
    if (ControlerTaux(taux))
        PageControl->setCurrentWidget(tsRepertoires);
}

bool TFmAcceuil::ControlerTaux(double& taux)
{
    const auto refuser = [this](const QString& message) {
        PageControl->setCurrentWidget(tsEditionsMonnaies);
        edCoefficient->setFocus();
        edCoefficient->selectAll();
        erreur(message);
        return false;
    };
    if (!LireTexteTaux(edCoefficient->text().toStdString(), taux))
        return refuser(TexteQt(100048));
    // A rate no price can be converted with: its range said, the rate offered before back.
    if (!DansPlage(taux, PlageTauxConversion())) {
        edCoefficient->setText(TauxPropose());
        return refuser(QString::fromStdString(MessageHorsPlage(PlageTauxConversion())));
    }
    return true;
}

void TFmAcceuil::btAbandonClick()
{
    done(vx::ui::ResultAbort);
}

void TFmAcceuil::btTerminerClick()
{
    if (Terminer())
        done(vx::ui::ResultOk);
}

bool TFmAcceuil::Terminer()
{
    const auto fichierManquant = [](QLineEdit* e) {
        e->setFocus();
        erreur(TexteQt(100150) + u' ' + e->text() + u' ' + TexteQt(100151));
        return false;
    };
    if (!vx::fs::fileExists(edFichierAlimentPrinc->text().toStdString()))
        return fichierManquant(edFichierAlimentPrinc);
    if (!edFichierAlimentSec->text().isEmpty() && !vx::fs::fileExists(edFichierAlimentSec->text().toStdString()))
        return fichierManquant(edFichierAlimentSec);
    for (QLineEdit* e : {edRepModele, edRepEnrRations}) {
        if (!vx::fs::ensureDirectory(e->text().toStdString())) {
            e->setFocus();
            erreur(TexteQt(100152) + u' ' + e->text() + u' ' + TexteQt(100153));
            return false;
        }
    }

    // The rate is kept with "," whatever the machine's separator. A pasted text
    // that is still no number is refused before anything is written.
    edCoefficient->setText(edCoefficient->text().replace(QLatin1Char('.'), QLatin1Char(',')));
    double taux = 0;
    if (!ControlerTaux(taux))
        return false;

    const std::string repertoireData = RatApp ? RatApp->RepertoireData : DossierProgramme() + "Data/";
    TEcritureReglages ecriture(repertoireData);
    ecriture.Texte(CleNomUtilisateur, InfoUtilisateur->text().toStdString());
    ecriture.Texte(CleSociete, InfoSociete->text().toStdString());
    ecriture.Texte(CleAdresse, versCrLf(InfoAdresse->toPlainText()).toStdString());
    ecriture.Texte(CleTelephone, InfoTel->text().toStdString());
    ecriture.Texte(CleFax, InfoFax->text().toStdString());
    ecriture.Texte(CleEmail, InfoEMail->text().toStdString());
    ecriture.Texte(CleIdSociete, EditionIdentifiant->text().toStdString());
    ecriture.Texte(CleFichierAlimentDefaut, edFichierAlimentPrinc->text().toStdString());
    ecriture.Texte(CleFichierAlimentSecondaire, edFichierAlimentSec->text().toStdString());
    ecriture.Texte(CleRepertoireModeles, edRepModele->text().toStdString());
    ecriture.Texte(CleRepertoireRations, edRepEnrRations->text().toStdString());
    // Currency 1 stays the default euro: its section is not written.
    TRatMonnaie monnaie2;
    monnaie2.Libelle = edLibM2->text().toStdString();
    monnaie2.NbDecimales = tbDecM2->value();
    monnaie2.Symbole = edSymbM2->text().toStdString();
    monnaie2.NbKgPourPrix = udKgM2->value();
    TRatApplication::EcrireMonnaie(monnaie2, ecriture, 2);
    ecriture.Taux(CleTauxM1VersM2, taux);
    ecriture.Interrupteur(CleAfficherM2, cbDisplayM2->isChecked());
    if (!ecriture.Enregistrer()) {
        erreur(TexteQt(109007) + u' ' + QString::fromStdString(repertoireData + "Velantix.ini"));
        return false;
    }

    if (RatApp) {
        RatApp->LireMonnaies();
        // Whatever the file says, currency 1 is the euro after the wizard.
        RatApp->Monnaie1 = TRatApplication::Monnaie1ParDefaut();
        // The rations made in this session are stamped with the name just typed.
        RatApp->NomUtilisateur = InfoUtilisateur->text().toStdString();
    }
    return true;
}

QStringList TFmAcceuil::ChampsManquants() const
{
    QStringList manquants;
    for (const auto& [champ, nom] : m_requis) {
        const auto* ligne = qobject_cast<const QLineEdit*>(champ);
        const auto* memo = qobject_cast<const QPlainTextEdit*>(champ);
        const QString texte = ligne ? ligne->text() : memo ? memo->toPlainText() : QString();
        if (texte.trimmed().isEmpty())
            manquants << nom;
    }
    return manquants;
}

void TFmAcceuil::reject()
{
    // Leaving by Escape or the close box goes on without settings: the user is
    // told what is missing, what that leaves disabled and how to come back.
    const QStringList manquants = ChampsManquants();
    QString texte = TexteQt(kIdAccueilQuitte) + QStringLiteral("\n\n");
    if (manquants.isEmpty())
        texte += TexteQt(kIdAccueilNonTermine);
    else
        texte += TexteQt(kIdAccueilManque) + QStringLiteral("\n- ") + manquants.join(QStringLiteral("\n- "));
    texte += QStringLiteral("\n\n") + TexteQt(kIdAccueilRetour);
    vx::ui::ui().message(texte.toStdString(), vx::ui::Information, vx::ui::ButtonOk);
    QDialog::reject();
}

int ExecuterAccueil()
{
    auto* assistant = new TFmAcceuil(nullptr);
    assistant->setAttribute(Qt::WA_DeleteOnClose);
    const int resultat = assistant->exec();
    // The close box rejects: Cancel, which lets start-up go on.
    return resultat == QDialog::Rejected ? int(vx::ui::ResultCancel) : resultat;
}
