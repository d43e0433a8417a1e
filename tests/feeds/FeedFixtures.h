#pragma once
// Small feed files of every version, written from the same layout tables the
// reader uses. The committed files under tests/data/feeds are these.
#include "feeds/EnteteAliment.h"
#include "feeds/FeedRow.h"

#include <string>
#include <vector>

struct FeedLayout;

namespace fixtures {

// A feed numbered no whose every stored field holds a value derived from its
// number and the field, so that a field read from a wrong offset shows.
FeedRow sampleFeed(int no, const std::string& name);
// The same with every field empty but the number.
FeedRow emptyFeed(int no);

EnteteAliment header(const std::string& version, const std::string& description = "Aliments Velantix",
                     const std::string& password = {});
// Header, block and records of the layout.
std::string feedFile(const FeedLayout& layout, const std::vector<FeedRow>& rows,
                     const EnteteAliment& header);
std::string feedFile(const std::string& version, const std::vector<FeedRow>& rows);

// The three feeds of the committed fixtures: 5 and 7 principal, 1500 secondary.
std::vector<FeedRow> standardFeeds();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// A zip archive of bytes, one entry named entryName, written at path.
void writeZip(const std::string& path, const std::string& entryName, const std::string& bytes);

std::string dataDir(); // tests/data/feeds

} // namespace fixtures
