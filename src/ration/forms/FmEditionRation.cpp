/*
 * Prints the current ration and the custom compound feed sheet of the current detail line, and
 * writes that feed's two export files. Each print builds a report through a data module and a
 * preparation routine, fits the ppImageLogo component, then hands the report to sortie, which
 * shows a preview or writes a PDF. Every command reads the global ration data module DmRation, so
 * a null test or ligneCourante guards it first. The pie chart is drawn into an image and stored as
 * PNG bytes in the ppImageGraphe component when the user holds the right for it.
 */
#include "ration/forms/FmEditionRation.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "feeds/MvrRatMemTable.h"
#include "platform/dataset/Dataset.h"
#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "platform/ui/UiPort.h"
#include "ration/AlimentExpert.h"
#include "ration/DmEditionRation.h"
#include "ration/DmRation.h"
#include "ration/EditionRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <optional>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// An empty fichierPdf means a preview; any other value is the PDF path. A failure is shown in an
// error box with the renderer's message, so callers only need the returned flag.
bool sortie(vx::report::Report& rapport, QWidget* parent, const QString& fichierPdf)
{
    std::string erreur;
    const bool ok = fichierPdf.isEmpty() ? vx::qt::report::showPreview(rapport, parent, erreur)
                                         : vx::qt::report::writePdf(rapport, fichierPdf, erreur);
    if (!ok)
        vx::ui::ui().errorBox(erreur);
    return ok;
}

// The status line's print notice, cleared however the print ends.
class AvisImpression {
public:
    // processEvents lets the status text paint before the long report preparation starts; the
    // destructor empties slot 2 again, also on an early return.
    AvisImpression()
    {
        vx::ui::ui().setStatusText(2, Texte(100019));
        vx::ui::ui().processEvents();
    }
    ~AvisImpression() { vx::ui::ui().setStatusText(2, std::string()); }
    AvisImpression(const AvisImpression&) = delete;
    AvisImpression& operator=(const AvisImpression&) = delete;
};

// True only when the ration data module exists and its detail table is open with at least one row,
// which the feed commands need for a current line.
bool ligneCourante()
{
    return DmRation && DmRation->RatFichierDetailRation && DmRation->RatFichierDetailRation->active() &&
           !DmRation->RatFichierDetailRation->isEmpty();
}

} // namespace

bool ImprimerRation(QWidget* parent, const QString& fichierPdf, const SourceEditionRation* Source)
{
    // Returns false without telling the user when the ration data module or its ration table is
    // missing.
    if (!DmRation || !DmRation->RatFichierRation)
        return false;
    vx::report::Report rapport;
    std::unique_ptr<TDmEditionRation> dm;
    {
        // The busy cursor and print notice live only in this block, so they end before the preview
        // is shown or the PDF written; dm is declared outside so it lives on until sortie has run.
        vx::ui::BusyCursor sablier;
        AvisImpression avis;
        dm = std::make_unique<TDmEditionRation>(*DmRation->RatFichierRation, *DmRation->RatFichierDetailRation,
                                                *DmRation->RatFichierCumulRation, *DmRation->RatFichierResultatRation,
                                                RatApp ? RatApp->ParametresCourants : nullptr);
        // Without a Source, the default one gets the objectives that ObjectifsRenseignes finds
        // filled in the data module.
        SourceEditionRation source = Source ? *Source : SourceEditionRation{};
        if (!Source)
            source.Objectifs = ObjectifsRenseignes(*dm);
        if (!PreparerEditionRation(rapport, *dm, source))
            return false;
        if (vx::report::ReportComponent* logo = rapport.component("ppImageLogo"))
            vx::qt::report::fitLogo(*logo, rapport.design.folder);
    }
    return sortie(rapport, parent, fichierPdf);
}

QImage DessinerCamembert(TMvrRatMemTable& Composition)
{
    // Drawn three times finer than its 400 x 200 size, for the printed page.
    constexpr int echelle = 3;
    QImage image(400 * echelle, 200 * echelle, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 96 × 3 / 0.0254 is about 11338 dots per metre, i.e. 288 dpi, so a renderer honouring the
    // resolution places the 1200 × 600 image at the size 400 × 200 has at 96 dpi.
    image.setDotsPerMeterX(int(96 * echelle / 0.0254));
    image.setDotsPerMeterY(int(96 * echelle / 0.0254));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(echelle, echelle);

    struct Part {
        QString nom;
        double valeur;
    };
    std::vector<Part> parts;
    double total = 0;
    if (Composition.active()) {
        // The scan moves the table's cursor, so the row held before is bookmarked and returned to
        // when a bookmark was obtained. Every row enters the legend, but only positive
        // incorporations add to the total.
        const vx::Bookmark marque = Composition.bookmark();
        for (bool encore = Composition.first(); encore && !Composition.eof(); encore = Composition.next()) {
            const double v = Composition.fieldByName("INCORPO").asFloat();
            parts.push_back({q(Composition.fieldByName("NOM").asString()), v});
            if (v > 0)
                total += v;
        }
        if (marque)
            Composition.gotoBookmark(marque);
    }

    const QRectF camembert(10, 10, 180, 180);
    p.setPen(QPen(Qt::black, 0.6));
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock: 1440 starts
    // at twelve o'clock and the negative span draws each slice clockwise. Example: values 30 and
    // 10 give total 40; the first slice spans 4320 (270°) ending at −2880, the second 1440 (90°).
    double angle = 90 * 16;
    for (std::size_t i = 0; i < parts.size() && total > 0; ++i) {
        if (parts[i].valeur <= 0)
            continue;
        // The grey comes from the row index, not from a count of drawn slices, so skipped rows
        // keep the legend's greys in step with the slices.
        const int g = GrisCamembert(int(i));
        p.setBrush(QColor(g, g, g));
        const double arc = parts[i].valeur / total * 360 * 16;
        p.drawPie(camembert, int(angle), -int(std::lround(arc)));
        angle -= arc;
    }

    QFont police(QStringLiteral("DejaVu Sans"));
    police.setPixelSize(9);
    p.setFont(police);
    const QFontMetricsF mesure(police, &image);
    const double hauteur = 13;
    // The legend is centred on the 200-pixel height, starting no higher than 6. With 4 rows y
    // starts at 100 − 26 = 74; with 20 rows it starts at 6 and stops once y + 13 passes 200, so
    // only 14 rows are drawn.
    double y = std::max(6.0, 100 - hauteur * double(parts.size()) / 2);
    for (std::size_t i = 0; i < parts.size() && y + hauteur <= 200; ++i, y += hauteur) {
        const int g = GrisCamembert(int(i));
        p.setPen(QPen(Qt::black, 0.5));
        p.setBrush(QColor(g, g, g));
        p.drawRect(QRectF(205, y + 2, 15, 8));
        p.setPen(Qt::black);
        const QString valeur = q(vx::formatFloat("0.00", parts[i].valeur));
        const QRectF zone(225, y, 170, hauteur);
        p.drawText(zone, Qt::AlignRight | Qt::AlignVCenter, valeur);
        // The name is cut with an ellipsis to the width left after the right-aligned value and a
        // 6-pixel gap.
        const QString nom = mesure.elidedText(parts[i].nom, Qt::ElideRight, zone.width() - mesure.horizontalAdvance(valeur) - 6);
        p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter, nom);
    }
    return image;
}

bool ImprimerAlimentCarte(QWidget* parent, const std::string& CaptionEcran, const QString& fichierPdf)
{
    if (!ligneCourante() || !DmRation->RatFichierRation)
        return false;
    vx::report::Report rapport;
    TDmAlimentExpert dm;
    dm.RemplirComposition(*DmRation->RatFichierDetailRation);
    if (!PreparerEditionExpert(rapport, dm, *DmRation->RatFichierRation, *DmRation->RatFichierDetailRation, CaptionEcran))
        return false;
    if (vx::report::ReportComponent* logo = rapport.component("ppImageLogo"))
        vx::qt::report::fitLogo(*logo, rapport.design.folder);
    // The chart is added only when the user holds DroitEditionCarte2 and the report design has a
    // ppImageGraphe component; otherwise that component keeps what the design gave it.
    const bool camembert = RatApp && RatApp->Utilisateur && RatApp->Utilisateur->Droit(DroitEditionCarte2);
    if (vx::report::ReportComponent* graphe = rapport.component("ppImageGraphe"); graphe && camembert) {
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        DessinerCamembert(*dm.Composition).save(&tampon, "PNG");
        graphe->pictureData = octets.toStdString();
    }
    return sortie(rapport, parent, fichierPdf);
}

namespace {

// Asks for a save path under a filter made of the translated text idFiltre and the extension; an
// empty optional means the user cancelled.
std::optional<std::string> fichierExport(int idFiltre, const char* extension)
{
    vx::ui::FileDialogRequest demande;
    demande.title = "Aliment à la carte";
    demande.defaultExtension = "txt";
    demande.fileName.clear();
    demande.filter = Texte(idFiltre) + "|*." + extension;
    return vx::ui::ui().askSaveFile(demande);
}

// On failure the message names the file and the reason EcrireExportAlimentCarte reported through
// cause.
bool ecrire(const std::string& fichier, const std::string& contenu)
{
    vx::fs::WriteFailure cause = vx::fs::WriteFailure::None;
    if (EcrireExportAlimentCarte(fichier, contenu, nullptr, &cause))
        return true;
    vx::ui::ui().errorBox(fichier + " : " + TexteEchecEcriture(cause));
    return false;
}

} // namespace

// A cancelled or empty code stops before the file dialog; the code, the feed's header and its
// components make up the formula file.
bool ExporterAlimentCarteFormat(QWidget* parent)
{
    if (!ligneCourante())
        return false;
    const std::optional<std::string> code = SaisirTexte(Texte(100180), Texte(100181));
    if (!code || code->empty())
        return false;
    const std::optional<std::string> fichier = fichierExport(100182, "txt");
    if (!fichier)
        return false;
    TRatFichierDetailRation& lignes = *DmRation->RatFichierDetailRation;
    const std::vector<ComposantAlimentCarte> composants = LireComposantsAlimentCarte(lignes);
    return ecrire(*fichier, TexteFormuleAlimentCarte(*code, LireTeteAlimentCarte(lignes), composants));
}

// Writes the header and components as ";"-separated text, after the same current-line check and
// save dialog as the formula export but without asking for a code.
bool ExporterAlimentCarteCsv(QWidget*)
{
    if (!ligneCourante())
        return false;
    const std::optional<std::string> fichier = fichierExport(100183, "csv");
    if (!fichier)
        return false;
    TRatFichierDetailRation& lignes = *DmRation->RatFichierDetailRation;
    const std::vector<ComposantAlimentCarte> composants = LireComposantsAlimentCarte(lignes);
    return ecrire(*fichier, TexteCsvAlimentCarte(LireTeteAlimentCarte(lignes), composants));
}
