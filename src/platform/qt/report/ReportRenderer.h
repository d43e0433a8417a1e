#pragma once
// Draws a report's laid-out pages with QPainter: to a PDF file, and to the
// print preview (maximised, page width) from which the user prints.
#include "platform/report/Report.h"

#include <QSizeF>
#include <QString>
#include <string>

class QImage;
class QPainter;
class QWidget;

namespace vx::qt::report {

// The print date and time as the variables print them ("dd/mm/yyyy hh:nn").
vx::report::PrintStamp currentStamp();

// Lays the report out and writes it to a PDF file; false with a reason when the
// layout or the file fails (no file is left behind then).
bool writePdf(vx::report::Report& report, const QString& path, std::string& error);

// Lays the report out and shows it in the modal print preview. When the report
// allows printing to a file, the preview offers saving it as PDF. False with a
// reason when the layout fails.
bool showPreview(vx::report::Report& report, QWidget* parent, std::string& error);

// A picture's size in millimetres, from its own resolution (96 dots an inch
// when it carries none).
QSizeF pictureSizeMm(const QImage& image);

// The picture a component shows: its bytes, else its file (relative to the
// template's folder); a null image when there is none or it cannot be read.
QImage componentPicture(const vx::report::ReportComponent& c, const std::string& templateFolder);

// Fits a logo's box to its picture (vx::report::fitLogoBox), the picture's size
// taken in millimetres; a box without a readable picture is left as it is.
void fitLogo(vx::report::ReportComponent& box, const std::string& templateFolder);

} // namespace vx::qt::report
