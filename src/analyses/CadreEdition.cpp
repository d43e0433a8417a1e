/*
 * Loads a print-out template from the application's data folder and fills the frame every analysis
 * print-out shares: four caption components get their texts, the workbook label gets the
 * workbook's name, then the footer is applied with the language code. A failed load returns false
 * and leaves the frame unfilled.
 */
#include "analyses/CadreEdition.h"

#include "core/EditionCommune.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/report/Report.h"
#include "ration/EditionRation.h"

#include <utility>

bool ChargerCadreEdition(vx::report::Report& Rapport, const std::string& Nom, const char* Code3)
{
    // Set before loading, so printing to file is allowed even when the load fails; without a
    // running application the name is used as given, with no folder before it.
    Rapport.allowPrintToFile = true;
    if (!ChargerModeleEdition(Rapport, (RatApp ? RatApp->RepertoireData : std::string()) + Nom))
        return false;
    AppliquerCadreEdition(Rapport, Code3);
    return true;
}

void AppliquerCadreEdition(vx::report::Report& Rapport, const char* Code3)
{
    static const std::pair<const char*, int> captions[] = {
        {"ppLbClasseur", 35001}, {"ppLbRation", 35002}, {"ppLbDateImpression", 35008}, {"ppLbPage", 35009}};
    // A component the template lacks is skipped, so one table serves templates that carry only
    // some of these captions.
    for (const auto& [nom, id] : captions)
        if (vx::report::ReportComponent* c = Rapport.component(nom))
            c->caption = Texte(id);
    if (vx::report::ReportComponent* c = Rapport.component("ppLabelClasseur"))
        c->caption = NomClasseurEdition();
    AppliquerPiedEdition(Rapport, Code3);
}
