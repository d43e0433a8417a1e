// params-to-text and text-to-params: the scrambled parameter files of the data
// folder as reviewable text and back. The text side is UTF-8; the file side is
// what the program reads and writes (Windows-1252, scrambled).
#include "ToolCommand.h"

#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "ration/RatParametres.h"

#include <cstdio>
#include <iostream>

namespace {

int paramsToText(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: params-to-text FILE\n");
        return 2;
    }
    const auto contenu = vx::fs::readFile(args[0]);
    if (!contenu) {
        std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::cout << vx::cp1252ToUtf8(ParamFileToText(*contenu));
    return std::cout.good() ? 0 : 1;
}

int textToParams(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: text-to-params TEXT FILE\n");
        return 2;
    }
    const auto texte = vx::fs::readFile(args[0]);
    if (!texte) {
        std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
        return 1;
    }
    bool lossy = false;
    const std::string contenu = ParamTextToFile(vx::utf8ToCp1252(*texte, &lossy));
    if (lossy) {
        std::fprintf(stderr, "%s holds characters that Windows-1252 cannot store\n", args[0].c_str());
        return 1;
    }
    // Refuse a text the program would not load.
    TRatParametres table;
    table.open();
    std::string erreur;
    if (!table.ReadParamText(UnscrambleParamFile(contenu), TRatParametres::OrigineUtilisateur, &erreur)) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), erreur.c_str());
        return 1;
    }
    std::string why;
    if (!vx::fs::writeFileAtomically(args[1], contenu, true, &why)) {
        std::fprintf(stderr, "cannot write %s: %s\n", args[1].c_str(), why.c_str());
        return 1;
    }
    return 0;
}

const vxtool::CommandRegistration toText("params-to-text", "FILE  (scrambled parameter file to text on stdout)",
                                         paramsToText);
const vxtool::CommandRegistration toParams("text-to-params", "TEXT FILE  (text to scrambled parameter file)",
                                           textToParams);

} // namespace
