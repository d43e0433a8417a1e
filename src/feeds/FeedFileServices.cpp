#include "feeds/FeedFileServices.h"

#include "core/RatApplication.h"
#include "core/ResVersion.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "feeds/FeedValues.h"
#include "platform/text/Dates.h"

#include <filesystem>

namespace {

FeedFileServices defaults()
{
    FeedFileServices s;
    s.traduire = Texte;
    s.traduireEnFrancais = [](int id) {
        return Traductor ? Traductor->TraduireEnFrancais(std::to_string(id)) : std::string();
    };
    s.codeCategorieAliment = [](std::string_view t) { return CodeCategorieAliment(std::string(t)); };
    s.codeTypeAliment = [](std::string_view t) { return CodeTypeAliment(std::string(t)); };
    s.coutMonnaie1VersMonnaie2 = [](double prix) { return CoutMonnaie1VersMonnaie2(prix); };
    s.dossierTemporaire = [] {
        if (RatApp)
            return DossierTemporaire();
        // Without the application object (developer tool, tests) a private folder serves.
        const auto dir = std::filesystem::temp_directory_path() / "velantix" / "Tmp";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return dir.string();
    };
    s.versionProduit = [] { return TResVersion().ProductVersion; };
    s.dateDuJour = [] { return vx::dateToShortText(vx::todayAsDayCount()); };
    return s;
}

FeedFileServices& instance()
{
    static FeedFileServices s = defaults();
    return s;
}

} // namespace

FeedFileServices& feedFileServices() { return instance(); }
void resetFeedFileServices() { instance() = defaults(); }
