#pragma once
// What the nitrogen and phosphorus losses window shows, without the window:
// which calculation types it handles, the picture and label layout of a type,
// the urea gauge's id, the milk urea range and the titles with the energy unit.
#include <array>
#include <string>

// The losses apply to the dairy, growth, suckler and fattening types.
bool TypeDeperditionsTraite(int typeCalcul);

// Where the captions and pictures stand for a calculation type (window pixels).
struct DispositionDeperditions {
    bool Vache = true;        // the cow shown (else the bull)
    int TexteExporte = 8077;  // text id of lbPExporte
    int MatTop = 200, MatLeft = 335;
    int MidiTop = 64, MidiLeft = 207;
    // The value texts stand this far below their captions.
    static constexpr int DecalageValeur = 14;
};
DispositionDeperditions DispositionSelonType(int typeCalcul);

// The urea gauge has an id for the dairy type only.
std::string IdJaugeUree(int typeCalcul);

// "[" low "-" high "]" around the milk urea u: u - 63 floored at 0 and u + 63,
// one decimal each; empty when the text is empty or no number.
std::string PlageTauxUree(const std::string& texteUree);

// An efficiency text followed by "%", or empty when empty.
std::string TexteRendement(const std::string& texte);

// Every "/UF" of a title becomes "/" + the energy unit's name.
std::string RemplacerParUnite(const std::string& titre, const std::string& unite);
// The first "UF" of a title becomes the energy unit's name.
std::string RemplacerPremierUF(const std::string& titre, const std::string& unite);

// The engine's twelve balance texts, in its order.
enum class TexteDeperdition {
    MATIng, MatProd, MatFecale, MatUrinaire, RendementMAT, TauxUree, EqRum,
    PIngere, PExporte, PFecal, PUrinaire, RendementP
};
// The window's texts from the engine's twelve: efficiencies with "%", the urea
// as its range.
std::array<std::string, 12> TextesAffiches(const std::array<std::string, 12>& textesMoteur);
