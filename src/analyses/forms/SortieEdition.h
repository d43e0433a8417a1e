#pragma once
// A prepared print-out to the print preview, or to a PDF file when one is
// named; a failure is shown to the user.
#include "platform/qt/report/ReportRenderer.h"
#include "platform/ui/UiPort.h"

#include <QString>
#include <QWidget>

#include <string>

inline bool SortieEdition(vx::report::Report& Rapport, QWidget* Parent, const QString& FichierPdf)
{
    std::string erreur;
    const bool ok = FichierPdf.isEmpty() ? vx::qt::report::showPreview(Rapport, Parent, erreur)
                                         : vx::qt::report::writePdf(Rapport, FichierPdf, erreur);
    if (!ok)
        vx::ui::ui().errorBox(erreur);
    return ok;
}
