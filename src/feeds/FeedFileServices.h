#pragma once
// What the feed-file reader and writer need from the rest of the program:
// texts, the feed code routines, the currency conversion, the temporary folder
// and the product version. The program wires them to the application object
// and the translation table; tests set their own.
#include <functional>
#include <string>
#include <string_view>

struct FeedFileServices {
    std::function<std::string(int id)> traduire;
    std::function<std::string(int id)> traduireEnFrancais;
    std::function<std::string(std::string_view text)> codeCategorieAliment;
    std::function<std::string(std::string_view text)> codeTypeAliment;
    std::function<double(double prix)> coutMonnaie1VersMonnaie2;
    std::function<std::string()> dossierTemporaire; // created when missing
    std::function<std::string()> versionProduit;
    std::function<std::string()> dateDuJour;        // d/m/yyyy without leading zeros
};

// The services in use; every member is set (defaults stand in until replaced).
FeedFileServices& feedFileServices();
// Puts the defaults back (tests).
void resetFeedFileServices();
