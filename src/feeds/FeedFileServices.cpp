#include "feeds/FeedFileServices.h"

#include "core/ResVersion.h"
#include "platform/text/Dates.h"

#include <filesystem>

namespace {

std::string codeOrFallback(std::string_view text, int first, int last, const char* fallback)
{
    if (text.empty())
        return {};
    for (int c = first; c <= last; ++c)
        if (text == std::to_string(c))
            return std::string(text);
    return fallback;
}

FeedFileServices defaults()
{
    FeedFileServices s;
    s.traduire = [](int id) { return "Undefined ID : " + std::to_string(id); };
    s.traduireEnFrancais = s.traduire;
    s.codeCategorieAliment = [](std::string_view t) { return codeOrFallback(t, 33000, 33002, "33001"); };
    s.codeTypeAliment = [](std::string_view t) { return codeOrFallback(t, 34000, 34021, "34000"); };
    s.coutMonnaie1VersMonnaie2 = [](double) { return 0.0; };
    s.dossierTemporaire = [] {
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
