// The options dialog's close: the check that may keep it open, the writing of
// every key, and what is pushed into the running program.
#include "settings/forms/FmConfigurationOptions.h"

#include "core/RatApplication.h"
#include "core/SaisieBornee.h"
#include "core/forms/TexteQt.h"
#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "settings/ReglagesOptions.h"
#include "settings/ServicesOptions.h"
#include "settings/forms/FrArbreExpert.h"
#include "settings/forms/UpDownKg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <iterator>

namespace {

constexpr int kIdTitreErreur = 100006;
constexpr int kIdTauxNonNumerique = 100048;
constexpr int kIdReglagesNonEnregistres = 109007;

void erreur(const std::string& texte)
{
    vx::ui::ui().message(texte, vx::ui::Error, vx::ui::ButtonOk, Texte(kIdTitreErreur));
}

std::string texte(const QLineEdit* e) { return e->text().toStdString(); }

// The memo's lines joined by CR LF, as the settings file stores them.
std::string lignes(const QPlainTextEdit* m)
{
    QString t = m->toPlainText();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toStdString();
}

} // namespace

bool TFmConfigurationOptions::FormCloseQuery()
{
    // A changed path that does not hold keeps the dialog open on its field, so that
    // nothing the user typed is applied half-way; a path loaded as it stands is
    // reported and written back unchanged.
    const auto refuser = [this](QLineEdit* champ, std::size_t i, const std::string& message) {
        erreur(message);
        if (texte(champ) == m_cheminsCharges[i])
            return true;
        Page->setCurrentIndex(OngletAlimentsRations);
        champ->setFocus();
        return false;
    };
    const auto aVerifier = [this](QLineEdit* champ, std::size_t i) {
        // Nothing stored yet: the default of the key (none loaded, the current folder).
        return !(champ->text().isEmpty() && m_cheminsCharges[i].empty());
    };
    const struct {
        QLineEdit* champ;
        bool fichier;
    } chemins[] = {{edFichierAlimentPrinc, true}, {edFichierAlimentSec, true}, {edRepModele, false}, {edRepEnrRations, false}};
    for (std::size_t i = 0; i < std::size(chemins); ++i) {
        QLineEdit* champ = chemins[i].champ;
        const std::string chemin = texte(champ);
        if (!aVerifier(champ, i) || (champ == edFichierAlimentSec && chemin.empty()))
            continue;
        if (chemins[i].fichier) {
            if (!vx::fs::fileExists(chemin) && !refuser(champ, i, Texte(100150) + " " + chemin + " " + Texte(100151)))
                return false;
        } else if (!vx::fs::directoryExists(chemin) && !vx::fs::ensureDirectory(chemin) &&
                   !refuser(champ, i, Texte(100152) + " " + chemin + " " + Texte(100153))) {
            return false;
        }
    }

    double taux = 0;
    const bool nombre = vx::tryStrToFloat(texte(edCoefficient), taux);
    // A stored rate outside the range (a settings file never set up) does not lock
    // the dialog: only a rate typed here is refused.
    const bool refuse = nombre && !DansPlage(taux, PlageTauxConversion()) && taux != m_tauxCharge;
    if (!nombre || refuse) {
        // No number: said as ever, the text left to mend. A number the prices
        // cannot be converted with: its range said, the rate before it back.
        erreur(nombre ? MessageHorsPlage(PlageTauxConversion()) : Texte(kIdTauxNonNumerique));
        if (nombre && DansPlage(m_tauxCharge, PlageTauxConversion()))
            edCoefficient->setText(QString::fromStdString(vx::floatToStr(m_tauxCharge)));
        if (Page->isTabVisible(OngletMonnaies))
            Page->setCurrentIndex(OngletMonnaies);
        edCoefficient->setFocus();
        return false;
    }
    return true;
}

TReglagesOptions TFmConfigurationOptions::ReglagesSaisis() const
{
    TReglagesOptions r;
    r.FichierAlimentPrinc = texte(edFichierAlimentPrinc);
    r.FichierAlimentSec = texte(edFichierAlimentSec);
    r.RepertoireModeles = texte(edRepModele);
    r.RepertoireRations = texte(edRepEnrRations);
    r.NbLignesParRation = udNbLignes->value();

    const struct {
        const QLineEdit* lib;
        const QSlider* tb;
        const QLineEdit* symb;
        const QSpinBox* kg;
    } rangees[] = {{edLibM1, tbDecM1, edSymbM1, udKgM1},
                   {edLibM2, tbDecM2, edSymbM2, udKgM2},
                   {edLibM3, tbDecM3, edSymbM3, udKgM3}};
    for (std::size_t i = 0; i < 3; ++i)
        r.Monnaies[i] = {texte(rangees[i].lib), rangees[i].tb->value(), texte(rangees[i].symb), rangees[i].kg->value()};
    vx::tryStrToFloat(texte(edCoefficient), r.CoeffM1VersM2);
    r.AfficherM2 = cbDisplayM2->isChecked();

    r.ProdPermiseHorsCoef = cbCalculLaitPermis->isChecked();
    r.RecoIngestionTheoriqueCaprins = cbCaprinsIngestTheorique->isChecked();
    r.AfficherLabelQualite = cbDisplayFidelior->isChecked();
    r.PlanLaitObjectif = clPlanDistriLaitObjectif->isChecked();
    r.PlanFourragesEnMB = cbTypeFourrage->currentIndex() == 1;
    r.AfficherCoutContrainte = cbDisplayCoutContrainte->isChecked();
    r.AfficherPxi = cbDisplayPXI->isChecked();
    r.DesactiverMajAliments = cbNotDisplayUpdatedAli->isChecked();
    r.ActivationAutoOptim = cbAutoActivateOptim->isChecked();
    r.EditionExpertSeuil5 = cbSeuilCinqPourc->isChecked();

    r.Nom = texte(InfoUtilisateur);
    r.Societe = texte(InfoSociete);
    r.Adresse = lignes(InfoAdresse);
    r.Telephone = texte(InfoTel);
    r.Fax = texte(InfoFax);
    r.Email = texte(InfoEMail);
    r.MailDestinataires = texte(edDestMail);
    r.MailTexte = lignes(MemoTexteMail);
    r.IdSociete = texte(EditionIdentifiant);
    r.Ligne1Commentaire = texte(EditionLigneComm1);
    r.Ligne2Commentaire = texte(EditionLigneComm2);
    r.FichierLogo = FichierLogo;
    r.LigneCommentaireExpert = texte(CommEditionExpert);

    for (std::size_t i = 0; i < edVal.size(); ++i) {
        r.LibellesValeurs.push_back(texte(edVal[i]));
        r.UnitesValeurs.push_back(texte(edUnitVal[i]));
    }
    // A code the list does not show (the text ids) is kept as it is.
    r.Langue = cbLangue->currentIndex() >= 0 ? cbLangue->currentIndex() : (RatApp ? RatApp->Langue : 0);
    return r;
}

void TFmConfigurationOptions::FormClose()
{
    if (!RatApp)
        return;
    // Every key, the value labels and units included, and the application
    // object's copies; what follows reads them from there.
    const TReglagesOptions r = ReglagesSaisis();
    if (!EcrireReglagesOptions(r, *RatApp))
        erreur(Texte(kIdReglagesNonEnregistres) + " " + RatApp->FichierIni());

    IServicesOptions* services = ServicesOptions;
    if (services) {
        if (FichiersAlimentChanges)
            services->RechargerFichiersAliment(r.FichierAlimentPrinc, r.FichierAlimentSec);
        if (MonnaiesChangees)
            services->AppliquerMonnaies(TauxChange, DecimalesChangees);
        else if (AffichageM2Change)
            services->AppliquerAffichageM2();
        if (AffichageOptimChange)
            services->AppliquerColonnesOptimisation();
    }
    if (ArbreExpert->Tag != 0)
        ArbreExpert->EnregistrerArbreExpert();
    if (services) {
        services->AppliquerLibellesValeurs();
        if (LangueChangee)
            services->AppliquerLangue();
    }
}

bool TFmConfigurationOptions::Fermer()
{
    if (m_ferme)
        return true;
    if (!FormCloseQuery())
        return false;
    m_ferme = true;
    FormClose();
    return true;
}

void TFmConfigurationOptions::done(int resultat)
{
    // Escape and the close button come here as well as the close box.
    if (Fermer())
        TFmModale::done(resultat);
}

void TFmConfigurationOptions::closeEvent(QCloseEvent* event)
{
    if (!Fermer()) {
        event->ignore();
        return;
    }
    TFmModale::closeEvent(event);
}
