#pragma once
// Pictures of the windows to be looked at, taken only when VELANTIX_CAPTURE
// names a folder (under Xvfb for what the screen shows); without it every call
// here does nothing.
#include <QString>

#include <string>

class QWidget;

// The folder, or null when no pictures are wanted.
const char* dossierCaptures();
// <folder>/<nom>.
QString fichierCapture(const QString& nom);
// The widget drawn whole, whatever part of it the screen shows, into <folder>/<nom>.
void capturer(QWidget* w, const QString& nom);
// The screen around the widget as the screen shows it (frame and shadow), the
// widget moved to 20, 20, shown and raised first.
void capturerEcran(QWidget* w, const QString& nom);
// The whole screen; false when no picture was saved.
bool capturerToutEcran(const QString& nom);
// The widget drawn whole under a band that shows its caption.
void capturerAvecTitre(QWidget* w, const QString& nom);
// The first page of a PDF, at dpi, into <folder>/<nom>-1.png.
void capturerPdf(const std::string& pdf, const std::string& nom, int dpi = 60);
// A copy of a file (a PDF), into <folder>/<nom>.
void copierCapture(const std::string& fichier, const std::string& nom);
