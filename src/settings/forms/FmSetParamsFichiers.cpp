// The parameter-file manager's files: the save of the loaded set through its
// choice dialog, and the text exchange of any parameter file.
#include "settings/forms/FmSetParams.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"
#include "ration/RatParametres.h"
#include "settings/SauvegardeParametres.h"
#include "settings/forms/FmSaveChoice.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <filesystem>

namespace {

using namespace gestionparams;

// Same file, whatever the spelling of its path; false when one is missing.
bool memeFichier(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string sansExtension(const std::string& chemin)
{
    const std::string ext = vx::fs::extension(chemin);
    return chemin.substr(0, chemin.size() - ext.size());
}

void signaler(const std::string& texte)
{
    vx::ui::ui().message(texte, vx::ui::Error, vx::ui::ButtonOk);
}

} // namespace

bool TFmSetParams::sbEnregistrerClick()
{
    return Enregistrer() == Issue::Ecrite;
}

TFmSetParams::Issue TFmSetParams::Enregistrer()
{
    // Nothing loaded, nothing to save.
    if (!m_jeuCharge || !RatApp)
        return Issue::Annulee;
    EcrireMemo();
    if (m_table->isEditing() && !m_table->post())
        return Issue::Echec;

    const std::string numero = Panneau(0).toStdString();
    const QString communs[2] = {lbLink1->text(), lbLink2->text()};
    TFmSaveChoice choix(this);
    choix.cbSyst->setText(QString::fromStdString("Données de RA" + numero + ".syr"));
    choix.cbSyst->setToolTip(QStringLiteral("Données système spécifiques à la ration"));
    choix.cbUser->setText(QString::fromStdString("Données de RA" + numero + ".par"));
    choix.cbUser->setToolTip(QStringLiteral("Données utilisateur spécifiques à la ration"));
    QCheckBox* boites[2] = {choix.cbCom1, choix.cbCom2};
    for (int k = 0; k < 2; ++k) {
        if (communs[k].isEmpty()) {
            TFmSaveChoice::SansDonnees(boites[k]);
        } else {
            boites[k]->setText(QStringLiteral("Données de ") + communs[k] + QStringLiteral(".syr"));
            boites[k]->setToolTip(QString::fromStdString(m_indices[k]));
        }
    }
    if (choix.exec() != QDialog::Accepted)
        return Issue::Annulee;
    const bool coches[NombreFichiersJeu] = {TFmSaveChoice::Coche(choix.cbUser), TFmSaveChoice::Coche(choix.cbSyst),
                                            TFmSaveChoice::Coche(choix.cbCom1), TFmSaveChoice::Coche(choix.cbCom2)};

    vx::ui::BusyCursor sablier;
    const auto textes = TextesParFichier(*m_table);
    const auto cibles = CiblesJeu(RatApp->RepertoireData, m_numero, communs[0].toStdString(),
                                  communs[1].toStdString());
    const std::string temporaire = RepertoireTemporaire.empty() ? GetWindowsTempPath() : RepertoireTemporaire;
    std::vector<EcritureCible> ecritures;
    for (int f = 0; f < NombreFichiersJeu; ++f)
        if (coches[f] && !cibles[std::size_t(f)].empty())
            ecritures.push_back({cibles[std::size_t(f)], temporaire + NomsTemporaires[f], textes[std::size_t(f)]});
    const ResultatEcriture r = EcrireCibles(ecritures);
    if (!r.Ok) {
        signaler(Texte(100302) + r.Fichier + "\n" + TexteEchecEcriture(r.Cause));
        return Issue::Echec;
    }
    m_modifie = false;
    AfficherInformation("Sauvegarde terminée\nRedémarrez Zephra pour prendre\nen compte vos modifications", true);
    return Issue::Ecrite;
}

void TFmSetParams::sbExporterClick()
{
    vx::ui::FileDialogRequest ouvrir;
    ouvrir.title = "Fichier à exporter";
    ouvrir.filter = "Fichier paramètres système|*.syr|Fichier paramètres utilisateur|*.par";
    ouvrir.defaultExtension = "syr";
    ouvrir.initialDirectory = RatApp ? RatApp->RepertoireData : std::string();
    const auto source = vx::ui::ui().askOpenFile(ouvrir);
    if (!source)
        return;
    vx::ui::FileDialogRequest enregistrer;
    enregistrer.title = "Export de paramètres système";
    enregistrer.filter = "Fichier Excel de paramètres|*.xls";
    enregistrer.defaultExtension = "xls";
    // The parameter file's own name with ".xls" after it: the text never lands on it.
    enregistrer.fileName = *source + ".xls";
    const auto cible = vx::ui::ui().askSaveFile(enregistrer);
    if (!cible)
        return;
    if (memeFichier(*source, *cible)) {
        signaler(Texte(100306) + *cible);
        return;
    }
    if (!ExportParamFile(*source, *cible)) {
        signaler(Texte(100303) + (vx::fs::readFile(*source) ? *cible : *source));
        return;
    }
    vx::ui::ui().message("Export terminé", vx::ui::Information, vx::ui::ButtonOk, "Information");
}

void TFmSetParams::sbImporterClick()
{
    vx::ui::FileDialogRequest ouvrir;
    ouvrir.title = "Import de paramètres système";
    ouvrir.filter = "Fichier Excel de paramètres|*.xls";
    const auto source = vx::ui::ui().askOpenFile(ouvrir);
    if (!source)
        return;
    vx::ui::FileDialogRequest enregistrer;
    enregistrer.title = "Fichier de paramètres à créer";
    enregistrer.filter = "Fichier paramètres système|*.syr|Ficher paramètres utilisateur|*.par";
    enregistrer.defaultExtension = "syr";
    enregistrer.initialDirectory = RatApp ? RatApp->RepertoireData : std::string();
    enregistrer.fileName = sansExtension(*source);
    const auto cible = vx::ui::ui().askSaveFile(enregistrer);
    if (!cible)
        return;

    // A text that is no parameter file would replace one with what no reader takes.
    const auto texte = vx::fs::readFile(*source);
    std::string raison;
    if (!texte || !TexteImportable(*texte, &raison)) {
        signaler(Texte(100304) + *source + (raison.empty() ? std::string() : "\n" + raison));
        return;
    }
    // Over a file of the set shown, the set is read again afterwards, or its
    // next save would write the grid's older rows back over the import.
    bool duJeu = false;
    if (m_jeuCharge && RatApp)
        for (const std::string& f :
             CiblesJeu(RatApp->RepertoireData, m_numero, lbLink1->text().toStdString(), lbLink2->text().toStdString()))
            duJeu = duJeu || memeFichier(f, *cible);
    if (duJeu && m_modifie
        && vx::ui::ui().message(Texte(100305), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo,
                                "Confirmation")
            != vx::ui::ResultYes)
        return;
    if (!ImportParamFile(*source, *cible)) {
        signaler(Texte(100304) + *cible);
        return;
    }
    if (duJeu) {
        if (m_table->isEditing())
            m_table->cancel();
        RechargerJeu();
    }
    vx::ui::ui().message("Import terminé", vx::ui::Information, vx::ui::ButtonOk, "Information");
}
