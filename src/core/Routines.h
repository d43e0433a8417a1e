#pragma once
// Plain routines every subsystem calls: ini access, the message box and the text
// prompt, safe division, currency formats and placeholders, file tests, feed
// category and type codes, mail.
#include "core/ValeursVides.h"

#include <optional>
#include <string>

// Opens the ini file, reads one key (empty when absent), closes the file.
std::string LireIni(const std::string& Fichier, const std::string& Section, const std::string& Cle);
// Opens the ini file, writes one key, closes the file; false when the file cannot be written.
bool EcrireIni(const std::string& Fichier, const std::string& Section, const std::string& Cle,
               const std::string& Valeur);

// RatApp's data folder + "Tmp/", created with its parents when missing.
std::string DossierTemporaire();
// The file exists and is not read-only.
bool FichierModifiable(const std::string& Fichier);

// Modal message box: Type 0 warning, 1 error, 2 information, 3 confirmation, 4 plain;
// Boutons a sum of Yes 1, No 2, OK 4, Cancel 8, Abort 16, Retry 32, Ignore 64, ...
// Returns OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6 or No 7.
int AfficherMessage(const std::string& Texte, int Type, int Boutons);
// A line of text typed by the user, buttons translated (100125, 100126); nothing when cancelled.
std::optional<std::string> SaisirTexte(const std::string& Titre, const std::string& Invite,
                                       const std::string& Defaut = {});

// Dividende / Diviseur, 0 when Diviseur is exactly 0.
double DivisionSure(double Dividende, double Diviseur);

// Display format of an amount with N decimals.
std::string FormatDecimales(int N);
// "%M1".."%M3" become the currency symbols, "%QP1".."%QP3" the price basis ("/kg",
// "/1000kg"); letter case ignored.
std::string RemplacerSymbolesMonnaie(const std::string& Texte);
// A number given as text, formatted with the decimals of the displayed currency;
// throws vx::ConversionError when the text is not a number. Empty gives empty.
std::string FormaterMonnaieAffichee(const std::string& Texte);
// An amount of currency 1 given as text, converted and formatted in currency 2;
// throws vx::ConversionError when the text is not a number. Empty gives empty.
std::string ConvertirEnMonnaie2(const std::string& Texte);

// Feed category code ("33000".."33002") of a stored label or code; "33001" when unknown.
std::string CodeCategorieAliment(const std::string& Texte);
// Feed type code ("34000".."34021") of a stored label or code; "34000" when unknown.
std::string CodeTypeAliment(const std::string& Texte);

// Sends a message through the mail port; 0 on success, otherwise the port's code.
int EnvoyerMail(const std::string& NomDestinataire, const std::string& AdresseDestinataire,
                const std::string& NomExpediteur, const std::string& AdresseExpediteur, const std::string& Sujet,
                const std::string& Texte, const std::string& PieceJointe);
